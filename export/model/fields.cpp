// The names the figures are exported under, in the order they are written.
// JSON members and Prometheus metrics are both made from this table: each
// row says how its figure is written (its JSON member, whether it is a
// metric and of which type, its unit and HELP text), and the writers read
// these columns and nothing else. The figures of the line detail, the
// history blocks and the DELT data sets take their names and types from the
// rows of kelvorn's reports.
#include "export/model/document.h"

#include <cstring>

#include "export/model/figures.h"

#define UNIT_ROW(id, memberSuffix, metricSuffix, factor, text) {metricSuffix, text, sizeof memberSuffix - 1, factor},
#define UNIT_MEMBER_SUFFIX(id, memberSuffix, metricSuffix, factor, text) memberSuffix,

constexpr UnitRow kUnits[kUnitCount] = {EXPORT_UNITS(UNIT_ROW)};

// A figure of the reports' rows is a counter where its record field is one.
static constexpr MetricType MetricOf(ValueType type)
{
    if (type == VALUE_U16_COUNTER || type == VALUE_U32_COUNTER)
        return METRIC_COUNTER;
    return METRIC_GAUGE;
}

// A metric's HELP text; one that is missing or empty does not compile.
template <size_t size>
static constexpr const char* Help(const char (&text)[size])
{
    static_assert(size > 1, "a metric needs a HELP text");
    return text;
}

// What the figures of the reports' rows are, for the metrics: the unit kelvorn
// prints each in and its HELP text, under the figure's name, so that a row
// added there without them does not compile.
#define LINE_METRIC(name, unit, help)              \
    static constexpr Unit kLineUnit_##name = unit; \
    static constexpr char kLineHelp_##name[] = help;

LINE_METRIC(snr_margin_db, UNIT_DB, "SNR margin in dB.")
LINE_METRIC(attenuation_db, UNIT_DB, "Line attenuation in dB.")
LINE_METRIC(power_dbm, UNIT_DBM, "Aggregate transmit power in dBm.")
LINE_METRIC(max_rate_kbps, UNIT_KBPS, "Attainable net data rate in bytes per second.")
LINE_METRIC(rate_kbps, UNIT_KBPS, "Net data rate in bytes per second.")
LINE_METRIC(interleave_depth, UNIT_ONE, "Interleaving depth (D).")
LINE_METRIC(framing_r, UNIT_ONE, "Redundancy octets per RS codeword (R).")
LINE_METRIC(framing_symbols_per_codeword, UNIT_ONE, "DMT symbols per RS codeword (S).")
LINE_METRIC(framing_msgc, UNIT_ONE, "Overhead message octets (MSGc).")
LINE_METRIC(rs_codewords, UNIT_ONE, "RS codewords.")
LINE_METRIC(rs_corrected_codewords, UNIT_ONE, "RS codewords corrected; a 16-bit count.")
LINE_METRIC(rs_uncorrectable_codewords, UNIT_ONE, "RS codewords beyond correction; a 16-bit count.")
LINE_METRIC(hec_errors, UNIT_ONE, "ATM cells with a header error (HEC).")
LINE_METRIC(ocd, UNIT_ONE, "Out-of-cell-delineation anomalies (OCD).")
LINE_METRIC(lcd, UNIT_ONE, "Loss-of-cell-delineation defects (LCD).")
LINE_METRIC(cells, UNIT_ONE, "ATM cells.")
LINE_METRIC(dropped_cells, UNIT_ONE, "ATM cells dropped.")
LINE_METRIC(bit_errors, UNIT_ONE, "Bit errors.")
LINE_METRIC(errored_seconds, UNIT_ONE, "Errored seconds (ES).")
LINE_METRIC(severely_errored_seconds, UNIT_ONE, "Severely errored seconds (SES).")
LINE_METRIC(unavailable_seconds, UNIT_ONE, "Unavailable seconds (UAS).")
LINE_METRIC(crc_errors, UNIT_ONE, "CRC errors.")
LINE_METRIC(fec_errors, UNIT_ONE, "Codewords corrected by FEC.")

#define BLOCK_METRIC(name, help) static constexpr char kBlockHelp_##name[] = help;

BLOCK_METRIC(sf, "SF count of the period.")
BLOCK_METRIC(crc_errors, "CRC errors in the period.")
BLOCK_METRIC(los, "Loss-of-signal failures (LOS) in the period.")
BLOCK_METRIC(lof, "Loss-of-frame failures (LOF) in the period.")
BLOCK_METRIC(errored_seconds, "Errored seconds (ES) in the period.")

#define DELT_METRIC(id, help) static constexpr char kDeltHelp_##id[] = help;

DELT_METRIC(ACTPSD, "Transmit power spectral density in dBm/Hz.")
DELT_METRIC(ACTATP, "Aggregate transmit power in dBm.")
DELT_METRIC(HLINSC, "Scale of HLIN.")

static constexpr char kChannelHelp[] = "Data channel: fast or interleaved.";

