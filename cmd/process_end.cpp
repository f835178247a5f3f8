#include "cmd/process_end.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "cmd/command.h"

void EndProcess(int32_t status)
{
    // A script must be able to tell that the report never reached it: output
    // to a full disk or a closed pipe is a failure, not a success. A failed
    // flush sets the error indicator as a failed write before it did.
    errno = 0;
    fflush(stdout);
    if (ferror(stdout)) {
        // When an earlier write failed and the flush had nothing left to
        // write, the reason is gone with that write.
        if (errno == 0)
            errno = EIO;
        perror("kelvorn: write error");
        if (status == RET_OK)
            status = RET_DRIVER_ERROR;
    }
    exit(status);
}
