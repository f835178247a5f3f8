#include "fake_system.h"

#include <cstdlib>

#include "driver/adsl_driver.h"
#include "driver/device_io.h"

FakeSystem g_fakeSystem;

int DeviceOpen(const char*)
{
    // Any descriptor will do: only the fake ever sees it.
    return 3;
}

int DeviceIoctl(int, unsigned long code, void* argument)
{
    FakeRequest request = {code, argument == nullptr, 0, 0};
    if (argument != nullptr) {
        const DriverRequest* sent = static_cast<const DriverRequest*>(argument);
        request.length = sent->length;
        request.data = sent->data;
    }
    g_fakeSystem.requests.push_back(request);
    return 0;
}

// The unit tests are linked with --wrap=calloc, so every calloc comes here.
extern "C" void* __real_calloc(size_t count, size_t size);

extern "C" void* __wrap_calloc(size_t count, size_t size)
{
    if (g_fakeSystem.heapEmpty || (g_fakeSystem.failingSize != 0 && count * size == g_fakeSystem.failingSize))
        return nullptr;
    return __real_calloc(count, size);
}
