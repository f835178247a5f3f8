// The one way the process ends.
#ifndef KELVORN_CMD_PROCESS_END_H
#define KELVORN_CMD_PROCESS_END_H

#include <cstdint>

// Flushes standard output and ends the process with `status`. A write error
// is reported on standard error and turns a status of 0 into 1.
[[noreturn]] void EndProcess(int32_t status);

#endif
