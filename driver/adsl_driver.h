// The door to the ADSL line driver: the device node, the request codes, the
// argument record of a request, and the calls that send one.
#ifndef KELVORN_DRIVER_ADSL_DRIVER_H
#define KELVORN_DRIVER_ADSL_DRIVER_H

#include <cstddef>
#include <cstdint>

#define ADSL_DEVICE_PATH "/dev/adsl0"

enum AdslRequestCode : unsigned long {
    ADSL_IOC_GET_QLN = 0x2D257,
    ADSL_IOC_GET_SNR = 0x2D259,
    ADSL_IOC_BEGIN = 0x2D278,
    ADSL_IOC_END = 0x2D279,
    ADSL_IOC_CONNECT = 0x2D27A,
    ADSL_IOC_GET_STATE = 0x2D27B,
    ADSL_IOC_GET_LINE_INFO = 0x2D27C,
    ADSL_IOC_GET_ERR_HISTORY = 0x2D27D,
    ADSL_IOC_DELT_START = 0x2D27E,
    ADSL_IOC_DELT_STATUS = 0x2D27F,
    ADSL_IOC_GET_HLINSC = 0x2D280,
    ADSL_IOC_GET_HLIN = 0x2D281,
    ADSL_IOC_GET_ACTATP = 0x2D282,
    ADSL_IOC_GET_ACTPSD = 0x2D283,
    ADSL_IOC_GET_BITS = 0x2D284,
    ADSL_IOC_GET_GAINS = 0x2D285,
    ADSL_IOC_GET_DRV_VERSION = 0x2D286,
    ADSL_IOC_GET_VERSION = 0x2D287,
};

// `data` is a buffer address or an immediate value. It is as wide as a
// pointer so that an address survives on a 64-bit host; on the 32-bit target
// the record is the driver's two 32-bit words.
struct DriverRequest {
    uint32_t length;
    uintptr_t data;
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(DriverRequest) == 8, "the driver expects two 32-bit words");
static_assert(offsetof(DriverRequest, data) == 4, "data is the second word");
#endif

// Opens the device for a handler and returns its descriptor, which may be 0
// when standard input is closed. The stream stays open until the process
// ends. If the device cannot be opened, the message is printed and the result
// is -1: the handler fails, and with it the rest of the line.
int OpenAdslDevice();

// Each returns true when the driver accepted the request (result >= 0).
bool SendBufferRequest(int device, unsigned long code, void* buffer, uint32_t length);
bool SendImmediateRequest(int device, unsigned long code, uint32_t value);
bool SendNullRequest(int device, unsigned long code);

// Takes a zero-filled heap buffer of `size` bytes and lets the driver fill it.
// Returns the buffer, which the caller frees, or null when no memory could be
// had or the request failed; both count as a failed request.
unsigned char* FetchRecord(int device, unsigned long code, uint32_t size);

#endif
