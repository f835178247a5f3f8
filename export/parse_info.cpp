// info: the state summary, the line detail and the error-second history, in
// the formats kelvorn prints them with.
#include <cstring>

#include "export/parser.h"

static const char kPowerStatePrefix[] = "Link Power State: ";
static const char kLabelled[] = "%-30s%-15s";
static const char kChannelNames[] = "fast\0interleaved\0";

// The rows of the showtime table in the order printed: the format, the
// label and the figures they fill. kelvorn prints some fields twice.
enum : uint8_t {
    ROW_PAIR = 1,
    ROW_SINGLE = 2,  // one value, kept in `down`
    ROW_REPEAT = 4,  // prints the fields of an earlier row again
    ROW_BLANK_AFTER = 8,
};

enum DetailFormat : uint8_t {
    INT_PAIR,
    TENTHS_PAIR,
    TEN_THOUSANDTHS_PAIR,
    INT_SINGLE,
    GDMT_TITLE,
    ADSL2_TITLE,
    COUNTERS_TITLE,
};

static const char kDetailFormats[] =
    "%-20s%-20d%-20d \0"
    "%-20s%-20.1f%-20.1f \0"
    "%-20s%-20.4f%-20.4f \0"
    "%-20s%-20d \0"
    "%-30sG.dmt framing\0"
    "%-30sADSL2 framing\0"
    "%-30sCounters\0";

struct DetailRow {
    uint8_t format;
    uint8_t flags;
    uint16_t field;  // of a DownUp in LineDetail
    char label[13];
};

#define LINE_FIELD(member) static_cast<uint16_t>(offsetof(LineDetail, member))

static const DetailRow kDetailRows[] = {
    {TENTHS_PAIR, ROW_PAIR, LINE_FIELD(snrMarginDb), "SNR (dB):"},
    {TENTHS_PAIR, ROW_PAIR, LINE_FIELD(attenuationDb), "Attn(dB):"},
    {TENTHS_PAIR, ROW_PAIR, LINE_FIELD(powerDbm), "Pwr(dBm):"},
    {INT_PAIR, ROW_PAIR, LINE_FIELD(maxRateKbps), "Max(Kbps):"},
    {INT_PAIR, ROW_PAIR, LINE_FIELD(rateKbps), "Rate (Kbps):"},
    {INT_PAIR, ROW_PAIR, LINE_FIELD(interleaveDepth), "Intl Depth :"},
    {GDMT_TITLE, 0, 0, ""},
    {INT_PAIR, ROW_PAIR, LINE_FIELD(framingR), "R:"},
    {TEN_THOUSANDTHS_PAIR, ROW_PAIR, LINE_FIELD(framingS), "S:"},
    {INT_PAIR, ROW_REPEAT, LINE_FIELD(interleaveDepth), "D:"},
    {ADSL2_TITLE, 0, 0, ""},
    {INT_PAIR, ROW_PAIR, LINE_FIELD(framingMsgc), "MSGc:"},
    {INT_PAIR, ROW_REPEAT, LINE_FIELD(framingR), "R:"},
    {TEN_THOUSANDTHS_PAIR, ROW_REPEAT, LINE_FIELD(framingS), "S:"},
    {INT_PAIR, ROW_REPEAT, LINE_FIELD(interleaveDepth), "D:"},
    {COUNTERS_TITLE, 0, 0, ""},
    {INT_PAIR, ROW_PAIR, LINE_FIELD(rsCodewords), "RS:"},
    {INT_PAIR, ROW_PAIR, LINE_FIELD(rsCorrected), "RSCorr:"},
    {INT_PAIR, ROW_PAIR, LINE_FIELD(rsUncorrectable), "RSUnCorr:"},
    {INT_PAIR, ROW_PAIR, LINE_FIELD(hecErrors), "HEC:"},
    {INT_PAIR, ROW_PAIR, LINE_FIELD(ocd), "OCD:"},
    {INT_PAIR, ROW_PAIR, LINE_FIELD(lcd), "LCD:"},
    {INT_PAIR, ROW_PAIR, LINE_FIELD(cells), "Total Cells:"},
    {INT_SINGLE, ROW_SINGLE, LINE_FIELD(droppedCells), "Drop Cells:"},
    {INT_PAIR, ROW_PAIR | ROW_BLANK_AFTER, LINE_FIELD(bitErrors), "Bit Errors:"},
    {INT_PAIR, ROW_PAIR, LINE_FIELD(erroredSeconds), "ES:"},
    {INT_PAIR, ROW_PAIR, LINE_FIELD(severelyErroredSeconds), "SES:"},
    {INT_PAIR, ROW_PAIR, LINE_FIELD(unavailableSeconds), "UAS:"},
    {INT_PAIR, ROW_PAIR, LINE_FIELD(crcErrors), "CRC:"},
    {INT_PAIR, ROW_PAIR, LINE_FIELD(fecErrors), "FEC:"},
};

