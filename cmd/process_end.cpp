#include "cmd/process_end.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "cmd/command.h"

void EndProcess(int32_t status)
{
    // A script must be able to tell that the report never reached it: output
    // to a full disk or a closed pipe is a failure, not a success. Whether
    // the flush fails or a write before it did, the stream's error indicator
    // is set.
    errno = 0;
    fflush(stdout);
    if (ferror(stdout)) {
        // When a write before the flush failed and the flush had nothing
        // left to write, errno no longer holds the reason.
        if (errno == 0)
            errno = EIO;
        perror("kelvorn: write error");
        if (status == RET_OK)
            status = RET_DRIVER_ERROR;
    }
    exit(status);
}