// A report: its name, how its figures are written as metrics and in JSON,
// the member of ExportDocument, and the report it is, as every HELP line of
// its families ends (for a texts report, the whole of its one HELP line).
#define REPORT_ROW(name, metric, row, member, help)                                                                \
    {name, [](const ExportDocument& doc) { return AsReport(doc.member.present); }, help, VALUE_NONE, metric, UNIT_ONE, \
     row},
#define REPORT(name, metric, row, member, source) REPORT_ROW(name, metric, row, member, Help(source))
#define TEXTS_REPORT(name, member, help) REPORT_ROW(name, REPORT_TEXTS, ROW_REPORT_OBJECT, member, Help(help))

// A figure that is a metric: its name, the function that makes its
// FieldValue, its metric type, unit and the type of its record field, the
// member of ExportDocument that holds it, and what it is.
#define METRIC_ROW(name, as, metric, unit, type, member, help) \
    {name, [](const ExportDocument& doc) { return as(doc.member); }, help, type, metric, unit, ROW_FIGURE},
#define FIGURE(name, as, metric, unit, type, member, help) METRIC_ROW(name, as, metric, unit, type, member, Help(help))
// A figure that is no metric, or is one only as a part of its report's.
#define DATA(name, as, member) METRIC_ROW(name, as, METRIC_NONE, UNIT_ONE, VALUE_NONE, member, "")

