#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include "driver/adsl_driver.h"

// The unit tests are linked with --wrap=calloc, so that a test can make the
// heap run dry for the code under test.
static bool g_callocFails = false;

extern "C" void* __real_calloc(size_t count, size_t size);

extern "C" void* __wrap_calloc(size_t count, size_t size)
{
    return g_callocFails ? nullptr : __real_calloc(count, size);
}

namespace {

bool IsNonBlocking(int fd) { return (fcntl(fd, F_GETFL) & O_NONBLOCK) != 0; }

// FIONBIO on a pipe stands in for a driver request whose effect can be seen:
// a request that goes out turns the pipe non-blocking.
TEST(FetchRecord, NoMemoryMeansNoRequest)
{
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);

    g_callocFails = true;
    unsigned char* record = FetchRecord(pipeFds[0], FIONBIO, 9);
    g_callocFails = false;
    EXPECT_EQ(record, nullptr);
    EXPECT_FALSE(IsNonBlocking(pipeFds[0])) << "a request went out without a buffer";

    record = FetchRecord(pipeFds[0], FIONBIO, 9);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(IsNonBlocking(pipeFds[0]));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(record[i], 0) << "byte " << i << " of a buffer the request did not write";
    free(record);
    close(pipeFds[0]);
    close(pipeFds[1]);
}

TEST(FetchRecord, FailedRequestGivesNoBuffer)
{
    // A descriptor that is not open fails every request.
    EXPECT_EQ(FetchRecord(-1, FIONBIO, 9), nullptr);
}

}  // namespace
