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

// The DMT tones lie 4.3125 kHz apart: tone k is at k x 4312.5 Hz.
constexpr double kToneSpacingHz = 4312.5;

// A tone's frequency in Hz and in kHz; the kHz have at most 8 digits
// (2203.6875), so "%.8g" writes them exactly.
constexpr double ToneHz(int tone) { return tone * kToneSpacingHz; }
constexpr double ToneKhz(int tone) { return ToneHz(tone) / 1000; }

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

// The figures of a period by their place in ErrorBlock: its length, then
// the counters: BLOCK_FIGURE_crc_errors and so on.
#define BLOCK_FIGURE_INDEX(format, offset, type, name) BLOCK_FIGURE_##name,

enum BlockFigureIndex { BLOCK_FIGURE_elapsed_seconds, ERR_COUNTERS(BLOCK_FIGURE_INDEX) kBlockFigureCount };

static_assert(kBlockFigureCount == 1 + kErrorCounters, "a place for each figure of a period");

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
#define NO_SUMMARY_SET(id, ...)
#define NO_TONE_SET(id, ...)
#define TONE_SET_INDEX(id, ...) TONES_##id,

enum ToneSetIndex { DELT_DATA_SETS(NO_SUMMARY_SET, TONE_SET_INDEX) kToneSetCount };

struct ToneSet {
    bool present;
    int valuesPerTone;  // HLIN has a pair a tone
    int toneCount;
    int32_t values[2 * kMaxTones];
};

// The number of figures a summary set prints: the conversions of its format.
constexpr int ConversionCount(const char* format)
{
    int count = 0;
    for (; *format != '\0'; ++format) {
        if (*format == '%')
            ++count;
    }
    return count;
}

// The figures of each summary set are kept in the member its row names: the
// format's first conversion in `down`, a second one in `up`.
struct DeltResults {
    bool present;
    DownUp actpsd, actatp, hlinScale;
    ToneSet tones[kToneSetCount];
};

struct Versions {
    bool present;
    TextSpan platform, firmware, driver;
};

// The run of kelvorn behind the figures, where kelvorn-export ran it itself
// (after "--") and so saw how it ended; a pipe hides it.
struct KelvornRun {
    bool present;
    bool up;  // kelvorn succeeded, and the reports are what it printed
};

struct ExportDocument {
    KelvornRun run;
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

// The units figures are printed in: how the JSON member's name ends, the
// ending of the metric's name in the base unit instead, the factor from the
// one to the other, and the unit as the picture writes it after a figure.
// The writers keep of the member's ending only its length.
struct UnitRow {
    const char* metricSuffix;
    const char* text;
    uint8_t memberSuffixLength;
    uint8_t factor;
};

// id, how the member's name ends, how the metric's does, factor, text
#define EXPORT_UNITS(X)                                            \
    X(UNIT_ONE, "", "", 1, "")                                     \
    X(UNIT_DB, "_db", "_db", 1, " dB")                             \
    X(UNIT_DBM, "_dbm", "_dbm", 1, " dBm")                         \
    X(UNIT_DBM_PER_HZ, "_dbm_per_hz", "_dbm_per_hz", 1, " dBm/Hz") \
    X(UNIT_SECONDS, "_seconds", "_seconds", 1, " s")               \
    /* a byte is 8 bits */                                         \
    X(UNIT_KBPS, "_kbps", "_bytes_per_second", 125, " kbit/s")

#define UNIT_ID(id, memberSuffix, metricSuffix, factor, text) id,

enum Unit : uint8_t { EXPORT_UNITS(UNIT_ID) kUnitCount };

extern const UnitRow kUnits[kUnitCount];

// How a row is written as metrics. A figure's row: none, or a family of its
// own of that type. A report's row: how its figures are.
enum MetricType : uint8_t {
    METRIC_NONE,
    METRIC_GAUGE,
    METRIC_COUNTER,  // a count that only grows, ending in _total
    METRIC_INFO,  // a name or a text, the label of a sample of 1
    // The rows of reports, and only they, have these.
    REPORT_EACH,  // a family per figure, as its row says
    REPORT_TEXTS,  // one info sample with a label for each text
    REPORT_PERIODS,  // a family per figure of a block, a sample per period
    REPORT_ALONE,  // its one figure is the family kelvorn_<report>
};

// What a row of the field table is: a figure of the report whose row is
// above it, or a row that opens a report, and then how the report is
// written in JSON: an object of its figures, its one figure alone, or not
// at all.
enum FieldRow : uint8_t {
    ROW_FIGURE,
    ROW_REPORT_OBJECT,
    ROW_REPORT_ALONE,
    ROW_REPORT_NO_JSON,
};

struct ExportField {
    const char* name;  // the JSON member
    FieldValue (*value)(const ExportDocument& doc);
    // What a figure is, with its unit, for the HELP line of its metric;
    // empty where the row is no metric. A report's row: the report its
    // figures come from, which ends the HELP line of each of their
    // families; a texts report's one family has it as its whole HELP text.
    const char* help;
    // The type of the record field behind a figure, where the rows of the
    // report give it; VALUE_NONE elsewhere.
    ValueType type;
    MetricType metric;
    Unit unit;
    FieldRow row;
};

constexpr bool OpensReport(const ExportField& field) { return field.row != ROW_FIGURE; }

extern const ExportField kExportFields[];
extern const int kExportFieldCount;

// The row after the figures of the report at row `report`: the next row of
// a report.
int ReportEnd(int report);

// A figure of an error history block: its name, the type of the record
// field behind it (VALUE_NONE for the span, which is worked out), its unit
// and what it is. Each is a gauge, as each period starts again from 0.
struct BlockFigure {
    const char* name;
    ValueType type;
    Unit unit;
    const char* help;
};

extern const BlockFigure kBlockFigures[1 + kErrorCounters];

// A list of texts in one string literal: each text ended by a NUL, the list
// by an empty text ("Fast\0Interleave\0"). Returns the text at `index`.
const char* ChoiceAt(const char* choices, int index);

// A summary set: the name its line begins with, its format, the member of
// DeltResults that keeps its figures, down then up, their number and unit.
struct SummarySet {
    const char* name;
    const char* format;
    DownUp DeltResults::*member;
    uint8_t figures;
    Unit unit;
};

// The unit of each summary set's figures, by the set's id; a set added to
// the data sets without one does not compile.
#define SUMMARY_UNIT(id, unit) constexpr Unit kSummaryUnit_##id = unit;

SUMMARY_UNIT(ACTPSD, UNIT_DBM_PER_HZ)
SUMMARY_UNIT(ACTATP, UNIT_DBM)
SUMMARY_UNIT(HLINSC, UNIT_ONE)

#define SUMMARY_SET(id, name, request, recordSize, format, print, lineEndWhenAlone, exportName, member) \
    {#id, format, &DeltResults::member, ConversionCount(format), kSummaryUnit_##id},

inline constexpr SummarySet kSummarySets[] = {DELT_DATA_SETS(SUMMARY_SET, NO_TONE_SET)};
constexpr int kSummarySetCount = sizeof kSummarySets / sizeof kSummarySets[0];

// What the parser needs of a tone set's row.
struct ToneSetKind {
    const char* label;
    int valuesPerTone;
    int32_t min, max;
};

extern const ToneSetKind kToneSetKinds[kToneSetCount];

#endif
