// info: the state summary, the line detail and the error-second history, in
// the formats kelvorn prints them with.
#include <cstring>

#include "export/parser.h"

const char* const kStatusNames[] = {"idle", "handshake", "showtime"};
const char* const kChannelNames[] = {nullptr, "fast", "interleaved"};

static const char kSummaryHeader[] = "kelvorn: ADSL driver and PHY status";
static const char kPowerStatePrefix[] = "Link Power State: ";

// The status lines, and how many blank lines follow each. --state ends its
// idle line with one, --show and --stats with two; only --show says
// HandShake, so a line detail must follow the idle line with two.
static const struct {
    const char* line;
    uint8_t status;
} kStatusLines[] = {
    {"Status: Showtime", STATUS_SHOWTIME},
    {"Status: Idle", STATUS_IDLE},
    {"Status: HandShake", STATUS_HANDSHAKE},
};

static const struct {
    const char* line;
    const char* streamRates;
    uint8_t channel;
} kSummaryChannels[] = {
    {"channel:Fast", "UpFaststream rate = %d Kbps, DownFaststream rate = %d Kbps", CHANNEL_FAST},
    {"channel:Interleave", "UpInterleavestream rate = %d Kbps, DownInterleavestream rate = %d Kbps",
     CHANNEL_INTERLEAVED},
};

static const char* const kPowerStates[] = {" L0", " L2", " L3", nullptr};
static const char* const kModeNames[] = {
    "G.DMT", "G.lite", "ADSL2", "T1.413", "ADSL2+", "RE-ADSL2", "ADSL2 AnnexM", "ADSL2+ AnnexM", nullptr,
};
// Indexed by ChannelKind.
static const char* const kDetailChannels[] = {"", "Fast", "Interleave", nullptr};

#define LINE_FIELD(member) static_cast<uint16_t>(offsetof(LineDetail, member))

static const char kIntPair[] = "%-20s%-20d%-20d ";
static const char kTenthsPair[] = "%-20s%-20.1f%-20.1f ";
static const char kTenThousandthsPair[] = "%-20s%-20.4f%-20.4f ";
static const char kIntSingle[] = "%-20s%-20d ";
static const uint8_t kCounterPair = ROW_PAIR | ROW_COUNTER;

