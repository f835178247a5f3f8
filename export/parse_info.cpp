// info: the state summary, the line detail and the error-second history, in
// the formats kelvorn prints them with.
#include <cstring>

#include "export/parser.h"

static const char kPowerStatePrefix[] = "Link Power State: ";
static const char kChannelNames[] = "fast\0interleaved\0";

// The line detail in the order printed: the format of each line, its label,
// and the field it fills. kelvorn prints some fields twice.
enum : uint8_t {
    ROW_PAIR = 1,  // a down and an up value
    ROW_SINGLE = 2,  // one value, kept in `down`
    ROW_REPEAT = 4,  // the fields of an earlier row again
    ROW_BLANK_AFTER = 8,
    ROW_NAME = 16,  // a text from the row's list, kept as its name
    ROW_TEXT = 32,  // a text of the driver's
    ROW_OPTIONAL = 64,  // the name may be missing
    ROW_OR_DASH = 128,  // the line may be "--" instead
};

enum DetailFormat : uint8_t {
    POWER_STATE,
    LABELLED,
    TABLE_HEADER,
    INT_PAIR,
    TENTHS_PAIR,
    TEN_THOUSANDTHS_PAIR,
    INT_SINGLE,
    GDMT_TITLE,
    ADSL2_TITLE,
    COUNTERS_TITLE,
};

static const char kDetailFormats[] =
    "Link Power State: %s\0"
    "%-30s%-15s\0"
    "%-20sDown%-16sUp\0"
    "%-20s%-20d%-20d \0"
    "%-20s%-20.1f%-20.1f \0"
    "%-20s%-20.4f%-20.4f \0"
    "%-20s%-20d \0"
    "%-30sG.dmt framing\0"
    "%-30sADSL2 framing\0"
    "%-30sCounters\0";

// The texts a ROW_NAME row may hold, and the names kept for them.
static const char kModes[] = "G.DMT\0G.lite\0ADSL2\0T1.413\0ADSL2+\0RE-ADSL2\0ADSL2 AnnexM\0ADSL2+ AnnexM\0";
static const char* const kNameLists[][2] = {
    {" L0\0 L2\0 L3\0", "L0\0L2\0L3\0"},
    {kModes, kModes},
    {"Fast\0Interleave\0", kChannelNames},
    {"Showtime\0", "showtime\0"},
};

struct DetailRow {
    uint8_t format;
    uint8_t flags;
    uint8_t names;  // index into kNameLists
    uint16_t field;  // in LineDetail
};

// format, flags, names, field, label
#define DETAIL_ROWS(X)                                                                 \
    /* kelvorn writes the power state after a blank: "Link Power State:  L0" */       \
    X(POWER_STATE, ROW_NAME | ROW_OPTIONAL, 0, powerState, "")                          \
    /* only in showtime from here on */                                                 \
    X(LABELLED, ROW_NAME | ROW_OPTIONAL, 1, mode, "Mode:")                              \
    X(LABELLED, ROW_NAME | ROW_OR_DASH, 2, channel, "Channel:")                         \
    X(LABELLED, ROW_TEXT, 0, lineStatus, "Line Status:")                                \
    X(LABELLED, ROW_NAME, 3, training, "Training Status:")                              \
    X(TABLE_HEADER, 0, 0, present, "")                                                  \
    X(TENTHS_PAIR, ROW_PAIR, 0, snrMarginDb, "SNR (dB):")                               \
    X(TENTHS_PAIR, ROW_PAIR, 0, attenuationDb, "Attn(dB):")                             \
    X(TENTHS_PAIR, ROW_PAIR, 0, powerDbm, "Pwr(dBm):")                                  \
    X(INT_PAIR, ROW_PAIR, 0, maxRateKbps, "Max(Kbps):")                                 \
    X(INT_PAIR, ROW_PAIR, 0, rateKbps, "Rate (Kbps):")                                  \
    X(INT_PAIR, ROW_PAIR, 0, interleaveDepth, "Intl Depth :")                           \
    X(GDMT_TITLE, 0, 0, present, "")                                                    \
    X(INT_PAIR, ROW_PAIR, 0, framingR, "R:")                                            \
    X(TEN_THOUSANDTHS_PAIR, ROW_PAIR, 0, framingS, "S:")                                \
    X(INT_PAIR, ROW_REPEAT, 0, interleaveDepth, "D:")                                   \
    X(ADSL2_TITLE, 0, 0, present, "")                                                   \
    X(INT_PAIR, ROW_PAIR, 0, framingMsgc, "MSGc:")                                      \
    X(INT_PAIR, ROW_REPEAT, 0, framingR, "R:")                                          \
    X(TEN_THOUSANDTHS_PAIR, ROW_REPEAT, 0, framingS, "S:")                              \
    X(INT_PAIR, ROW_REPEAT, 0, interleaveDepth, "D:")                                   \
    X(COUNTERS_TITLE, 0, 0, present, "")                                                \
    X(INT_PAIR, ROW_PAIR, 0, rsCodewords, "RS:")                                        \
    X(INT_PAIR, ROW_PAIR, 0, rsCorrected, "RSCorr:")                                    \
    X(INT_PAIR, ROW_PAIR, 0, rsUncorrectable, "RSUnCorr:")                              \
    X(INT_PAIR, ROW_PAIR, 0, hecErrors, "HEC:")                                         \
    X(INT_PAIR, ROW_PAIR, 0, ocd, "OCD:")                                               \
    X(INT_PAIR, ROW_PAIR, 0, lcd, "LCD:")                                               \
    X(INT_PAIR, ROW_PAIR, 0, cells, "Total Cells:")                                     \
    X(INT_SINGLE, ROW_SINGLE, 0, droppedCells, "Drop Cells:")                           \
    X(INT_PAIR, ROW_PAIR | ROW_BLANK_AFTER, 0, bitErrors, "Bit Errors:")                \
    X(INT_PAIR, ROW_PAIR, 0, erroredSeconds, "ES:")                                     \
    X(INT_PAIR, ROW_PAIR, 0, severelyErroredSeconds, "SES:")                            \
    X(INT_PAIR, ROW_PAIR, 0, unavailableSeconds, "UAS:")                                \
    X(INT_PAIR, ROW_PAIR, 0, crcErrors, "CRC:")                                         \
    X(INT_PAIR, ROW_PAIR, 0, fecErrors, "FEC:")

