// The reports of the info command: the records the driver answers with, the
// lines each report prints, and a printer per report that only reads the
// bytes of its record. The command fetches each record and hands it to its
// printer.
//
// kelvorn-export reads these reports back, so every text and format of them
// stands here once, as a macro or as a list of rows (LINE_DETAIL_ROWS and the
// like) that each program expands into the columns it needs: kelvorn its
// formats and offsets, kelvorn-export its patterns, field types and the names
// it exports the figures under. The printers declared at the end are
// kelvorn's, defined in its info/ sources; kelvorn-export expands the rows and
// calls none of them.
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

// How a figure is stored in its record. kelvorn prints the 32-bit counters
// with "%d", so a count beyond 2147483647 shows as a negative number; the
// type says what the driver meant.
enum ValueType : uint8_t {
    VALUE_NONE,  // no figure: a title
    VALUE_U16,
    VALUE_U16_COUNTER,
    VALUE_I32,  // a signed figure
    VALUE_U32_COUNTER,
    VALUE_F32,
};

// The state summary: its title and the status line; in showtime a blank
// line, the channel and its rates.
#define STATE_SUMMARY_TITLE "kelvorn: ADSL driver and PHY status"
#define STATE_STATUS_LABEL "Status: "
#define STATE_SHOWTIME "Showtime"
#define STATE_IDLE "Idle"
#define STATE_HANDSHAKE "HandShake"
// Each status word and the name kelvorn-export gives it.
#define STATE_STATUSES(X) X(STATE_SHOWTIME, "showtime") X(STATE_IDLE, "idle") X(STATE_HANDSHAKE, "handshake")
#define STATE_CHANNEL_LABEL "channel:"
#define STATE_RATES "Upstream rate = %d Kbps, Downstream rate = %d Kbps\n"
// Both info reports print this for a channel kind they have no name for.
#define NO_CHANNEL "--"

// The channel kinds: kind, name, the summary's rates line for it, and the
// name kelvorn-export gives it.
#define CHANNELS(X)                                                                              \
    X(CHANNEL_FAST, "Fast", "UpFaststream rate = %d Kbps, DownFaststream rate = %d Kbps\n", "fast") \
    X(CHANNEL_INTERLEAVED, "Interleave",                                                          \
      "UpInterleavestream rate = %d Kbps, DownInterleavestream rate = %d Kbps\n", "interleaved")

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
    kLineInfoUpstreamRsCodewords = 96,  // u32 counter
    kLineInfoDownstreamRsCodewords = 100,
    kLineInfoUpstreamRsCorrected = 104,  // u16 counter
    kLineInfoDownstreamRsCorrected = 106,
    kLineInfoUpstreamRsUncorrectable = 108,  // u16 counter
    kLineInfoDownstreamRsUncorrectable = 110,
    // u32 counters from here on.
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

// The line detail: the power state; in showtime the mode, the channel, the
// line status and the training status after a label column, then the table.
#define LINE_POWER_STATE_LABEL "Link Power State: "
// value, text, and the name kelvorn-export gives it
#define LINE_POWER_STATES(X) X(0, " L0", "L0") X(2, " L2", "L2") X(3, " L3", "L3")
#define LINE_LABEL_FORMAT "%-30s"
#define LINE_NAME_FORMAT "%-15s\n"
// A text of the driver's, with its field width as the precision.
#define LINE_TEXT_FORMAT "%-15.*s\n"
#define LINE_MODE_LABEL "Mode:"
#define LINE_CHANNEL_LABEL "Channel:"
#define LINE_STATUS_LABEL "Line Status:"
#define LINE_TRAINING_LABEL "Training Status:"
#define LINE_TRAINING_SHOWTIME "Showtime"
#define LINE_TABLE_HEADER "%-20sDown%-16sUp\n"

// The mode names, by value: both options know LINE_MODES, --show also the
// later ones.
#define LINE_MODES(X) X(1, "G.DMT") X(2, "G.lite") X(3, "ADSL2") X(4, "T1.413") X(5, "ADSL2+")
#define LINE_MODES_SHOW_ONLY(X) X(6, "RE-ADSL2") X(7, "ADSL2 AnnexM") X(8, "ADSL2+ AnnexM")

#define LINE_INT_PAIR "%-20s%-20d%-20d \n"
#define LINE_TENTHS_PAIR "%-20s%-20.1f%-20.1f \n"
#define LINE_TEN_THOUSANDTHS_PAIR "%-20s%-20.4f%-20.4f \n"
#define LINE_INT_SINGLE "%-20s%-20d \n"