const DetailRow kDetailRows[] = {
    {kTenthsPair, "SNR (dB):", LINE_FIELD(snrMarginDb), ROW_PAIR, 1, "snr_margin_db", "SNR margin in dB."},
    {kTenthsPair, "Attn(dB):", LINE_FIELD(attenuationDb), ROW_PAIR, 1, "attenuation_db", "Attenuation in dB."},
    {kTenthsPair, "Pwr(dBm):", LINE_FIELD(powerDbm), ROW_PAIR, 1, "power_dbm", "Power in dBm."},
    {kIntPair, "Max(Kbps):", LINE_FIELD(maxRateKbps), ROW_PAIR, 0, "max_rate_kbps", "Maximum rate in Kbps."},
    {kIntPair, "Rate (Kbps):", LINE_FIELD(rateKbps), ROW_PAIR, 0, "rate_kbps", "Rate in Kbps."},
    {kIntPair, "Intl Depth :", LINE_FIELD(interleaveDepth), ROW_PAIR, 0, "interleave_depth",
     "Interleave depth (framing parameter D)."},
    {"%-30sG.dmt framing", "", 0, 0, 0, nullptr, nullptr},
    {kIntPair, "R:", LINE_FIELD(framingR), ROW_PAIR, 0, "framing_r", "Framing parameter R."},
    {kTenThousandthsPair, "S:", LINE_FIELD(framingS), ROW_PAIR, 4, "framing_symbols_per_codeword", "Framing parameter S, symbols per codeword."},
    {kIntPair, "D:", LINE_FIELD(interleaveDepth), ROW_PAIR | ROW_REPEAT, 0, nullptr, nullptr},
    {"%-30sADSL2 framing", "", 0, 0, 0, nullptr, nullptr},
    {kIntPair, "MSGc:", LINE_FIELD(framingMsgc), ROW_PAIR, 0, "framing_msgc", "Framing parameter MSGc."},
    {kIntPair, "R:", LINE_FIELD(framingR), ROW_PAIR | ROW_REPEAT, 0, nullptr, nullptr},
    {kTenThousandthsPair, "S:", LINE_FIELD(framingS), ROW_PAIR | ROW_REPEAT, 4, nullptr, nullptr},
    {kIntPair, "D:", LINE_FIELD(interleaveDepth), ROW_PAIR | ROW_REPEAT, 0, nullptr, nullptr},
    {"%-30sCounters", "", 0, 0, 0, nullptr, nullptr},
    {kIntPair, "RS:", LINE_FIELD(rsCodewords), kCounterPair, 0, "rs_codewords", "Reed-Solomon codewords."},
    {kIntPair, "RSCorr:", LINE_FIELD(rsCorrected), kCounterPair, 0, "rs_corrected_codewords",
     "Corrected Reed-Solomon codewords."},
    {kIntPair, "RSUnCorr:", LINE_FIELD(rsUncorrectable), kCounterPair, 0, "rs_uncorrectable_codewords",
     "Uncorrectable Reed-Solomon codewords."},
    {kIntPair, "HEC:", LINE_FIELD(hecErrors), kCounterPair, 0, "hec_errors", "HEC errors."},
    {kIntPair, "OCD:", LINE_FIELD(ocd), kCounterPair, 0, "ocd", "OCD count."},
    {kIntPair, "LCD:", LINE_FIELD(lcd), kCounterPair, 0, "lcd", "LCD count."},
    {kIntPair, "Total Cells:", LINE_FIELD(cells), kCounterPair, 0, "cells", "Total cells."},
    {kIntSingle, "Drop Cells:", LINE_FIELD(droppedCells), ROW_SINGLE | ROW_COUNTER, 0, "dropped_cells",
     "Dropped cells."},
    {kIntPair, "Bit Errors:", LINE_FIELD(bitErrors), kCounterPair | ROW_BLANK_AFTER, 0, "bit_errors", "Bit errors."},
    {kIntPair, "ES:", LINE_FIELD(erroredSeconds), kCounterPair, 0, "errored_seconds", "Errored seconds."},
    {kIntPair, "SES:", LINE_FIELD(severelyErroredSeconds), kCounterPair, 0, "severely_errored_seconds",
     "Severely errored seconds."},
    {kIntPair, "UAS:", LINE_FIELD(unavailableSeconds), kCounterPair, 0, "unavailable_seconds",
     "Unavailable seconds."},
    {kIntPair, "CRC:", LINE_FIELD(crcErrors), kCounterPair, 0, "crc_errors", "CRC errors."},
    {kIntPair, "FEC:", LINE_FIELD(fecErrors), kCounterPair, 0, "fec_errors", "FEC errors."},
};
const int kDetailRowCount = sizeof kDetailRows / sizeof kDetailRows[0];

// In the order kelvorn prints them.
const ErrorCounter kErrorCounterNames[kErrorCounters] = {
    {"SF=%d", "sf", "SF count."},
    {"CRC = %d", "crc_errors", "CRC errors."},
    {"LOS = %d", "los", "LOS count."},
    {"LOF = %d", "lof", "LOF count."},
    {"ES = %d", "errored_seconds", "Errored seconds."},
};

// The title of a period; its values times `secondsPer` give the period's
// length.
struct PeriodTitle {
    const char* format;
    int32_t secondsPer[3];
};

static const PeriodTitle kTotalTime = {"Total time = %d hours %d mins %d secs", {3600, 60, 1}};
static const PeriodTitle kLatestDay = {"Latest 1 day time = %d hours %d mins %d secs", {3600, 60, 1}};
static const PeriodTitle kPreviousDay = {"Previous 1 day time = %d hours 0 mins 0 secs", {3600, 0, 0}};
static const PeriodTitle kLatestQuarter = {"Latest 15 mins time = %d mins %d secs", {60, 1, 0}};
static const char kPreviousQuarter[] = "Previous 15 mins time = 15 mins 0 sec";
static const char kEarlierQuarter[] = "15 mins interval [-%d mins to -%d mins] time = 15 mins 0 sec";
static const int kQuarterSeconds = 900;

