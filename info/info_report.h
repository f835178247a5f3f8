// The reports of the info command. Each has a fetch step that asks the driver
// for its record and a print step that only reads the record's bytes.
#ifndef KELVORN_INFO_INFO_REPORT_H
#define KELVORN_INFO_INFO_REPORT_H

#include <cstdint>

enum InfoOption {
    INFO_STATE,
    INFO_SHOW,
    INFO_STATS,
};

// LineStateRecord, the answer to ADSL_IOC_GET_STATE.
enum : uint32_t {
    kLineStateRecordSize = 28,
    kLineStateStatusWord = 0,  // text, 16 bytes
    kLineStateChannelKind = 16,  // u16
    kLineStateUpstreamRate = 20,  // i32, Kbps
    kLineStateDownstreamRate = 24,  // i32, Kbps
};

enum : uint16_t {
    CHANNEL_FAST = 1,
    CHANNEL_INTERLEAVED = 2,
};

void PrintStateSummary(const unsigned char* record, InfoOption option);

// Fetch and print; each returns RET_OK or RET_DRIVER_ERROR.
int32_t ReportStateSummary(int device, InfoOption option);

#endif
