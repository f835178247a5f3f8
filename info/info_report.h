// The reports of the info command: the records the driver answers with, and
// a printer per report that only reads the bytes of its record. The command
// fetches each record and hands it to its printer.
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

// LineInfoRecord, the answer to ADSL_IOC_GET_LINE_INFO. Values come in pairs,
// the upstream one at the lower offset.
enum : uint32_t {
    kLineInfoRecordSize = 200,
    kLineInfoPowerState = 0,  // u16: 0 L0, 2 L2, 3 L3
    kLineInfoChannelKind = 2,  // u16, CHANNEL_*
    kLineInfoMode = 4,  // u16, 1 to 8
    kLineInfoLineStatus = 6,  // text, NUL-terminated when shorter than its field
    kLineInfoLineStatusWidth = 10,
    kLineInfoTrainingStatus = 16,  // text, 16 bytes
    kLineInfoUpstreamSnr = 32,  // f32, dB
    kLineInfoDownstreamSnr = 36,
    kLineInfoUpstreamAttenuation = 40,  // f32, dB
    kLineInfoDownstreamAttenuation = 44,
    kLineInfoUpstreamPower = 48,  // f32, dBm
    kLineInfoDownstreamPower = 52,
    kLineInfoUpstreamRate = 56,  // i32, Kbps
    kLineInfoDownstreamRate = 60,
    kLineInfoUpstreamMaxRate = 64,  // i32, Kbps
    kLineInfoDownstreamMaxRate = 68,
    kLineInfoUpstreamMsgc = 72,  // u16
    kLineInfoUpstreamR = 74,  // u16
    kLineInfoUpstreamS = 76,  // f32
    kLineInfoUpstreamD = 80,  // u16, the interleave depth
    kLineInfoDownstreamMsgc = 84,
    kLineInfoDownstreamR = 86,
    kLineInfoDownstreamS = 88,
    kLineInfoDownstreamD = 92,
    kLineInfoUpstreamRsCodewords = 96,  // i32
    kLineInfoDownstreamRsCodewords = 100,
    kLineInfoUpstreamRsCorrected = 104,  // u16
    kLineInfoDownstreamRsCorrected = 106,
    kLineInfoUpstreamRsUncorrectable = 108,  // u16
    kLineInfoDownstreamRsUncorrectable = 110,
    // i32 counters from here on.
    kLineInfoUpstreamCrc = 112,
    kLineInfoDownstreamCrc = 116,
    kLineInfoUpstreamFec = 120,
    kLineInfoDownstreamFec = 124,
    kLineInfoUpstreamHec = 128,
    kLineInfoDownstreamHec = 132,
    kLineInfoUpstreamOcd = 136,
    kLineInfoDownstreamOcd = 140,
    kLineInfoUpstreamLcd = 144,
    kLineInfoDownstreamLcd = 148,
    kLineInfoUpstreamTotalCells = 152,
    kLineInfoDownstreamTotalCells = 156,
    kLineInfoDroppedCells = 164,  // one value for both directions
    kLineInfoUpstreamBitErrors = 168,
    kLineInfoDownstreamBitErrors = 172,
    kLineInfoUpstreamEs = 176,
    kLineInfoDownstreamEs = 180,
    kLineInfoUpstreamSes = 184,
    kLineInfoDownstreamSes = 188,
    kLineInfoUpstreamUas = 192,
    kLineInfoDownstreamUas = 196,
};

// ErrCounterBlock: five i32 counters, printed in another order than stored.
enum : uint32_t {
    kErrCounterBlockSize = 20,
    kErrCounterLof = 0,
    kErrCounterLos = 4,
    kErrCounterCrc = 8,
    kErrCounterEs = 12,
    kErrCounterSf = 16,
};

// ErrHistoryRecord, the answer to ADSL_IOC_GET_ERR_HISTORY.
enum : uint32_t {
    kErrHistoryRecordSize = 1984,
    kErrHistoryTotals = 0,  // ErrCounterBlock
    kErrHistoryPreviousDay = 20,  // ErrCounterBlock
    kErrHistoryCurrentDay = 40,  // ErrCounterBlock
    kErrHistoryIntervals = 60,  // ErrCounterBlock per 15 minutes, the current one first
    kErrHistoryIntervalEntries = 96,
    kErrHistoryIntervalCount = 1980,  // u16: earlier intervals held beside the current one
};

static_assert(kErrHistoryIntervals + kErrHistoryIntervalEntries * kErrCounterBlockSize == kErrHistoryIntervalCount,
              "the interval table ends where the count begins");

// The printers read nothing outside the record they are given.
void PrintStateSummary(const unsigned char* record, InfoOption option);
void PrintLineDetail(const unsigned char* record, InfoOption option);
void PrintErrHistory(const unsigned char* record, int32_t uptimeSeconds);
// PrintErrHistory with the system's uptime, for the report table of the command.
void PrintErrHistorySinceBoot(const unsigned char* record, InfoOption option);

#endif
