// The names the figures are exported under, in the order they are written.
// JSON members and Prometheus metrics are both made from this table. The
// figures of the line detail, the history blocks and the DELT data sets take
// their names and types from the rows of kelvorn's reports.
#include "export/document.h"

#include <cstring>

static constexpr uint8_t CounterFlag(ValueType type)
{
    if (type == VALUE_U16_COUNTER || type == VALUE_U32_COUNTER)
        return FIELD_COUNTER;
    return 0;
}

// A report: its name, flags, member of ExportDocument and where its figures
// come from.
#define REPORT(name, flags, member, help) \
    {name, flags, VALUE_NONE, [](const ExportDocument& doc) { return AsReport(doc.member.present); }, help},

// A figure: its name, the function that makes its FieldValue, flags, the
// type of its record field and the member of ExportDocument that holds it.
#define FIGURE(name, as, flags, type, member) \
    {name, flags, type, [](const ExportDocument& doc) { return as(doc.member); }, ""},

#define LINE_PAIR_FIGURE(label, format, down, up, type, name) \
    FIGURE(#name, AsPair, CounterFlag(type), type, line.figures[LINE_FIGURE_##name])
#define LINE_SINGLE_FIGURE(label, format, offset, type, name) \
    FIGURE(#name, AsFigure, CounterFlag(type), type, line.figures[LINE_FIGURE_##name].down)

#define DAY_PERIOD_FIGURE(title, block, name, hours, minutes, seconds) \
    FIGURE(#name, AsBlock, 0, VALUE_NONE, history.days[DAY_PERIOD_##name])

#define DELT_SUMMARY_FIGURE(id, name, request, recordSize, format, print, lineEndWhenAlone, exportName) \
    {exportName, 0, VALUE_NONE, [](const ExportDocument& doc) { return DeltSummaryValue(doc.delt, DELT_##id); }, ""},
#define DELT_TONES_FIGURE(id, name, request, recordSize, label, print, exportName, valuesPerTone, lowest, highest, \
                          title)                                                                                  \
    FIGURE(exportName, AsTones, 0, VALUE_NONE, delt.tones[TONES_##id]) FIGURES_FROM_##id

// What is worked out from a tone set, written beside it: Hlog in dB from the
// HLIN pairs and HLINSC.
#define FIGURES_FROM_HLIN FIGURE("hlog_db", AsHlog, 0, VALUE_NONE, delt)
#define FIGURES_FROM_QLN
#define FIGURES_FROM_SNR
#define FIGURES_FROM_BITS
#define FIGURES_FROM_GAINS

#define DELT_SUMMARY_ID(id, name, request, recordSize, format, print, lineEndWhenAlone, exportName) DELT_##id,

enum DeltSummarySet { DELT_DATA_SETS(DELT_SUMMARY_ID, NO_TONE_SET) };

// Where the document keeps the figures of each summary set.
static FieldValue DeltSummaryValue(const DeltResults& delt, DeltSummarySet set)
{
    switch (set) {
    case DELT_ACTPSD:
        return AsPair(delt.actpsd);
    case DELT_ACTATP:
        return AsPair(delt.actatp);
    default:
        return AsFigure(delt.hlinScale);
    }
}

const ExportField kExportFields[] = {
    REPORT("state", 0, state, "kelvorn info: state summary.")
    FIGURE("status", AsName, 0, VALUE_NONE, state.status)
    FIGURE("channel", AsName, 0, VALUE_NONE, state.channel)
    FIGURE("rate_kbps", AsPair, 0, VALUE_I32, state.rateKbps)

    REPORT("line", 0, line, "kelvorn info --show: line detail.")
    FIGURE("power_state", AsName, 0, VALUE_NONE, line.powerState)
    FIGURE("showtime", AsFlag, 0, VALUE_NONE, line.showtime)
    FIGURE("mode", AsName, 0, VALUE_NONE, line.mode)
    FIGURE("channel", AsName, 0, VALUE_NONE, line.channel)
    FIGURE("line_status", AsText, 0, VALUE_NONE, line.lineStatus)
    LINE_DETAIL_ROWS(LINE_PAIR_FIGURE, LINE_SINGLE_FIGURE, NO_LINE_FIGURE_AGAIN, NO_LINE_FIGURE_TITLE)

    REPORT("history", 0, history, "kelvorn info --stats: error history.")
    ERR_DAY_PERIODS(DAY_PERIOD_FIGURE)
    FIGURE("intervals", AsBlocks, 0, VALUE_NONE, history.intervals)

    REPORT("delt_status", REPORT_ALONE, deltStatus, "kelvorn delt --status.")
    FIGURE("state", AsName, 0, VALUE_NONE, deltStatus.state)

    REPORT("delt", 0, delt, "kelvorn delt --show.")
    DELT_DATA_SETS(DELT_SUMMARY_FIGURE, DELT_TONES_FIGURE)

    REPORT("versions", 0, versions, "kelvorn version commands.")
    FIGURE("platform", AsText, 0, VALUE_NONE, versions.platform)
    FIGURE("firmware", AsText, 0, VALUE_NONE, versions.firmware)
    FIGURE("driver", AsText, 0, VALUE_NONE, versions.driver)
};
const int kExportFieldCount = sizeof kExportFields / sizeof kExportFields[0];

#define BLOCK_COUNTER(format, offset, type, name) {#name, type},

const BlockFigure kBlockFigures[1 + kErrorCounters] = {
    {"elapsed_seconds", VALUE_NONE},
    ERR_COUNTERS(BLOCK_COUNTER)
};

#define TONE_SET_KIND(id, name, request, recordSize, label, print, exportName, valuesPerTone, lowest, highest, title) \
    {label, title, valuesPerTone, lowest, highest},

const ToneSetKind kToneSetKinds[kToneSetCount] = {DELT_DATA_SETS(NO_SUMMARY_SET, TONE_SET_KIND)};

const char* ChoiceAt(const char* choices, int index)
{
    for (int i = 0; i < index; ++i)
        choices += strlen(choices) + 1;
    return choices;
}
