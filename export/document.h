// The figures read from kelvorn's reports, one record per report. A figure
// is kept as the text kelvorn printed, so that nothing is rounded twice; a
// figure the report did not print has a null `at`.
#ifndef KELVORN_EXPORT_DOCUMENT_H
#define KELVORN_EXPORT_DOCUMENT_H

#include <cstddef>
#include <cstdint>

enum : int {
    kMaxTones = 512,  // no DELT data set holds more
    kMaxIntervals = 96,  // 15-minute blocks in the error history
    kErrorCounters = 5,
};

struct TextSpan {
    const char* at;
    size_t size;
};

struct DownUp {
    TextSpan down;
    TextSpan up;
};

// info: the state summary.
struct StateSummary {
    bool present;
    const char* status;  // "idle", "handshake" or "showtime"
    const char* channel;  // "fast", "interleaved" or null
    DownUp rateKbps;
};

// info --show and --stats: the line detail. Only the power state is printed
// outside showtime.
struct LineDetail {
    bool present;
    bool showtime;
    const char* powerState;  // "L0", "L2", "L3" or null
    const char* mode;  // null when the mode has no name
    const char* channel;
    TextSpan lineStatus;
    const char* training;  // always "showtime"; not exported
    DownUp snrMarginDb, attenuationDb, powerDbm, maxRateKbps, rateKbps;
    DownUp interleaveDepth, framingR, framingS, framingMsgc;
    DownUp rsCodewords, rsCorrected, rsUncorrectable, hecErrors, ocd, lcd, cells;
    TextSpan droppedCells;
    DownUp bitErrors, erroredSeconds, severelyErroredSeconds, unavailableSeconds, crcErrors, fecErrors;
};

// info --stats: one period of the error history: its length, worked out
// from the title, then the counters in the order kelvorn prints them.
struct ErrorBlock {
    char elapsedSeconds[16];
    TextSpan figures[1 + kErrorCounters];  // named by kBlockFigureNames
};

struct ErrorBlocks {
    int count;
    ErrorBlock blocks[kMaxIntervals];  // [0] is the current 15 minutes
};

struct ErrorHistory {
    bool present;
    ErrorBlock total, currentDay, previousDay;
    ErrorBlocks intervals;
};

struct DeltStatus {
    bool present;
    const char* state;  // "running", "completed" or "not_started"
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
    int valuesPerTone;  // HLIN has a pair a tone
    int toneCount;
    int32_t values[2 * kMaxTones];
};

struct DeltResults {
    bool present;
    DownUp actpsd, actatp;
    TextSpan hlinScale;
    ToneSet tones[kToneSetCount];
};

struct Versions {
    bool present;
    TextSpan platform, firmware, driver;
};

struct ExportDocument {
    StateSummary state;
    LineDetail line;
    ErrorHistory history;
    DeltStatus deltStatus;
    DeltResults delt;
    Versions versions;
};

// The document as it is exported: a row per report, followed by a row per
// figure of it, each naming a member of ExportDocument.
enum FieldKind : uint8_t {
    KIND_REPORT,  // a record whose first member is its `present` flag
    KIND_NAME,  // const char*, one of this program's own names
    KIND_TEXT,  // TextSpan, a text of the driver's
    KIND_FLAG,  // bool
    KIND_FIGURE,  // TextSpan, a number
    KIND_PAIR,  // DownUp
    KIND_BLOCK,  // ErrorBlock
    KIND_BLOCKS,  // ErrorBlocks
    KIND_TONES,  // ToneSet
};

enum : uint8_t {
    FIELD_COUNTER = 1,  // a count that only grows
    REPORT_ALONE = 2,  // a report of one figure, exported as that figure
};

struct ExportField {
    uint8_t kind;
    uint8_t flags;
    uint16_t offset;  // in ExportDocument
};

extern const ExportField kExportFields[];
extern const int kExportFieldCount;
// The names the fields are exported under, and for each report where its
// figures come from: a text a field, each ended by a NUL.
extern const char kExportNames[];
extern const char kExportHelp[];

// A list of texts in one string literal: each text ended by a NUL, the list
// by an empty text ("Fast\0Interleave\0"). Returns the text at `index`.
const char* ChoiceAt(const char* choices, int index);

extern const char kBlockFigureNames[];

struct ToneSetKind {
    char label[11];
    char title[15];
    int8_t valuesPerTone;
    int32_t min, max;
};

extern const ToneSetKind kToneSetKinds[kToneSetCount];

template <typename Member>
inline const Member& FieldOf(const ExportDocument& doc, const ExportField& field)
{
    return *reinterpret_cast<const Member*>(reinterpret_cast<const char*>(&doc) + field.offset);
}

#endif
