#include "cmd/process_end.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cmd/command.h"

void EndProcess(int32_t status)
{
    // A script must be able to tell that the report never reached it: output
    // to a full disk or a closed pipe is a failure, not a success.
    errno = 0;
    bool flushFailed = fflush(stdout) != 0;
    int error = errno;
    if (flushFailed || ferror(stdout)) {
        fprintf(stderr, "kelvorn: write error: %s\n", strerror(error != 0 ? error : EIO));
        if (status == RET_OK)
            status = RET_DRIVER_ERROR;
    }
    exit(status);
}
