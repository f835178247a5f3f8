// The figures read from kelvorn's reports, one record per report. A figure
// is kept as the text kelvorn printed, so that nothing is rounded twice; a
// figure the report did not print has a null `at`.
#ifndef KELVORN_EXPORT_DOCUMENT_H
#define KELVORN_EXPORT_DOCUMENT_H

#include <cstddef>
#include <cstdint>

#include "delt/delt_dumps.h"
#include "info/info_report.h"

#define COUNT_ERROR_COUNTER(format, offset, type, name) +1

enum : int {
    kMaxTones = DELT_MAX_ENTRIES,  // no DELT data set holds more
    kMaxIntervals = kErrHistoryIntervalEntries,  // 15-minute blocks in the error history
    kErrorCounters = 0 ERR_COUNTERS(COUNT_ERROR_COUNTER),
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

// The figures of the line detail's table, one for each row of
// LINE_DETAIL_ROWS that prints a field first: LINE_FIGURE_snr_margin_db and
// so on.
#define LINE_FIGURE_OF_PAIR(label, format, down, up, type, name) LINE_FIGURE_##name,
#define LINE_FIGURE_OF_SINGLE(label, format, offset, type, name) LINE_FIGURE_##name,
#define NO_LINE_FIGURE_AGAIN(label, format, down, up, type, name)
#define NO_LINE_FIGURE_TITLE(format)

enum LineFigure {
    LINE_DETAIL_ROWS(LINE_FIGURE_OF_PAIR, LINE_FIGURE_OF_SINGLE, NO_LINE_FIGURE_AGAIN, NO_LINE_FIGURE_TITLE)
        kLineFigureCount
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
    // By LineFigure; the one figure of a SINGLE row is kept in `down`.
    DownUp figures[kLineFigureCount];
};

// info --stats: one period of the error history: its length, worked out
// from the title, then the counters in the order kelvorn prints them.
struct ErrorBlock {
    char elapsedSeconds[16];
    TextSpan figures[1 + kErrorCounters];  // named by kBlockFigures
};

struct ErrorBlocks {
    int count;
    ErrorBlock blocks[kMaxIntervals];  // [0] is the current 15 minutes
};

// The periods of ERR_DAY_PERIODS: DAY_PERIOD_total and so on.
#define DAY_PERIOD_INDEX(title, block, name, hours, minutes, seconds) DAY_PERIOD_##name,

enum DayPeriod { ERR_DAY_PERIODS(DAY_PERIOD_INDEX) kDayPeriodCount };

struct ErrorHistory {
    bool present;
    ErrorBlock days[kDayPeriodCount];  // by DayPeriod
    ErrorBlocks intervals;
};

struct DeltStatus {
    bool present;
    const char* state;  // "running", "completed" or "not_started"
};

// The per-tone data sets, in the order of DELT_DATA_SETS: TONES_HLIN and so on.
#define NO_SUMMARY_SET(id, name, request, recordSize, format, print, lineEndWhenAlone, exportName)
#define NO_TONE_SET(id, name, request, recordSize, label, print, exportName, valuesPerTone, lowest, highest, title)
#define TONE_SET_INDEX(id, name, request, recordSize, label, print, exportName, valuesPerTone, lowest, highest, \
                       title)                                                                                 \
    TONES_##id,

enum ToneSetIndex { DELT_DATA_SETS(NO_SUMMARY_SET, TONE_SET_INDEX) kToneSetCount };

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
    KIND_REPORT,  // the `present` flag of a report
    KIND_NAME,  // const char*, one of this program's own names
    KIND_TEXT,  // TextSpan, a text of the driver's
    KIND_FLAG,  // bool
    KIND_FIGURE,  // TextSpan, a number
    KIND_PAIR,  // DownUp
    KIND_BLOCK,  // ErrorBlock
    KIND_BLOCKS,  // ErrorBlocks
    KIND_TONES,  // ToneSet
    KIND_HLOG,  // DeltResults: Hlog worked out from HLIN and HLINSC
    KIND_DIAGNOSIS,  // DeltResults: the line verdict read from the data sets
};