#define LINE_PAIR_FIGURE(label, format, down, up, type, name)                                  \
    FIGURE(#name, AsPair, MetricOf(type), kLineUnit_##name, type, line.figures[LINE_FIGURE_##name], \
           kLineHelp_##name)
#define LINE_SINGLE_FIGURE(label, format, offset, type, name)                                          \
    FIGURE(#name, AsFigure, MetricOf(type), kLineUnit_##name, type, line.figures[LINE_FIGURE_##name].down, \
           kLineHelp_##name)

// A period's figures are described in kBlockFigures.
#define DAY_PERIOD_FIGURE(title, block, name, hours, minutes, seconds) \
    DATA(#name, AsBlock, history.days[DAY_PERIOD_##name])

// A summary set of two figures is a pair, one of one figure its `down`.
template <int figures>
static FieldValue SummaryValue(const DownUp& member)
{
    static_assert(figures == 1 || figures == 2, "a summary set prints one figure or a pair");
    if (figures == 2)
        return AsPair(member);
    return AsFigure(member.down);
}

#define DELT_SUMMARY_FIGURE(id, name, request, recordSize, format, print, lineEndWhenAlone, exportName, member) \
    FIGURE(exportName, SummaryValue<ConversionCount(format)>, METRIC_GAUGE, kSummaryUnit_##id, VALUE_NONE,       \
           delt.member, kDeltHelp_##id)
// The per-tone data sets are no metrics.
#define DELT_TONES_FIGURE(id, name, request, recordSize, label, print, exportName, ...) \
    DATA(exportName, AsTones, delt.tones[TONES_##id]) FIGURES_FROM_##id

// What is worked out from a tone set alone, written beside it: Hlog in dB
// from the HLIN pairs and HLINSC. Per tone, so no metric either.
#define FIGURES_FROM_HLIN DATA("hlog_db", AsHlog, delt)
#define FIGURES_FROM_QLN
#define FIGURES_FROM_SNR
#define FIGURES_FROM_BITS
#define FIGURES_FROM_GAINS

constexpr ExportField kExportFields[] = {
    // Only in metrics, so that a failed run shows as one there.
    REPORT("up", REPORT_ALONE, ROW_REPORT_NO_JSON, run, "Written only when kelvorn-export runs kelvorn itself (after --).")
    FIGURE("up", AsFlag, METRIC_GAUGE, UNIT_ONE, VALUE_NONE, run.up,
           "1 when kelvorn succeeded, 0 when it failed and the line's figures are left out.")

    REPORT("state", REPORT_EACH, ROW_REPORT_OBJECT, state, "From the state summary of kelvorn info.")
    FIGURE("status", AsName, METRIC_INFO, UNIT_ONE, VALUE_NONE, state.status,
           "Line state: showtime, idle or handshake.")
    FIGURE("channel", AsName, METRIC_INFO, UNIT_ONE, VALUE_NONE, state.channel, kChannelHelp)
    FIGURE("rate_kbps", AsPair, METRIC_GAUGE, kLineUnit_rate_kbps, VALUE_I32, state.rateKbps, kLineHelp_rate_kbps)

    REPORT("line", REPORT_EACH, ROW_REPORT_OBJECT, line, "From the line detail of kelvorn info --show.")
    FIGURE("power_state", AsName, METRIC_INFO, UNIT_ONE, VALUE_NONE, line.powerState, "Link power state: L0, L2 or L3.")
    FIGURE("showtime", AsFlag, METRIC_GAUGE, UNIT_ONE, VALUE_NONE, line.showtime, "1 in showtime, else 0.")
    FIGURE("mode", AsName, METRIC_INFO, UNIT_ONE, VALUE_NONE, line.mode, "ADSL mode of the line.")
    FIGURE("channel", AsName, METRIC_INFO, UNIT_ONE, VALUE_NONE, line.channel, kChannelHelp)
    FIGURE("line_status", AsText, METRIC_INFO, UNIT_ONE, VALUE_NONE, line.lineStatus, "Line status text of the driver.")
    LINE_DETAIL_ROWS(LINE_PAIR_FIGURE, LINE_SINGLE_FIGURE, NO_LINE_FIGURE_AGAIN, NO_LINE_FIGURE_TITLE)

    REPORT("history", REPORT_PERIODS, ROW_REPORT_OBJECT, history, "From the error history of kelvorn info --stats.")
    ERR_DAY_PERIODS(DAY_PERIOD_FIGURE)
    DATA("intervals", AsBlocks, history.intervals)

    REPORT("delt_status", REPORT_EACH, ROW_REPORT_ALONE, deltStatus, "From the line test state of kelvorn delt --status.")
    FIGURE("state", AsName, METRIC_INFO, UNIT_ONE, VALUE_NONE, deltStatus.state,
           "Line test state: running, completed or not_started.")

    REPORT("delt", REPORT_EACH, ROW_REPORT_OBJECT, delt, "From the line test results of kelvorn delt --show.")
    DELT_DATA_SETS(DELT_SUMMARY_FIGURE, DELT_TONES_FIGURE)
    // The line verdict, read from all the sets, after the last of them.
    DATA("diagnosis", AsDiagnosis, delt)

    TEXTS_REPORT("versions", versions,
                 "Version texts of platform, firmware and driver, from kelvorn version, fwversion and driverversion.")
    DATA("platform", AsText, versions.platform)
    DATA("firmware", AsText, versions.firmware)
    DATA("driver", AsText, versions.driver)
};
const int kExportFieldCount = sizeof kExportFields / sizeof kExportFields[0];

// Whether `name` ends in `suffix`.
static constexpr bool EndsWith(const char* name, const char* suffix)
{
    const char* nameEnd = name;
    while (*nameEnd != '\0')
        ++nameEnd;
    const char* suffixEnd = suffix;
    while (*suffixEnd != '\0')
        ++suffixEnd;
    for (; suffixEnd != suffix; --suffixEnd, --nameEnd) {
        if (nameEnd == name || nameEnd[-1] != suffixEnd[-1])
            return false;
    }
    return true;
}

constexpr const char* kMemberSuffixes[kUnitCount] = {EXPORT_UNITS(UNIT_MEMBER_SUFFIX)};

// A metric's name is its member's with the unit's ending replaced, so each
// member's name must end as its unit says.
static constexpr bool EveryNameEndsInItsUnit()
{
    for (const ExportField& field : kExportFields) {
        if (!EndsWith(field.name, kMemberSuffixes[field.unit]))
            return false;
    }
    return true;
}

static_assert(EveryNameEndsInItsUnit(), "a figure's name ends as its unit says");

// The table begins with a report; the rows that open one, and only they,
// have a report's metric types.
static constexpr bool EveryReportRowIsOne()
{
    if (!OpensReport(kExportFields[0]))
        return false;
    for (const ExportField& field : kExportFields) {
        if (OpensReport(field) != (field.metric >= REPORT_EACH))
            return false;
    }
    return true;
}
static_assert(EveryReportRowIsOne(), "a report's row opens it and has a report's metric type");

// The rows of figures after the report at row `report`.
static constexpr int FiguresOf(int report)
{
    int figures = 0;
    while (report + 1 + figures < kExportFieldCount && !OpensReport(kExportFields[report + 1 + figures]))
        ++figures;
    return figures;
}

// A report written as its one figure has one.
static constexpr bool EveryReportAloneHasOneFigure()
{
    for (int i = 0; i < kExportFieldCount; ++i) {
        if (kExportFields[i].row == ROW_REPORT_ALONE && FiguresOf(i) != 1)
            return false;
    }
    return true;
}
static_assert(EveryReportAloneHasOneFigure(), "a report written alone has one figure");

int ReportEnd(int report)
{
    return report + 1 + FiguresOf(report);
}

#define BLOCK_COUNTER(format, offset, type, name) {#name, type, UNIT_ONE, Help(kBlockHelp_##name)},

const BlockFigure kBlockFigures[1 + kErrorCounters] = {
    {"elapsed_seconds", VALUE_NONE, UNIT_SECONDS, "Length of the period so far in seconds."},
    ERR_COUNTERS(BLOCK_COUNTER)
};

#define TONE_SET_KIND(id, name, request, recordSize, label, print, exportName, valuesPerTone, lowest, highest, ...) \
    {label, valuesPerTone, lowest, highest},

const ToneSetKind kToneSetKinds[kToneSetCount] = {DELT_DATA_SETS(NO_SUMMARY_SET, TONE_SET_KIND)};

const char* ChoiceAt(const char* choices, int index)
{
    for (int i = 0; i < index; ++i)
        choices += strlen(choices) + 1;
    return choices;
}
