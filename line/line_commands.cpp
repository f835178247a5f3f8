#include "line/line_commands.h"

#include "cmd/option_lookup.h"
#include "driver/adsl_driver.h"

// The immediate data of ADSL_IOC_CONNECT.
enum : uint32_t {
    CONNECT_DOWN = 0,
    CONNECT_UP = 1,
};

static const struct {
    const char* word;
    uint32_t value;
} kConnectOptions[] = {
    {"--up", CONNECT_UP},
    {"--down", CONNECT_DOWN},
};

int32_t QOR_KELVORN_EndProc(OptionArg*, int32_t)
{
    int device = OpenAdslDevice();
    if (device < 0)
        return RET_DRIVER_ERROR;
    return SendNullRequest(device, ADSL_IOC_END) ? RET_OK : RET_DRIVER_ERROR;
}

// The device is opened before the option is looked at, and only the first
// option counts: "--up --down" brings the line up.
int32_t QOR_KELVORN_ConnectProc(OptionArg* options, int32_t)
{
    int device = OpenAdslDevice();
    if (device < 0)
        return RET_DRIVER_ERROR;
    const OptionArg& first = options[0];
    const auto* known = FindOption(first.name, kConnectOptions);
    if (known == nullptr || first.valueCount != 0)
        return RET_BAD_PARAMETER;
    return SendImmediateRequest(device, ADSL_IOC_CONNECT, known->value) ? RET_OK : RET_DRIVER_ERROR;
}

// Takes begin's settings options and does nothing with them; the device is
// not touched.
int32_t QOR_KELVORN_ConfigProc(OptionArg*, int32_t) { return RET_OK; }