// A member of the document as the writers see it: its kind and a pointer
// to it, of the type that kind holds. It is made only by the functions
// below, so that the kind always names the pointer that was set.
struct FieldValue {
    FieldKind kind;
    union {
        const bool* flag;  // KIND_REPORT, KIND_FLAG
        const char* const* name;
        const TextSpan* text;  // KIND_TEXT, KIND_FIGURE
        const DownUp* pair;
        const ErrorBlock* block;
        const ErrorBlocks* blocks;
        const ToneSet* tones;
        const DeltResults* delt;  // KIND_HLOG, KIND_DIAGNOSIS
    };
};

// Sets the pointer `slot` of a value of `kind` to `member`.
template <typename Member>
inline FieldValue ValueOf(FieldKind kind, const Member* FieldValue::*slot, const Member& member)
{
    FieldValue value;
    value.kind = kind;
    value.*slot = &member;
    return value;
}

inline FieldValue AsReport(const bool& present) { return ValueOf(KIND_REPORT, &FieldValue::flag, present); }
inline FieldValue AsFlag(const bool& flag) { return ValueOf(KIND_FLAG, &FieldValue::flag, flag); }
inline FieldValue AsName(const char* const& name) { return ValueOf(KIND_NAME, &FieldValue::name, name); }
inline FieldValue AsText(const TextSpan& text) { return ValueOf(KIND_TEXT, &FieldValue::text, text); }
inline FieldValue AsFigure(const TextSpan& figure) { return ValueOf(KIND_FIGURE, &FieldValue::text, figure); }
inline FieldValue AsPair(const DownUp& pair) { return ValueOf(KIND_PAIR, &FieldValue::pair, pair); }
inline FieldValue AsBlock(const ErrorBlock& block) { return ValueOf(KIND_BLOCK, &FieldValue::block, block); }
inline FieldValue AsBlocks(const ErrorBlocks& blocks) { return ValueOf(KIND_BLOCKS, &FieldValue::blocks, blocks); }
inline FieldValue AsTones(const ToneSet& tones) { return ValueOf(KIND_TONES, &FieldValue::tones, tones); }
inline FieldValue AsHlog(const DeltResults& delt) { return ValueOf(KIND_HLOG, &FieldValue::delt, delt); }
inline FieldValue AsDiagnosis(const DeltResults& delt) { return ValueOf(KIND_DIAGNOSIS, &FieldValue::delt, delt); }

enum : uint8_t {
    FIELD_COUNTER = 1,  // a count that only grows
    REPORT_ALONE = 2,  // a report of one figure, exported as that figure
    REPORT_TEXTS = 4,  // a report of texts, one metric with a label for each
};

struct ExportField {
    const char* name;  // as exported
    uint8_t flags;
    // The type of the record field behind a figure, where the rows of the
    // report give it; VALUE_NONE elsewhere.
    ValueType type;
    FieldValue (*value)(const ExportDocument& doc);
    // What a figure is, with its unit, for the HELP line of its metric; null
    // for a report and for what is no metric.
    const char* help;
};

extern const ExportField kExportFields[];
extern const int kExportFieldCount;

// A figure of an error history block: its name, the type of the record
// field behind it (VALUE_NONE for the span, which is worked out) and what it
// is.
struct BlockFigure {
    const char* name;
    ValueType type;
    const char* help;
};

extern const BlockFigure kBlockFigures[1 + kErrorCounters];

// A list of texts in one string literal: each text ended by a NUL, the list
// by an empty text ("Fast\0Interleave\0"). Returns the text at `index`.
const char* ChoiceAt(const char* choices, int index);

struct ToneSetKind {
    const char* label;
    const char* title;
    int valuesPerTone;
    int32_t min, max;
};

extern const ToneSetKind kToneSetKinds[kToneSetCount];

#endif
