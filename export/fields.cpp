// The names the figures are exported under, in the order they are written.
// JSON members and Prometheus metrics are both made from this table. The
// figures of the line detail, the history blocks and the DELT data sets take
// their names and types from the rows of kelvorn's reports.
#include "export/document.h"

#include <cstring>

#include "export/writers.h"

static constexpr uint8_t CounterFlag(ValueType type)
{
    if (type == VALUE_U16_COUNTER || type == VALUE_U32_COUNTER)
        return FIELD_COUNTER;
    return 0;
}

// What the figures of the reports' rows are, for the HELP lines of the
// metrics: one for each, under its name, so that a row added there without
// one does not compile.
static const char kLineHelp_snr_margin_db[] = "SNR margin in dB.";
static const char kLineHelp_attenuation_db[] = "Line attenuation in dB.";
static const char kLineHelp_power_dbm[] = "Aggregate transmit power in dBm.";
static const char kLineHelp_max_rate_kbps[] = "Attainable net data rate in bytes per second.";
static const char kLineHelp_rate_kbps[] = "Net data rate in bytes per second.";
static const char kLineHelp_interleave_depth[] = "Interleaving depth (D).";
static const char kLineHelp_framing_r[] = "Redundancy octets per RS codeword (R).";
static const char kLineHelp_framing_symbols_per_codeword[] = "DMT symbols per RS codeword (S).";
static const char kLineHelp_framing_msgc[] = "Overhead message octets (MSGc).";
static const char kLineHelp_rs_codewords[] = "RS codewords.";
static const char kLineHelp_rs_corrected_codewords[] = "RS codewords corrected; a 16-bit count.";
static const char kLineHelp_rs_uncorrectable_codewords[] = "RS codewords beyond correction; a 16-bit count.";
static const char kLineHelp_hec_errors[] = "ATM cells with a header error (HEC).";
static const char kLineHelp_ocd[] = "Out-of-cell-delineation anomalies (OCD).";
static const char kLineHelp_lcd[] = "Loss-of-cell-delineation defects (LCD).";
static const char kLineHelp_cells[] = "ATM cells.";
static const char kLineHelp_dropped_cells[] = "ATM cells dropped.";
static const char kLineHelp_bit_errors[] = "Bit errors.";
static const char kLineHelp_errored_seconds[] = "Errored seconds (ES).";
static const char kLineHelp_severely_errored_seconds[] = "Severely errored seconds (SES).";
static const char kLineHelp_unavailable_seconds[] = "Unavailable seconds (UAS).";
static const char kLineHelp_crc_errors[] = "CRC errors.";
static const char kLineHelp_fec_errors[] = "Codewords corrected by FEC.";
static const char kBlockHelp_sf[] = "SF count of the period.";
static const char kBlockHelp_crc_errors[] = "CRC errors in the period.";
static const char kBlockHelp_los[] = "Loss-of-signal failures (LOS) in the period.";
static const char kBlockHelp_lof[] = "Loss-of-frame failures (LOF) in the period.";
static const char kBlockHelp_errored_seconds[] = "Errored seconds (ES) in the period.";
static const char kDeltHelp_ACTPSD[] = "Transmit power spectral density in dBm/Hz, from the line test.";
static const char kDeltHelp_ACTATP[] = "Aggregate transmit power in dBm, from the line test.";
static const char kDeltHelp_HLINSC[] = "Scale of HLIN, from the line test.";
static const char kChannelHelp[] = "Data channel: fast or interleaved.";

// A report: its name, flags and member of ExportDocument.
#define REPORT(name, flags, member) \
    {name, flags, VALUE_NONE, [](const ExportDocument& doc) { return AsReport(doc.member.present); }, nullptr},

// A figure: its name, the function that makes its FieldValue, flags, the
// type of its record field, the member of ExportDocument that holds it, and
// what it is.
#define FIGURE(name, as, flags, type, member, help) \
    {name, flags, type, [](const ExportDocument& doc) { return as(doc.member); }, help},