// The showtime table in the order printed. Each row prints its label, then
// the downstream value, then the upstream one:
//   PAIR(label, format, down, up, type, name): a field of each direction,
//     exported as `name`;
//   SINGLE(label, format, offset, type, name): one field for both;
//   AGAIN(label, format, down, up, type, name): the fields of the earlier
//     row `name`, printed again under another title;
//   TITLE(format): a section title, printed with an empty label.
// The error seconds come before CRC and FEC although they lie later in the
// record, and a blank line follows the bit errors.
#define LINE_DETAIL_ROWS(PAIR, SINGLE, AGAIN, TITLE)                                                                  \
    PAIR("SNR (dB):", LINE_TENTHS_PAIR, kLineInfoDownstreamSnr, kLineInfoUpstreamSnr, VALUE_F32, snr_margin_db)       \
    PAIR("Attn(dB):", LINE_TENTHS_PAIR, kLineInfoDownstreamAttenuation, kLineInfoUpstreamAttenuation, VALUE_F32,      \
         attenuation_db)                                                                                              \
    PAIR("Pwr(dBm):", LINE_TENTHS_PAIR, kLineInfoDownstreamPower, kLineInfoUpstreamPower, VALUE_F32, power_dbm)       \
    PAIR("Max(Kbps):", LINE_INT_PAIR, kLineInfoDownstreamMaxRate, kLineInfoUpstreamMaxRate, VALUE_I32, max_rate_kbps) \
    PAIR("Rate (Kbps):", LINE_INT_PAIR, kLineInfoDownstreamRate, kLineInfoUpstreamRate, VALUE_I32, rate_kbps)         \
    PAIR("Intl Depth :", LINE_INT_PAIR, kLineInfoDownstreamD, kLineInfoUpstreamD, VALUE_U16, interleave_depth)        \
    TITLE("%-30sG.dmt framing\n")                                                                                     \
    PAIR("R:", LINE_INT_PAIR, kLineInfoDownstreamR, kLineInfoUpstreamR, VALUE_U16, framing_r)                         \
    PAIR("S:", LINE_TEN_THOUSANDTHS_PAIR, kLineInfoDownstreamS, kLineInfoUpstreamS, VALUE_F32,                        \
         framing_symbols_per_codeword)                                                                                \
    AGAIN("D:", LINE_INT_PAIR, kLineInfoDownstreamD, kLineInfoUpstreamD, VALUE_U16, interleave_depth)                 \
    TITLE("%-30sADSL2 framing\n")                                                                                     \
    PAIR("MSGc:", LINE_INT_PAIR, kLineInfoDownstreamMsgc, kLineInfoUpstreamMsgc, VALUE_U16, framing_msgc)             \
    AGAIN("R:", LINE_INT_PAIR, kLineInfoDownstreamR, kLineInfoUpstreamR, VALUE_U16, framing_r)                        \
    AGAIN("S:", LINE_TEN_THOUSANDTHS_PAIR, kLineInfoDownstreamS, kLineInfoUpstreamS, VALUE_F32,                       \
          framing_symbols_per_codeword)                                                                               \
    AGAIN("D:", LINE_INT_PAIR, kLineInfoDownstreamD, kLineInfoUpstreamD, VALUE_U16, interleave_depth)                 \
    TITLE("%-30sCounters\n")                                                                                          \
    PAIR("RS:", LINE_INT_PAIR, kLineInfoDownstreamRsCodewords, kLineInfoUpstreamRsCodewords, VALUE_U32_COUNTER,       \
         rs_codewords)                                                                                                \
    PAIR("RSCorr:", LINE_INT_PAIR, kLineInfoDownstreamRsCorrected, kLineInfoUpstreamRsCorrected, VALUE_U16_COUNTER,   \
         rs_corrected_codewords)                                                                                      \
    PAIR("RSUnCorr:", LINE_INT_PAIR, kLineInfoDownstreamRsUncorrectable, kLineInfoUpstreamRsUncorrectable,            \
         VALUE_U16_COUNTER, rs_uncorrectable_codewords)                                                               \
    PAIR("HEC:", LINE_INT_PAIR, kLineInfoDownstreamHec, kLineInfoUpstreamHec, VALUE_U32_COUNTER, hec_errors)          \
    PAIR("OCD:", LINE_INT_PAIR, kLineInfoDownstreamOcd, kLineInfoUpstreamOcd, VALUE_U32_COUNTER, ocd)                 \
    PAIR("LCD:", LINE_INT_PAIR, kLineInfoDownstreamLcd, kLineInfoUpstreamLcd, VALUE_U32_COUNTER, lcd)                 \
    PAIR("Total Cells:", LINE_INT_PAIR, kLineInfoDownstreamTotalCells, kLineInfoUpstreamTotalCells,                   \
         VALUE_U32_COUNTER, cells)                                                                                    \
    SINGLE("Drop Cells:", LINE_INT_SINGLE, kLineInfoDroppedCells, VALUE_U32_COUNTER, dropped_cells)                   \
    PAIR("Bit Errors:", LINE_INT_PAIR "\n", kLineInfoDownstreamBitErrors, kLineInfoUpstreamBitErrors,                 \
         VALUE_U32_COUNTER, bit_errors)                                                                               \
    PAIR("ES:", LINE_INT_PAIR, kLineInfoDownstreamEs, kLineInfoUpstreamEs, VALUE_U32_COUNTER, errored_seconds)        \
    PAIR("SES:", LINE_INT_PAIR, kLineInfoDownstreamSes, kLineInfoUpstreamSes, VALUE_U32_COUNTER,                      \
         severely_errored_seconds)                                                                                    \
    PAIR("UAS:", LINE_INT_PAIR, kLineInfoDownstreamUas, kLineInfoUpstreamUas, VALUE_U32_COUNTER, unavailable_seconds) \
    PAIR("CRC:", LINE_INT_PAIR, kLineInfoDownstreamCrc, kLineInfoUpstreamCrc, VALUE_U32_COUNTER, crc_errors)          \
    PAIR("FEC:", LINE_INT_PAIR, kLineInfoDownstreamFec, kLineInfoUpstreamFec, VALUE_U32_COUNTER, fec_errors)

