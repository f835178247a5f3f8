// The info command against an in-memory driver, for what the simulated one
// cannot arrange: a report buffer that cannot be had. This binary supplies
// its own DeviceOpen and DeviceIoctl, so driver/device_io.cpp is not linked,
// and calloc is wrapped (see tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "driver/adsl_driver.h"
#include "driver/device_io.h"
#include "info/info_command.h"

namespace {

std::vector<unsigned long> g_requests;
size_t g_failingAllocation = 0;  // size of the calloc that returns null; 0 for none

}  // namespace

int DeviceOpen(const char*) { return 3; }

// Every request succeeds and leaves the zero-filled record as it is.
int DeviceIoctl(int, unsigned long code, void*)
{
    g_requests.push_back(code);
    return 0;
}

extern "C" void* __real_calloc(size_t count, size_t size);

extern "C" void* __wrap_calloc(size_t count, size_t size)
{
    if (g_failingAllocation != 0 && count * size == g_failingAllocation)
        return nullptr;
    return __real_calloc(count, size);
}

namespace {

TEST(InfoBuffers, AnUnobtainableBufferIsAFailedRequest)
{
    const char summary[] = "kelvorn: ADSL driver and PHY status\nStatus: Idle\n\n\n";
    const struct {
        size_t failing;
        std::vector<unsigned long> requests;
        std::string out;
    } cases[] = {
        {28, {}, ""},
        {200, {ADSL_IOC_GET_STATE}, summary},
        {1984, {ADSL_IOC_GET_STATE, ADSL_IOC_GET_LINE_INFO}, std::string(summary) + "Link Power State:  L0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        OptionArg options[2] = {};
        options[0].name = "--stats";
        g_requests.clear();
        fflush(stdout);
        testing::internal::CaptureStdout();
        g_failingAllocation = c.failing;
        int32_t status = QOR_KELVORN_InfoProc(options, 1);
        g_failingAllocation = 0;
        fflush(stdout);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, RET_DRIVER_ERROR);
        EXPECT_EQ(g_requests, c.requests);
        EXPECT_EQ(out, c.out);
    }
}

}  // namespace