static bool ParseChannelRates(Parser* p, StateSummary* state, int channel)
{
    Capture rates[kMaxCaptures], again[kMaxCaptures];
    if (!Expect(p, "Upstream rate = %d Kbps, Downstream rate = %d Kbps", nullptr, rates) ||
        !Expect(p, kSummaryChannels[channel].streamRates, nullptr, again))
        return false;
    if (again[0].number != rates[0].number || again[1].number != rates[1].number)
        return Fail(p, p->lineNumber, "expected the rates of the line before");
    state->channel = kSummaryChannels[channel].channel;
    state->rateKbps.up = rates[0].number;
    state->rateKbps.down = rates[1].number;
    return true;
}

// Sets `detailFollows` where the summary's blank lines say so.
static bool ParseStateSummary(Parser* p, StateSummary* state, bool* detailFollows)
{
    memset(state, 0, sizeof *state);
    state->present = true;
    Line line;
    if (!TakeLine(p, &line, "a \"Status: \" line"))
        return false;
    int which = 0;
    while (which < 3 && !TextIs(WholeLine(line), kStatusLines[which].line))
        ++which;
    if (which == 3)
        return Fail(p, line.number, "expected \"Status: Showtime\", \"Status: Idle\" or \"Status: HandShake\"");
    state->status = kStatusLines[which].status;
    if (!ExpectBlank(p))
        return false;
    *detailFollows = state->status == STATUS_HANDSHAKE;
    if (state->status != STATUS_SHOWTIME) {
        if (*detailFollows || NextLineIsBlank(p)) {
            *detailFollows = true;
            return ExpectBlank(p);
        }
        return true;
    }
    if (!TakeLine(p, &line, "the channel line"))
        return false;
    if (TextIs(WholeLine(line), "--"))
        return true;
    for (int channel = 0; channel < 2; ++channel) {
        if (TextIs(WholeLine(line), kSummaryChannels[channel].line))
            return ParseChannelRates(p, state, channel);
    }
    return Fail(p, line.number, "expected \"channel:Fast\", \"channel:Interleave\" or \"--\"");
}

static bool ParseDetailRow(Parser* p, LineDetail* line, const DetailRow& row)
{
    Capture values[kMaxCaptures];
    if (!Expect(p, row.format, row.label, values))
        return false;
    if (row.flags & (ROW_PAIR | ROW_SINGLE)) {
        DownUp read = {values[1].number, (row.flags & ROW_PAIR) ? values[2].number : 0};
        DownUp* field = reinterpret_cast<DownUp*>(reinterpret_cast<char*>(line) + row.field);
        if ((row.flags & ROW_REPEAT) && memcmp(field, &read, sizeof read) != 0)
            return Fail(p, p->lineNumber, "expected the values of the earlier \"%s\" row", row.label);
        *field = read;
    }
    return !(row.flags & ROW_BLANK_AFTER) || Expect(p, "", nullptr, nullptr);
}

static bool ParseShowtimeDetail(Parser* p, LineDetail* line)
{
    Capture texts[kMaxCaptures];
    if (!Expect(p, "%-30s%-15s", "Mode:", texts))
        return false;
    int mode = FindText(texts[1], kModeNames);
    if (mode < 0 && texts[1].size != 0)
        return Fail(p, p->lineNumber, "expected a mode name after \"Mode:\"");
    line->mode = mode >= 0 ? kModeNames[mode] : nullptr;

    if (!NextLineStartsWith(p, "--")) {
        if (!Expect(p, "%-30s%-15s", "Channel:", texts))
            return false;
        int channel = FindText(texts[1], kDetailChannels);
        if (channel <= 0)
            return Fail(p, p->lineNumber, "expected \"Fast\" or \"Interleave\" after \"Channel:\"");
        line->channel = static_cast<uint8_t>(channel);
    } else if (!Expect(p, "--", nullptr, nullptr)) {
        return false;
    }

    if (!Expect(p, "%-30s%-15s", "Line Status:", texts))
        return false;
    line->lineStatus = {texts[1].text, texts[1].size};
    if (!Expect(p, "%-30s%-15s", "Training Status:", texts))
        return false;
    if (!TextIs(texts[1], "Showtime"))
        return Fail(p, p->lineNumber, "expected \"Showtime\" after \"Training Status:\"");
    if (!Expect(p, "%-20sDown%-16sUp", "", texts))
        return false;
    for (int i = 0; i < kDetailRowCount; ++i) {
        if (!ParseDetailRow(p, line, kDetailRows[i]))
            return false;
    }
    return true;
}