// In the order kelvorn prints them.
const ErrorCounter kErrorCounterNames[kErrorCounters] = {
    {"SF=%d", "sf"},
    {"CRC = %d", "crc_errors"},
    {"LOS = %d", "los"},
    {"LOF = %d", "lof"},
    {"ES = %d", "errored_seconds"},
};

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
    if (!TakeLine(p, &line, "a status line"))
        return false;
    int status = Choose(p, WholeLine(line), "Status: Showtime\0Status: Idle\0Status: HandShake\0");
    if (status < 0 || !ExpectBlank(p))
        return false;
    state->status = ChoiceAt("showtime\0idle\0handshake\0", status);
    if (status != 0) {
        *detailFollows = status == 2 || NextLineIsBlank(p);
        return !*detailFollows || ExpectBlank(p);
    }
    if (!TakeLine(p, &line, "the channel line"))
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

static bool ParseDetailRows(Parser* p, LineDetail* line)
{
    for (const DetailRow& row : kDetailRows) {
        Capture values[kMaxCaptures];
        if (!Expect(p, ChoiceAt(kDetailFormats, row.format), row.label, values))
            return false;
        DownUp* field = reinterpret_cast<DownUp*>(reinterpret_cast<char*>(line) + row.field);
        DownUp read = {values[1].text, values[2].text};
        if (row.flags & ROW_REPEAT) {
            // The same field printed twice holds the same digits.
            if (!SameText(read.down, field->down) || !SameText(read.up, field->up))
                return FailRepeat(p);
        } else if (row.flags & ROW_SINGLE) {
            field->down = read.down;
        } else if (row.flags & ROW_PAIR) {
            *field = read;
        }
        if ((row.flags & ROW_BLANK_AFTER) && !Expect(p, "", nullptr, nullptr))
            return false;
    }
    return true;
}

// The lines between the power state and the table, each a label and a
// value; the channel line is "--" for a channel kelvorn has no name for.
static bool ParseShowtimeDetail(Parser* p, LineDetail* line)
{
    Capture texts[kMaxCaptures];
    if (!Expect(p, kLabelled, "Mode:", texts))
        return false;
    static const char kModes[] = "G.DMT\0G.lite\0ADSL2\0T1.413\0ADSL2+\0RE-ADSL2\0ADSL2 AnnexM\0ADSL2+ AnnexM\0";
    int mode = texts[1].text.size == 0 ? -1 : Choose(p, texts[1].text, kModes);
    if (mode < 0 && texts[1].text.size != 0)
        return false;
    line->mode = mode >= 0 ? ChoiceAt(kModes, mode) : nullptr;
    if (NextLineStartsWith(p, "--")) {
        if (!Expect(p, "--", nullptr, nullptr))
            return false;
    } else {
        int channel = Expect(p, kLabelled, "Channel:", texts) ? Choose(p, texts[1].text, "Fast\0Interleave\0") : -1;
        if (channel < 0)
            return false;
        line->channel = ChoiceAt(kChannelNames, channel);
    }
    if (!Expect(p, kLabelled, "Line Status:", texts))
        return false;
    line->lineStatus = texts[1].text;
    return Expect(p, kLabelled, "Training Status:", texts) && Choose(p, texts[1].text, "Showtime\0") == 0 &&
           Expect(p, "%-20sDown%-16sUp", "", nullptr) && ParseDetailRows(p, line);
}

