// The unit tests' stand-in for the tool's operating-system calls (what the
// kelvorn_system library holds in the tool): a device that records every
// request and writes nothing, and a heap that can run dry.
#ifndef KELVORN_TESTS_UNIT_FAKE_SYSTEM_H
#define KELVORN_TESTS_UNIT_FAKE_SYSTEM_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct FakeRequest {
    unsigned long code;
    bool null;  // sent with a null argument
    uint32_t length;
    uintptr_t data;
};

struct FakeSystem {
    std::vector<FakeRequest> requests;
    // While set, every calloc of the code under test fails.
    bool heapEmpty = false;
    // While not 0, a calloc of this many bytes fails.
    size_t failingSize = 0;
};

// Cleared by each test that uses it.
extern FakeSystem g_fakeSystem;

#endif
