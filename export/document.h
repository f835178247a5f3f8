// The figures read from kelvorn's reports, one record per report, and the
// tables that both the parser and the writers walk. Every number is kept as
// a double: kelvorn printed it either as an int or with a fixed number of
// decimals, and both come back unchanged.
#ifndef KELVORN_EXPORT_DOCUMENT_H
#define KELVORN_EXPORT_DOCUMENT_H

#include <cstddef>
#include <cstdint>

enum : int {
    kMaxTones = 512,  // no DELT data set holds more
    kMaxIntervals = 96,  // 15-minute blocks in the error history
    kErrorCounters = 5,
};

struct DownUp {
    double down;
    double up;
};

// A text as it stood in the input; `at` is null when the report was absent.
struct TextSpan {
    const char* at;
    size_t size;
};

enum LineStatus : uint8_t {
    STATUS_IDLE,
    STATUS_HANDSHAKE,
    STATUS_SHOWTIME,
};

enum ChannelKind : uint8_t {
    CHANNEL_NONE,  // kelvorn printed "--"
    CHANNEL_FAST,
    CHANNEL_INTERLEAVED,
};

// info: the state summary.
struct StateSummary {
    bool present;
    uint8_t status;
    uint8_t channel;
    DownUp rateKbps;  // only with a channel
};

// info --show and --stats: the line detail. The showtime fields are set only
// when `showtime` is.
struct LineDetail {
    bool present;
    bool showtime;
    const char* powerState;  // "L0", "L2", "L3" or null
    const char* mode;  // null when the mode has no name
    uint8_t channel;
    TextSpan lineStatus;
    DownUp snrMarginDb, attenuationDb, powerDbm, maxRateKbps, rateKbps;
    DownUp interleaveDepth, framingR, framingS, framingMsgc;
    DownUp rsCodewords, rsCorrected, rsUncorrectable, hecErrors, ocd, lcd, cells;
    DownUp droppedCells;  // one value only, kept in `down`
    DownUp bitErrors, erroredSeconds, severelyErroredSeconds, unavailableSeconds, crcErrors, fecErrors;
};

// info --stats: one period of the error history. The counters are in the
// order kelvorn prints them (kErrorCounterNames).
struct ErrorBlock {
    double elapsedSeconds;
    double counters[kErrorCounters];
};

struct ErrorHistory {
    bool present;
    ErrorBlock total, currentDay, previousDay;
    int intervalCount;  // intervals[0] is the current 15 minutes
    ErrorBlock intervals[kMaxIntervals];
};

enum DeltState : uint8_t {
    DELT_ABSENT,
    DELT_RUNNING,
    DELT_COMPLETED,
    DELT_NOT_STARTED,
};

enum ToneSetIndex {
    TONES_HLIN,
    TONES_QLN,
    TONES_SNR,
    TONES_BITS,
    TONES_GAINS,
    kToneSetCount,
};

struct ToneSet {
    bool present;
    int toneCount;
    int32_t values[2 * kMaxTones];  // HLIN holds two a tone
};

struct DeltResults {
    bool hasActpsd, hasActatp, hasHlinScale;
    DownUp actpsd, actatp;
    double hlinScale;
    ToneSet tones[kToneSetCount];
};

struct Versions {
    TextSpan platform, firmware, driver;
};

struct ExportDocument {
    StateSummary state;
    LineDetail line;
    ErrorHistory history;
    uint8_t deltState;
    DeltResults delt;
    Versions versions;
};

// One row of the line detail's two-column table: how kelvorn prints it and
// how it is exported. Rows without a `name` (section titles, and the rows
// kelvorn prints twice) are not exported.
enum : uint8_t {
    ROW_PAIR = 1,  // a down and an up value
    ROW_SINGLE = 2,  // a single value
    ROW_REPEAT = 4,  // prints a field that an earlier row printed
    ROW_BLANK_AFTER = 8,  // a blank line follows
    ROW_COUNTER = 16,
};

struct DetailRow {
    const char* format;
    const char* label;
    uint16_t field;  // offset of a DownUp in LineDetail
    uint8_t flags;
    uint8_t decimals;
    const char* name;
    const char* help;
};

extern const DetailRow kDetailRows[];
extern const int kDetailRowCount;

struct ErrorCounter {
    const char* format;
    const char* name;
    const char* help;
};

extern const ErrorCounter kErrorCounterNames[kErrorCounters];

struct ToneSetKind {
    const char* label;
    int valuesPerTone;
    int32_t min, max;
    const char* name;
    const char* title;
};

extern const ToneSetKind kToneSetKinds[kToneSetCount];

// Names of the enumerations as exported.
extern const char* const kStatusNames[];
extern const char* const kChannelNames[];
extern const char* const kDeltStateNames[];

inline const DownUp& DetailField(const LineDetail& line, const DetailRow& row)
{
    return *reinterpret_cast<const DownUp*>(reinterpret_cast<const char*>(&line) + row.field);
}

inline bool HasDelt(const ExportDocument& doc)
{
    const DeltResults& delt = doc.delt;
    bool any = delt.hasActpsd || delt.hasActatp || delt.hasHlinScale;
    for (const ToneSet& set : delt.tones)
        any = any || set.present;
    return any;
}

#endif