static bool ParseLineDetail(Parser* p, LineDetail* line)
{
    Capture state[kMaxCaptures];
    if (!Expect(p, "Link Power State: %s", nullptr, state))
        return false;
    // A state without a name ends the line after the label.
    if (state[0].text.size != 0) {
        int power = Choose(p, state[0].text, " L0\0 L2\0 L3\0");
        if (power < 0)
            return false;
        line->powerState = ChoiceAt("L0\0L2\0L3\0", power);
    }
    line->showtime = NextLineStartsWith(p, "Mode:");
    return !line->showtime || ParseShowtimeDetail(p, line);
}

// A period's title, then its five counters.
static bool ParsePeriod(Parser* p, int period, ErrorBlock* block)
{
    const PeriodTitle& title = kPeriods[period];
    Capture values[kMaxCaptures];
    if (!Expect(p, title.format, nullptr, values) || (period == kEarlierQuarter && !Expect(p, "", nullptr, nullptr)))
        return false;
    block->elapsedSeconds = title.secondsPer[0] != 0 ? 0 : 900;
    for (int i = 0; i < 3 && title.secondsPer[i] != 0; ++i)
        block->elapsedSeconds += static_cast<double>(values[i].value) * title.secondsPer[i];
    for (int i = 0; i < kErrorCounters; ++i) {
        if (!Expect(p, kErrorCounterNames[i].format, nullptr, values))
            return false;
        block->counters[i] = values[0].text;
    }
    return true;
}

// The totals, the two days and the current 15 minutes, then the earlier
// 15-minute blocks: the one before, then each labelled with its place.
static bool ParseHistory(Parser* p, ErrorHistory* history)
{
    ErrorBlocks& quarters = history->intervals;
    ErrorBlock* fixed[] = {&history->total, &history->currentDay, &history->previousDay, &quarters.blocks[0]};
    if (!Expect(p, "", nullptr, nullptr))
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!ParsePeriod(p, i, fixed[i]))
            return false;
    }
    quarters.count = 1;
    if (NextLineStartsWith(p, "Previous 15 mins") && !ParsePeriod(p, 4, &quarters.blocks[quarters.count++]))
        return false;
    for (; quarters.count > 1 && NextLineStartsWith(p, "15 mins interval "); ++quarters.count) {
        Line line;
        Capture minutes[kMaxCaptures];
        int i = quarters.count;
        if (i == kMaxIntervals)
            return Fail(p, p->lineNumber + 1, "expected no more than %d 15-minute intervals", kMaxIntervals);
        if (PeekLine(p, &line) && MatchPattern(line.at, line.end, kPeriods[kEarlierQuarter].format, minutes) &&
            (minutes[0].value != 15 * i || minutes[1].value != 15 * i - 15))
            return Fail(p, line.number, "expected the interval [-%d mins to -%d mins]", 15 * i, 15 * i - 15);
        if (!ParsePeriod(p, kEarlierQuarter, &quarters.blocks[i]))
            return false;
    }
    return true;
}

// --state prints the summary alone, --show adds the line detail and --stats
// the history after it. The detail follows the summary where its first line
// does; the history follows the detail after a blank line. A later report
// replaces an earlier one.
bool ParseInfoReport(Parser* p)
{
    ExportDocument* doc = p->doc;
    memset(&doc->state, 0, sizeof doc->state);
    doc->state.present = true;
    bool detailFollows = false;
    if (!Expect(p, "kelvorn: ADSL driver and PHY status", nullptr, nullptr) ||
        !ParseStateSummary(p, &doc->state, &detailFollows))
        return false;
    if (!detailFollows && !NextLineStartsWith(p, kPowerStatePrefix))
        return true;
    memset(&doc->line, 0, sizeof doc->line);
    doc->line.present = true;
    if (!ParseLineDetail(p, &doc->line))
        return false;
    if (!NextLineIsBlank(p))
        return true;
    memset(&doc->history, 0, sizeof doc->history);
    doc->history.present = true;
    return ParseHistory(p, &doc->history);
}