static bool ParseLineDetail(Parser* p, LineDetail* line)
{
    memset(line, 0, sizeof *line);
    line->present = true;
    Capture state[kMaxCaptures];
    if (!Expect(p, "Link Power State: %s", nullptr, state))
        return false;
    int power = FindText(state[0], kPowerStates);
    if (power < 0 && state[0].size != 0)
        return Fail(p, p->lineNumber, "expected \" L0\", \" L2\", \" L3\" or nothing after \"%s\"", kPowerStatePrefix);
    line->powerState = power >= 0 ? kPowerStates[power] + 1 : nullptr;
    line->showtime = NextLineStartsWith(p, "Mode:");
    return !line->showtime || ParseShowtimeDetail(p, line);
}

static bool ParseErrorBlock(Parser* p, ErrorBlock* block)
{
    for (int i = 0; i < kErrorCounters; ++i) {
        Capture value[kMaxCaptures];
        if (!Expect(p, kErrorCounterNames[i].format, nullptr, value))
            return false;
        block->counters[i] = value[0].number;
    }
    return true;
}

static bool ParsePeriod(Parser* p, const PeriodTitle& title, ErrorBlock* block)
{
    Capture values[kMaxCaptures];
    if (!Expect(p, title.format, nullptr, values))
        return false;
    block->elapsedSeconds = 0;
    for (int i = 0; i < 3 && title.secondsPer[i] != 0; ++i)
        block->elapsedSeconds += values[i].number * title.secondsPer[i];
    return ParseErrorBlock(p, block);
}

// The 15-minute blocks after the current one: the one before it, then the
// earlier ones, each labelled with its place.
static bool ParseEarlierQuarters(Parser* p, ErrorHistory* history)
{
    if (!NextLineStartsWith(p, "Previous 15 mins"))
        return true;
    if (!Expect(p, kPreviousQuarter, nullptr, nullptr))
        return false;
    history->intervals[1].elapsedSeconds = kQuarterSeconds;
    history->intervalCount = 2;
    if (!ParseErrorBlock(p, &history->intervals[1]))
        return false;
    for (int i = 2; NextLineStartsWith(p, "15 mins interval "); ++i) {
        if (i == kMaxIntervals)
            return Fail(p, p->lineNumber + 1, "expected no more than %d 15-minute intervals", kMaxIntervals);
        Capture minutes[kMaxCaptures];
        if (!Expect(p, kEarlierQuarter, nullptr, minutes))
            return false;
        if (minutes[0].number != 15 * i || minutes[1].number != 15 * i - 15)
            return Fail(p, p->lineNumber, "expected the interval from -%d to -%d mins", 15 * i, 15 * i - 15);
        history->intervals[i].elapsedSeconds = kQuarterSeconds;
        if (!Expect(p, "", nullptr, nullptr) || !ParseErrorBlock(p, &history->intervals[i]))
            return false;
        history->intervalCount = i + 1;
    }
    return true;
}

static bool ParseHistory(Parser* p, ErrorHistory* history)
{
    memset(history, 0, sizeof *history);
    history->present = true;
    history->intervalCount = 1;
    return Expect(p, "", nullptr, nullptr) && ParsePeriod(p, kTotalTime, &history->total) &&
           ParsePeriod(p, kLatestDay, &history->currentDay) && ParsePeriod(p, kPreviousDay, &history->previousDay) &&
           ParsePeriod(p, kLatestQuarter, &history->intervals[0]) && ParseEarlierQuarters(p, history);
}

// --state prints the summary alone, --show adds the line detail and --stats
// the history after it. A detail follows the summary where its first line
// does; the history follows the detail after a blank line.
bool ParseInfoReport(Parser* p)
{
    bool detailFollows = false;
    if (!Expect(p, kSummaryHeader, nullptr, nullptr) || !ParseStateSummary(p, &p->doc->state, &detailFollows))
        return false;
    if (!detailFollows && !NextLineStartsWith(p, kPowerStatePrefix))
        return true;
    if (!ParseLineDetail(p, &p->doc->line))
        return false;
    return !NextLineIsBlank(p) || ParseHistory(p, &p->doc->history);
}
