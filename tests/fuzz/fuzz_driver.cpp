#include "fuzz_driver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cmd/dispatch.h"
#include "driver/adsl_driver.h"
#include "driver/device_io.h"

namespace {

const uint8_t* g_answers;
size_t g_answersLeft;
const int kFakeDevice = 1000;

bool TakeByte(uint8_t* byte)
{
    if (g_answersLeft == 0)
        return false;
    *byte = *g_answers++;
    --g_answersLeft;
    return true;
}

// Requests whose data word is an immediate value, not a buffer address.
bool TakesBuffer(unsigned long code)
{
    return code != ADSL_IOC_BEGIN && code != ADSL_IOC_CONNECT;
}

}  // namespace

void FuzzDriverReset(const uint8_t* answers, size_t size)
{
    g_answers = answers;
    g_answersLeft = size;
}

int DeviceOpen(const char*)
{
    uint8_t byte;
    if (TakeByte(&byte) && byte % 16 == 0) {
        errno = ENOENT;
        return -1;
    }
    return kFakeDevice;
}

int DeviceIoctl(int device, unsigned long code, void* argument)
{
    if (device != kFakeDevice) {
        errno = EBADF;
        return -1;
    }
    uint8_t control;
    if (TakeByte(&control) && control % 8 == 0) {
        errno = EIO;
        return -1;
    }
    if (argument != nullptr && TakesBuffer(code)) {
        DriverRequest request;
        memcpy(&request, argument, sizeof request);
        // Writes the whole length the tool asked for: a length larger than
        // the tool's buffer is caught by the address sanitizer.
        unsigned char* buffer = reinterpret_cast<unsigned char*>(request.data);
        for (uint32_t i = 0; i < request.length; ++i) {
            uint8_t byte;
            if (!TakeByte(&byte))
                break;
            buffer[i] = byte;
        }
    }
    return 0;
}

// The tool's code never ends the process itself: the dispatcher returns the
// status that main would end it with.
int32_t RunToolInProcess(int argc, char** argv)
{
    int32_t status = Dispatch(argc, argv);
    fflush(stdout);
    return status;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (freopen("/dev/null", "w", stdout) == nullptr)
        __builtin_trap();
    return 0;
}
