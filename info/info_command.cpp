#include "info/info_command.h"

#include <cstring>

#include "driver/adsl_driver.h"
#include "info/info_report.h"

static const struct {
    const char* word;
    InfoOption option;
} kInfoOptions[] = {
    {"--state", INFO_STATE},
    {"--show", INFO_SHOW},
    {"--stats", INFO_STATS},
};

// Acts on the first option only; the ones after it are ignored.
int32_t QOR_KELVORN_InfoProc(OptionArg* options, int32_t)
{
    int device = OpenAdslDevice();
    const OptionArg& first = options[0];
    if (first.valueCount != 0 || first.name == nullptr)
        return RET_BAD_PARAMETER;
    for (const auto& known : kInfoOptions) {
        if (strcmp(first.name, known.word) == 0)
            return ReportStateSummary(device, known.option);
    }
    return RET_BAD_PARAMETER;
}