#define DETAIL_ROW(format, flags, names, member, label) \
    {format, flags, names, static_cast<uint16_t>(offsetof(LineDetail, member))},
#define DETAIL_LABEL(format, flags, names, member, label) label "\0"

static const DetailRow kDetailRows[] = {DETAIL_ROWS(DETAIL_ROW)};
static const char kDetailLabels[] = DETAIL_ROWS(DETAIL_LABEL);

// The counters of an error history period, in the order kelvorn prints them.
static const char kCounterFormats[] = "SF=%d\0CRC = %d\0LOS = %d\0LOF = %d\0ES = %d\0";

// The title of a period: its values times `secondsPer` give the length of
// the period so far; the earlier 15-minute blocks are always whole.
struct PeriodTitle {
    const char* format;
    int32_t secondsPer[3];
};

static const PeriodTitle kPeriods[] = {
    {"Total time = %d hours %d mins %d secs", {3600, 60, 1}},
    {"Latest 1 day time = %d hours %d mins %d secs", {3600, 60, 1}},
    {"Previous 1 day time = %d hours 0 mins 0 secs", {3600, 0, 0}},
    {"Latest 15 mins time = %d mins %d secs", {60, 1, 0}},
    {"Previous 15 mins time = 15 mins 0 sec", {0, 0, 0}},
    // A blank line follows this one.
    {"15 mins interval [-%d mins to -%d mins] time = 15 mins 0 sec", {0, 0, 0}},
};
static const int kEarlierQuarter = 5;

// Sets `detailFollows` where the summary's blank lines say that a line
// detail must follow: idle ends with one blank line under --state and with
// two under --show and --stats, and only --show says HandShake.
static bool ParseStateSummary(Parser* p, StateSummary* state, bool* detailFollows)
{
    Line line;
    Capture word[kMaxCaptures];
    int status = Expect(p, "Status: %s", nullptr, word) ? Choose(p, word[0].text, "Showtime\0Idle\0HandShake\0") : -1;
    if (status < 0 || !ExpectBlank(p))
        return false;
    state->status = ChoiceAt("showtime\0idle\0handshake\0", status);
    if (status != 0) {
        *detailFollows = status == 2 || NextLineIsBlank(p);
        return !*detailFollows || ExpectBlank(p);
    }
    if (!TakeLine(p, &line, "channel:%s", nullptr))
        return false;
    int channel = Choose(p, WholeLine(line), "--\0channel:Fast\0channel:Interleave\0");
    if (channel <= 0)
        return channel == 0;
    state->channel = ChoiceAt(kChannelNames, channel - 1);
    Capture rates[kMaxCaptures], again[kMaxCaptures];
    const char* streamRates = ChoiceAt("UpFaststream rate = %d Kbps, DownFaststream rate = %d Kbps\0"
                                       "UpInterleavestream rate = %d Kbps, DownInterleavestream rate = %d Kbps\0",
                                       channel - 1);
    if (!Expect(p, "Upstream rate = %d Kbps, Downstream rate = %d Kbps", nullptr, rates) ||
        !Expect(p, streamRates, nullptr, again))
        return false;
    if (!SameText(again[0].text, rates[0].text) || !SameText(again[1].text, rates[1].text))
        return FailRepeat(p);
    state->rateKbps = {rates[1].text, rates[0].text};
    return true;
}

