// The names the figures are exported under, in the order they are written.
// JSON members and Prometheus metrics are both made from this table.
#include "export/document.h"

#include <cstring>

#define AT(member) static_cast<uint16_t>(offsetof(ExportDocument, member))

// name, kind, flags, member of ExportDocument, and for a report its source
#define EXPORT_FIELDS(X)                                                                         \
    X("state", KIND_REPORT, 0, state, "kelvorn info: state summary.")                 \
    X("status", KIND_NAME, 0, state.status, "")                                                  \
    X("channel", KIND_NAME, 0, state.channel, "")                                                \
    X("rate_kbps", KIND_PAIR, 0, state.rateKbps, "")                                             \
                                                                                                 \
    X("line", KIND_REPORT, 0, line, "kelvorn info --show: line detail.")              \
    X("power_state", KIND_NAME, 0, line.powerState, "")                                          \
    X("showtime", KIND_FLAG, 0, line.showtime, "")                                               \
    X("mode", KIND_NAME, 0, line.mode, "")                                                       \
    X("channel", KIND_NAME, 0, line.channel, "")                                                 \
    X("line_status", KIND_TEXT, 0, line.lineStatus, "")                                          \
    X("snr_margin_db", KIND_PAIR, 0, line.snrMarginDb, "")                                       \
    X("attenuation_db", KIND_PAIR, 0, line.attenuationDb, "")                                    \
    X("power_dbm", KIND_PAIR, 0, line.powerDbm, "")                                              \
    X("max_rate_kbps", KIND_PAIR, 0, line.maxRateKbps, "")                                       \
    X("rate_kbps", KIND_PAIR, 0, line.rateKbps, "")                                              \
    X("interleave_depth", KIND_PAIR, 0, line.interleaveDepth, "")                                \
    X("framing_r", KIND_PAIR, 0, line.framingR, "")                                              \
    X("framing_symbols_per_codeword", KIND_PAIR, 0, line.framingS, "")                           \
    X("framing_msgc", KIND_PAIR, 0, line.framingMsgc, "")                                        \
    X("rs_codewords", KIND_PAIR, FIELD_COUNTER, line.rsCodewords, "")                            \
    X("rs_corrected_codewords", KIND_PAIR, FIELD_COUNTER, line.rsCorrected, "")                  \
    X("rs_uncorrectable_codewords", KIND_PAIR, FIELD_COUNTER, line.rsUncorrectable, "")          \
    X("hec_errors", KIND_PAIR, FIELD_COUNTER, line.hecErrors, "")                                \
    X("ocd", KIND_PAIR, FIELD_COUNTER, line.ocd, "")                                             \
    X("lcd", KIND_PAIR, FIELD_COUNTER, line.lcd, "")                                             \
    X("cells", KIND_PAIR, FIELD_COUNTER, line.cells, "")                                         \
    X("dropped_cells", KIND_FIGURE, FIELD_COUNTER, line.droppedCells, "")                        \
    X("bit_errors", KIND_PAIR, FIELD_COUNTER, line.bitErrors, "")                                \
    X("errored_seconds", KIND_PAIR, FIELD_COUNTER, line.erroredSeconds, "")                      \
    X("severely_errored_seconds", KIND_PAIR, FIELD_COUNTER, line.severelyErroredSeconds, "")     \
    X("unavailable_seconds", KIND_PAIR, FIELD_COUNTER, line.unavailableSeconds, "")              \
    X("crc_errors", KIND_PAIR, FIELD_COUNTER, line.crcErrors, "")                                \
    X("fec_errors", KIND_PAIR, FIELD_COUNTER, line.fecErrors, "")                                \
                                                                                                 \
    X("history", KIND_REPORT, 0, history, "kelvorn info --stats: error history.")     \
    X("total", KIND_BLOCK, 0, history.total, "")                                                 \
    X("current_day", KIND_BLOCK, 0, history.currentDay, "")                                      \
    X("previous_day", KIND_BLOCK, 0, history.previousDay, "")                                    \
    X("intervals", KIND_BLOCKS, 0, history.intervals, "")                                        \
                                                                                                 \
    X("delt_status", KIND_REPORT, REPORT_ALONE, deltStatus, "kelvorn delt --status.")       \
    X("state", KIND_NAME, 0, deltStatus.state, "")                                               \
                                                                                                 \
    X("delt", KIND_REPORT, 0, delt, "kelvorn delt --show.")                                 \
    X("actpsd_dbm_per_hz", KIND_PAIR, 0, delt.actpsd, "")                                        \
    X("actatp_dbm", KIND_PAIR, 0, delt.actatp, "")                                               \
    X("hlin_scale", KIND_FIGURE, 0, delt.hlinScale, "")                                          \
    X("hlin", KIND_TONES, 0, delt.tones[TONES_HLIN], "")                                         \
    X("qln_dbm_per_hz", KIND_TONES, 0, delt.tones[TONES_QLN], "")                                \
    X("snr_db", KIND_TONES, 0, delt.tones[TONES_SNR], "")                                        \
    X("bits", KIND_TONES, 0, delt.tones[TONES_BITS], "")                                         \
    X("gains", KIND_TONES, 0, delt.tones[TONES_GAINS], "")                                       \
                                                                                                 \
    X("versions", KIND_REPORT, 0, versions, "kelvorn version commands.") \
    X("platform", KIND_TEXT, 0, versions.platform, "")                                           \
    X("firmware", KIND_TEXT, 0, versions.firmware, "")                                           \
    X("driver", KIND_TEXT, 0, versions.driver, "")

#define FIELD_ROW(name, kind, flags, member, help) {kind, flags, AT(member)},
#define FIELD_NAME(name, kind, flags, member, help) name "\0"
#define FIELD_HELP(name, kind, flags, member, help) help "\0"

const ExportField kExportFields[] = {EXPORT_FIELDS(FIELD_ROW)};
const int kExportFieldCount = sizeof kExportFields / sizeof kExportFields[0];
const char kExportNames[] = EXPORT_FIELDS(FIELD_NAME);
const char kExportHelp[] = EXPORT_FIELDS(FIELD_HELP);

const char kBlockFigureNames[] = "elapsed_seconds\0sf\0crc_errors\0los\0lof\0errored_seconds\0";

const char* ChoiceAt(const char* choices, int index)
{
    for (; index > 0; --index)
        choices += strlen(choices) + 1;
    return choices;
}
