// A report buffer that cannot be had ends the info command like a failed
// request of that report: status 1, no message, and no further request.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "driver/adsl_driver.h"
#include "fake_system.h"
#include "info/info_command.h"

namespace {

TEST(InfoBuffers, AnUnobtainableBufferIsAFailedRequest)
{
    // The fake driver writes nothing, so the records read as all zero.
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
        g_fakeSystem = FakeSystem();
        fflush(stdout);
        testing::internal::CaptureStdout();
        g_fakeSystem.failingSize = c.failing;
        int32_t status = QOR_KELVORN_InfoProc(options, 1);
        g_fakeSystem.failingSize = 0;
        std::string out = testing::internal::GetCapturedStdout();
        std::vector<unsigned long> codes;
        for (const FakeRequest& request : g_fakeSystem.requests)
            codes.push_back(request.code);
        EXPECT_EQ(status, RET_DRIVER_ERROR);
        EXPECT_EQ(codes, c.requests);
        EXPECT_EQ(out, c.out);
    }
}

}  // namespace
