// The whole line test in one run: the showtime figures and history while
// the line is still up, the start of the test, its state once a second
// until it completes, and its data sets, all read as one input.
#ifndef KELVORN_EXPORT_LINE_TEST_H
#define KELVORN_EXPORT_LINE_TEST_H

#include <cstddef>

#include "export/model/status.h"

// Runs kelvorn info --stats, delt --start, delt --status until the test has
// completed or `waitSeconds` have passed, and delt --show, and puts what
// they printed into `output` (`capacity` bytes at most). While it waits it
// shows the test's progress on standard error when that is a terminal.
// Returns EXPORT_OK; EXPORT_KELVORN_FAILED when a run of kelvorn failed, the
// test did not start or did not complete in time; EXPORT_SYSTEM_ERROR; or
// EXPORT_INTERRUPTED plus the signal when SIGINT or SIGTERM ended the wait.
// Anything but EXPORT_OK comes with `error` filled.
int RunLineTest(int waitSeconds, char* output, size_t capacity, size_t* size, ExportError* error);

#endif
