// No heap for a record counts as a failed request, and no request goes out.
#include <gtest/gtest.h>

#include <cstdlib>

#include "delt/delt_command.h"
#include "driver/adsl_driver.h"
#include "fake_system.h"
#include "version/version_commands.h"

namespace {

// The empty request list is the real check: the buffer has to be obtained before the device is
// called.
TEST(FetchRecord, NoMemoryMeansNoRequest)
{
    // The fake is shared by the tests, so a fresh one drops requests and failure settings left by
    // an earlier test.
    g_fakeSystem = FakeSystem();
    g_fakeSystem.heapEmpty = true;
    unsigned char* record = FetchRecord(3, ADSL_IOC_GET_DRV_VERSION, 9);
    // Lifted before the checks, so that only the code under test runs without a heap.
    g_fakeSystem.heapEmpty = false;
    EXPECT_EQ(record, nullptr);
    EXPECT_TRUE(g_fakeSystem.requests.empty());
}

TEST(FetchRecord, GivesTheZeroFilledBufferItSent)
{
    g_fakeSystem = FakeSystem();
    unsigned char* record = FetchRecord(3, ADSL_IOC_GET_DRV_VERSION, 9);
    ASSERT_NE(record, nullptr);
    // Guards the reference to the first request taken below.
    ASSERT_EQ(g_fakeSystem.requests.size(), 1u);
    const FakeRequest& sent = g_fakeSystem.requests[0];
    EXPECT_EQ(sent.code, static_cast<unsigned long>(ADSL_IOC_GET_DRV_VERSION));
    EXPECT_EQ(sent.length, 9u);
    // The request carries the address of the very buffer that is returned, so what a driver writes
    // there reaches the caller.
    EXPECT_EQ(sent.data, reinterpret_cast<uintptr_t>(record));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(record[i], 0) << "byte " << i << ", which the driver did not write";
    // The buffer belongs to the caller, who frees it.
    free(record);
}

// The command prints its usual failure line and returns the driver error, though the device was
// never asked.
TEST(DriverVersion, NoMemoryFailsLikeTheRequest)
{
    g_fakeSystem = FakeSystem();
    g_fakeSystem.heapEmpty = true;
    testing::internal::CaptureStdout();
    int32_t status = QOR_KELVORN_DriverVersionProc(nullptr, 0);
    std::string out = testing::internal::GetCapturedStdout();
    g_fakeSystem.heapEmpty = false;
    EXPECT_EQ(status, RET_DRIVER_ERROR);
    EXPECT_EQ(out, "Get driverversion failed\n");
    EXPECT_TRUE(g_fakeSystem.requests.empty());
}

// delt --show with the given value, or none; returns the status and the output.
int32_t ShowWithoutHeap(const char* value, std::string* out)
{
    // Zeroing the whole array leaves a cleared record after the one in use, as the dispatcher
    // does.
    OptionArg options[MAX_OPTIONS] = {};
    options[0].name = "--show";
    if (value != nullptr) {
        options[0].values[0] = value;
        options[0].valueCount = 1;
    }
    g_fakeSystem = FakeSystem();
    g_fakeSystem.heapEmpty = true;
    testing::internal::CaptureStdout();
    int32_t status = QOR_KELVORN_DeltProc(options, 1);
    *out = testing::internal::GetCapturedStdout();
    g_fakeSystem.heapEmpty = false;
    return status;
}

// The per-tone records come from the heap; the small ones do not.
TEST(DeltShow, NoMemoryForAPerToneRecordFailsLikeItsRequest)
{
    // One name for each record taken from the heap; with a single data set asked for, the failure
    // shows in the status alone and nothing is printed.
    for (const char* name : {"hlin", "qln", "snr", "bits", "gains"}) {
        SCOPED_TRACE(name);
        std::string out;
        EXPECT_EQ(ShowWithoutHeap(name, &out), RET_DRIVER_ERROR);
        EXPECT_EQ(out, "");
        EXPECT_TRUE(g_fakeSystem.requests.empty());
    }
}

// Without a value, --show goes through the data sets in turn. The first three requests need no
// heap, so they go out and their zeros are printed; the next record cannot be allocated, and the
// dump stops with the driver error.
TEST(DeltShow, NoMemoryEndsTheFullDumpAtTheFirstPerToneRecord)
{
    std::string out;
    EXPECT_EQ(ShowWithoutHeap(nullptr, &out), RET_DRIVER_ERROR);
    // The fake driver writes nothing into the cleared records.
    EXPECT_EQ(out, "ACTPSDds=0,ACTPSDus=0,ACTATPds=0,ACTATPus=0,HLINSCds=0\n");
    const unsigned long sent[] = {ADSL_IOC_GET_ACTPSD, ADSL_IOC_GET_ACTATP, ADSL_IOC_GET_HLINSC};
    // The loop below indexes three requests, so a shorter list must end the test here.
    ASSERT_EQ(g_fakeSystem.requests.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(g_fakeSystem.requests[i].code, sent[i]) << "request " << i;
}

}  // namespace
