// An in-memory ADSL driver for the fuzz targets, linked in place of the
// tool's operating-system calls. It answers every request from the fuzzer's
// bytes and fails some requests and some opens. Every target links it, and
// with it the start-up that sends the tool's output to /dev/null.
#ifndef KELVORN_TESTS_FUZZ_FUZZ_DRIVER_H
#define KELVORN_TESTS_FUZZ_FUZZ_DRIVER_H

#include <cstddef>
#include <cstdint>

// The bytes the driver's answers come from; once used up, opens succeed,
// requests succeed and buffers are left as they are.
void FuzzDriverReset(const uint8_t* answers, size_t size);

// Runs the dispatcher on the words as the tool's main would, and returns the
// status the process would have ended with.
int32_t RunToolInProcess(int argc, char** argv);

#endif