#define LINE_PAIR_FIGURE(label, format, down, up, type, name) \
    FIGURE(#name, AsPair, CounterFlag(type), type, line.figures[LINE_FIGURE_##name], kLineHelp_##name)
#define LINE_SINGLE_FIGURE(label, format, offset, type, name) \
    FIGURE(#name, AsFigure, CounterFlag(type), type, line.figures[LINE_FIGURE_##name].down, kLineHelp_##name)

// A period's figures are described in kBlockFigures.
#define DAY_PERIOD_FIGURE(title, block, name, hours, minutes, seconds) \
    FIGURE(#name, AsBlock, 0, VALUE_NONE, history.days[DAY_PERIOD_##name], nullptr)

#define DELT_SUMMARY_FIGURE(id, name, request, recordSize, format, print, lineEndWhenAlone, exportName)       \
    {exportName, 0, VALUE_NONE, [](const ExportDocument& doc) { return DeltSummaryValue(doc.delt, DELT_##id); }, \
     kDeltHelp_##id},
// The per-tone data sets are no metrics.
#define DELT_TONES_FIGURE(id, name, request, recordSize, label, print, exportName, valuesPerTone, lowest, highest, \
                          title)                                                                                  \
    FIGURE(exportName, AsTones, 0, VALUE_NONE, delt.tones[TONES_##id], nullptr) FIGURES_FROM_##id

// What is worked out from a tone set, written beside it: Hlog in dB from the
// HLIN pairs and HLINSC. Per tone, so no metric either; nor is the line
// verdict, read from all the sets, after the last.
#define FIGURES_FROM_HLIN FIGURE("hlog_db", AsHlog, 0, VALUE_NONE, delt, nullptr)
#define FIGURES_FROM_QLN
#define FIGURES_FROM_SNR
#define FIGURES_FROM_BITS
#define FIGURES_FROM_GAINS FIGURE("diagnosis", AsDiagnosis, 0, VALUE_NONE, delt, nullptr)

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
    REPORT("state", 0, state)
    FIGURE("status", AsName, 0, VALUE_NONE, state.status, "Line state: showtime, idle or handshake.")
    FIGURE("channel", AsName, 0, VALUE_NONE, state.channel, kChannelHelp)
    FIGURE("rate_kbps", AsPair, 0, VALUE_I32, state.rateKbps, kLineHelp_rate_kbps)

    REPORT("line", 0, line)
    FIGURE("power_state", AsName, 0, VALUE_NONE, line.powerState, "Link power state: L0, L2 or L3.")
    FIGURE("showtime", AsFlag, 0, VALUE_NONE, line.showtime, "1 in showtime, else 0.")
    FIGURE("mode", AsName, 0, VALUE_NONE, line.mode, "ADSL mode of the line.")
    FIGURE("channel", AsName, 0, VALUE_NONE, line.channel, kChannelHelp)
    FIGURE("line_status", AsText, 0, VALUE_NONE, line.lineStatus, "Line status text of the driver.")
    LINE_DETAIL_ROWS(LINE_PAIR_FIGURE, LINE_SINGLE_FIGURE, NO_LINE_FIGURE_AGAIN, NO_LINE_FIGURE_TITLE)

    REPORT("history", 0, history)
    ERR_DAY_PERIODS(DAY_PERIOD_FIGURE)
    FIGURE("intervals", AsBlocks, 0, VALUE_NONE, history.intervals, nullptr)

    REPORT("delt_status", REPORT_ALONE, deltStatus)
    FIGURE("state", AsName, 0, VALUE_NONE, deltStatus.state, "Line test state: running, completed or not_started.")

    REPORT("delt", 0, delt)
    DELT_DATA_SETS(DELT_SUMMARY_FIGURE, DELT_TONES_FIGURE)

    REPORT("versions", REPORT_TEXTS, versions)
    FIGURE("platform", AsText, 0, VALUE_NONE, versions.platform, "Version texts of platform, firmware and driver.")
    FIGURE("firmware", AsText, 0, VALUE_NONE, versions.firmware, nullptr)
    FIGURE("driver", AsText, 0, VALUE_NONE, versions.driver, nullptr)
};
const int kExportFieldCount = sizeof kExportFields / sizeof kExportFields[0];

#define BLOCK_COUNTER(format, offset, type, name) {#name, type, kBlockHelp_##name},

const BlockFigure kBlockFigures[1 + kErrorCounters] = {
    {"elapsed_seconds", VALUE_NONE, "Length of the period so far in seconds."},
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

long long FigureValue(const TextSpan& figure)
{
    size_t at = 0;
    bool negative = figure.size > 0 && figure.at[0] == '-';
    if (negative)
        at = 1;
    long long value = 0;
    for (; at < figure.size && figure.at[at] >= '0' && figure.at[at] <= '9'; ++at)
        value = value * 10 + (figure.at[at] - '0');
    if (negative)
        return -value;
    return value;
}

TextSpan ExactFigure(const TextSpan& printed, ValueType type, char (&digits)[kExactDigits])
{
    if (type != VALUE_U32_COUNTER || printed.size == 0 || printed.at[0] != '-')
        return printed;
    // The parser lets only numbers of the int range pass.
    long long count = FigureValue(printed) + 4294967296LL;
    int size = snprintf(digits, sizeof digits, "%lld", count);
    return {digits, static_cast<size_t>(size)};
}
