/*
 * Opens the ADSL device and turns the three kinds of request into DeviceIoctl calls, reducing each
 * result to success or failure. FetchRecord builds on SendBufferRequest for callers that want the
 * answer in a heap record.
 */
#include "driver/adsl_driver.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "cmd/failure_texts.h"
#include "driver/device_io.h"

int OpenAdslDevice()
{
    int device = DeviceOpen(ADSL_DEVICE_PATH);
    if (device < 0)
        printf(OPEN_FAILED_FORMAT, ADSL_DEVICE_PATH, errno);
    return device;
}

static bool Send(int device, unsigned long code, uint32_t length, uintptr_t data)
{
    DriverRequest request = {length, data};
    return DeviceIoctl(device, code, &request) >= 0;
}

bool SendBufferRequest(int device, unsigned long code, void* buffer, uint32_t length)
{
    return Send(device, code, length, reinterpret_cast<uintptr_t>(buffer));
}

bool SendImmediateRequest(int device, unsigned long code, uint32_t value)
{
    // The value itself travels in the data word, with no buffer behind it; the length is still 4.
    return Send(device, code, sizeof(uint32_t), value);
}

bool SendNullRequest(int device, unsigned long code)
{
    return DeviceIoctl(device, code, nullptr) >= 0;
}

unsigned char* FetchRecord(int device, unsigned long code, uint32_t size)
{
    // Zero-filled, so that bytes the driver leaves unwritten read as zero
    // rather than as whatever the heap held.
    unsigned char* record = static_cast<unsigned char*>(calloc(1, size));
    // A failed request frees the buffer here, so the caller gets null and has nothing to release.
    if (record != nullptr && !SendBufferRequest(device, code, record, size)) {
        free(record);
        record = nullptr;
    }
    return record;
}