static bool ParseDetailRow(Parser* p, LineDetail* line, const DetailRow& row, const char* label)
{
    if ((row.flags & ROW_OR_DASH) && NextLineStartsWith(p, "--"))
        return Expect(p, "--", nullptr, nullptr);
    // Rows of one value leave the last capture unset.
    Capture values[kMaxCaptures] = {};
    // Labels stand first in every format but the power state's.
    if (row.format == POWER_STATE)
        label = nullptr;
    if (!Expect(p, ChoiceAt(kDetailFormats, row.format), label, values))
        return false;
    char* at = reinterpret_cast<char*>(line) + row.field;
    const TextSpan& text = values[label != nullptr].text;
    DownUp read = {text, values[2].text};
    DownUp* pair = reinterpret_cast<DownUp*>(at);
    if (row.flags & ROW_NAME) {
        const char* const* names = kNameLists[row.names];
        int index = text.size == 0 && (row.flags & ROW_OPTIONAL) ? -2 : Choose(p, text, names[0]);
        if (index == -1)
            return false;
        *reinterpret_cast<const char**>(at) = index >= 0 ? ChoiceAt(names[1], index) : nullptr;
    } else if (row.flags & ROW_TEXT) {
        *reinterpret_cast<TextSpan*>(at) = text;
    } else if (row.flags & ROW_REPEAT) {
        // The same field printed twice holds the same digits.
        if (!SameText(read.down, pair->down) || !SameText(read.up, pair->up))
            return FailRepeat(p);
    } else if (row.flags & ROW_SINGLE) {
        pair->down = text;
    } else if (row.flags & ROW_PAIR) {
        *pair = read;
    }
    return !(row.flags & ROW_BLANK_AFTER) || Expect(p, "", nullptr, nullptr);
}

// Outside showtime the detail is its power state line alone.
static bool ParseLineDetail(Parser* p, LineDetail* line)
{
    const char* label = kDetailLabels;
    for (const DetailRow& row : kDetailRows) {
        if (!ParseDetailRow(p, line, row, label))
            return false;
        if (&row == kDetailRows && !(line->showtime = NextLineStartsWith(p, "Mode:")))
            return true;
        label = ChoiceAt(label, 1);
    }
    return true;
}

// A period's title, then its five counters. The earlier 15-minute blocks
// are labelled with their place, `quarter` 15 minutes back.
static bool ParsePeriod(Parser* p, int period, int quarter, ErrorBlock* block)
{
    const PeriodTitle& title = kPeriods[period];
    Capture values[kMaxCaptures];
    if (!Expect(p, title.format, nullptr, values))
        return false;
    if (period == kEarlierQuarter && (values[0].value != 15 * quarter || values[1].value != 15 * quarter - 15))
        return Fail(p, p->lineNumber, "expected the interval [-%d mins to -%d mins]", 15 * quarter, 15 * quarter - 15);
    if (period == kEarlierQuarter && !Expect(p, "", nullptr, nullptr))
        return false;
    double seconds = title.secondsPer[0] != 0 ? 0 : 900;
    for (int i = 0; i < 3 && title.secondsPer[i] != 0; ++i)
        seconds += static_cast<double>(values[i].value) * title.secondsPer[i];
    block->figures[0] = {block->elapsedSeconds,
                         static_cast<size_t>(snprintf(block->elapsedSeconds, sizeof block->elapsedSeconds, "%.0f",
                                                      seconds))};
    for (int i = 1; i <= kErrorCounters; ++i) {
        if (!Expect(p, ChoiceAt(kCounterFormats, i - 1), nullptr, values))
            return false;
        block->figures[i] = values[0].text;
    }
    return true;
}

// The periods in the order printed: the whole time, the two days and the
// current 15 minutes, then the earlier 15-minute blocks that the driver
// holds: the one before, then each labelled with its place.
static bool ParseHistory(Parser* p, ErrorHistory* history)
{
    ErrorBlocks& quarters = history->intervals;
    ErrorBlock* days[] = {&history->total, &history->currentDay, &history->previousDay};
    if (!Expect(p, "", nullptr, nullptr))
        return false;
    for (int i = 0;; ++i) {
        int quarter = i - 3;
        if (quarter > 0 && !NextLineStartsWith(p, quarter == 1 ? "Previous 15 mins" : "15 mins interval "))
            return true;
        if (quarter == kMaxIntervals)
            return Fail(p, p->lineNumber + 1, "expected no more than %d %s", kMaxIntervals, "15-minute intervals");
        if (!ParsePeriod(p, i < kEarlierQuarter ? i : kEarlierQuarter, quarter,
                         quarter < 0 ? days[i] : &quarters.blocks[quarter]))
            return false;
        quarters.count = quarter + 1;
    }
}

// --state prints the summary alone, --show adds the line detail and --stats
// the history after it. The detail follows the summary where its first line
// does; the history follows the detail after a blank line. A later report
// replaces an earlier one.
bool ParseInfoReport(Parser* p)
{
    ExportDocument* doc = p->doc;
    bool detailFollows = false;
    if (!Expect(p, "kelvorn: ADSL driver and PHY status", nullptr, nullptr) ||
        !ParseStateSummary(p, Renew(&doc->state), &detailFollows))
        return false;
    if (!detailFollows && !NextLineStartsWith(p, kPowerStatePrefix))
        return true;
    if (!ParseLineDetail(p, Renew(&doc->line)))
        return false;
    return !NextLineIsBlank(p) || ParseHistory(p, Renew(&doc->history));
}