// ErrCounterBlock: five u32 counters, printed in another order than stored.
enum : uint32_t {
    kErrCounterBlockSize = 20,
    kErrCounterLof = 0,
    kErrCounterLos = 4,
    kErrCounterCrc = 8,
    kErrCounterEs = 12,
    kErrCounterSf = 16,
};

// A block's counters in the order printed, a line each: format, offset in
// the block, field type, and the name kelvorn-export gives the counter.
#define ERR_COUNTERS(X)                                            \
    X("SF=%d\n", kErrCounterSf, VALUE_U32_COUNTER, sf)             \
    X("CRC = %d\n", kErrCounterCrc, VALUE_U32_COUNTER, crc_errors) \
    X("LOS = %d\n", kErrCounterLos, VALUE_U32_COUNTER, los)        \
    X("LOF = %d\n", kErrCounterLof, VALUE_U32_COUNTER, lof)        \
    X("ES = %d\n", kErrCounterEs, VALUE_U32_COUNTER, errored_seconds)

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

// The history: a blank line, then each period's title and its block. A
// title gives the span of its period so far as numbers of hours, minutes
// and seconds: the seconds each number stands for follow the title (none for
// a whole 15 minutes).
// title, block, the name kelvorn-export gives the period, seconds per number
#define ERR_DAY_PERIODS(X)                                                                      \
    X("\nTotal time = %d hours %d mins %d secs\n", kErrHistoryTotals, total, 3600, 60, 1)        \
    X("Latest 1 day time = %d hours %d mins %d secs\n", kErrHistoryCurrentDay, current_day, 3600, \
      60, 1)                                                                                    \
    X("Previous 1 day time = %d hours 0 mins 0 secs\n", kErrHistoryPreviousDay, previous_day, 3600, 0, 0)
// The 15-minute periods: the current one, the one before it, and each
// earlier one, labelled with its place and followed by a blank line. The
// earlier ones are there as far as the driver holds them; how their titles
// begin tells that one follows.
#define ERR_LATEST_QUARTER_START "Latest 15 mins"
#define ERR_LATEST_QUARTER ERR_LATEST_QUARTER_START " time = %d mins %d secs\n"
#define ERR_PREVIOUS_QUARTER_START "Previous 15 mins"
#define ERR_PREVIOUS_QUARTER ERR_PREVIOUS_QUARTER_START " time = 15 mins 0 sec\n"
#define ERR_EARLIER_QUARTER_START "15 mins interval "
#define ERR_EARLIER_QUARTER ERR_EARLIER_QUARTER_START "[-%d mins to -%d mins] time = 15 mins 0 sec\n\n"
// title, how it begins, seconds per number
#define ERR_QUARTERS(X)                                     \
    X(ERR_LATEST_QUARTER, ERR_LATEST_QUARTER_START, 60, 1, 0) \
    X(ERR_PREVIOUS_QUARTER, ERR_PREVIOUS_QUARTER_START, 0, 0, 0) \
    X(ERR_EARLIER_QUARTER, ERR_EARLIER_QUARTER_START, 0, 0, 0)

// The printers read nothing outside the record they are given.
void PrintStateSummary(const unsigned char* record, InfoOption option);
void PrintLineDetail(const unsigned char* record, InfoOption option);
void PrintErrHistory(const unsigned char* record, int32_t uptimeSeconds);
// PrintErrHistory with the system's uptime, for the report table of the command.
void PrintErrHistorySinceBoot(const unsigned char* record, InfoOption option);

#endif
