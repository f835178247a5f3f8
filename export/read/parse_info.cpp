// info: the state summary, the line detail and the error-second history,
// read with the formats and rows kelvorn prints them with.
#include <cstdio>
#include <cstring>

#include "export/read/parser.h"

#define STATUS_WORD(word, name) word "\0"
#define STATUS_NAME(word, name) name "\0"
#define CHANNEL_NAME(kind, name, streamRates, exportName) name "\0"
#define CHANNEL_EXPORT_NAME(kind, name, streamRates, exportName) exportName "\0"
#define CHANNEL_LINE(kind, name, streamRates, exportName) STATE_CHANNEL_LABEL name "\0"
#define CHANNEL_STREAM_RATES(kind, name, streamRates, exportName) streamRates "\0"
#define POWER_STATE_TEXT(value, text, name) text "\0"
#define POWER_STATE_NAME(value, text, name) name "\0"
#define MODE_NAME(value, name) name "\0"

static const char kStatusWords[] = STATE_STATUSES(STATUS_WORD);
static const char kStatusNames[] = STATE_STATUSES(STATUS_NAME);
static const char kChannelNames[] = CHANNELS(CHANNEL_NAME);
static const char kChannelExportNames[] = CHANNELS(CHANNEL_EXPORT_NAME);
// What the summary prints where the channel stands: "--" for a kind of no name.
static const char kChannelLines[] = NO_CHANNEL "\0" CHANNELS(CHANNEL_LINE);
static const char kStreamRates[] = CHANNELS(CHANNEL_STREAM_RATES);
static const char kPowerStateTexts[] = LINE_POWER_STATES(POWER_STATE_TEXT);
static const char kPowerStateNames[] = LINE_POWER_STATES(POWER_STATE_NAME);
// Whatever the option, any mode name kelvorn knows is read.
static const char kModeNames[] = LINE_MODES(MODE_NAME) LINE_MODES_SHOW_ONLY(MODE_NAME);

static const char kLabelledName[] = LINE_LABEL_FORMAT LINE_NAME_FORMAT;

// The rows of the showtime table, as LINE_DETAIL_ROWS gives them.
enum TableRowKind : uint8_t {
    TABLE_PAIR,
    TABLE_SINGLE,
    TABLE_AGAIN,  // the figure of an earlier row again
    TABLE_TITLE,
};

struct TableRow {
    const char* label;
    const char* format;
    TableRowKind kind;
    LineFigure figure;  // kLineFigureCount for a title
};

#define TABLE_PAIR_ROW(label, format, down, up, type, name) {label, format, TABLE_PAIR, LINE_FIGURE_##name},
#define TABLE_SINGLE_ROW(label, format, offset, type, name) {label, format, TABLE_SINGLE, LINE_FIGURE_##name},
#define TABLE_AGAIN_ROW(label, format, down, up, type, name) {label, format, TABLE_AGAIN, LINE_FIGURE_##name},
// A title is printed with an empty label.
#define TABLE_TITLE_ROW(format) {"", format, TABLE_TITLE, kLineFigureCount},

static const TableRow kTableRows[] = {
    LINE_DETAIL_ROWS(TABLE_PAIR_ROW, TABLE_SINGLE_ROW, TABLE_AGAIN_ROW, TABLE_TITLE_ROW)};

// The title of a period: its numbers times `secondsPer` give the span of the
// period so far; a title without numbers stands for a whole 15 minutes.
struct PeriodTitle {
    const char* format;
    const char* start;  // null where the period is always there
    int16_t secondsPer[3];  // at most 3600, an hour
};

#define DAY_PERIOD_TITLE(title, block, name, hours, minutes, seconds) {title, nullptr, {hours, minutes, seconds}},
#define QUARTER_TITLE(title, start, first, second, third) {title, start, {first, second, third}},

static const PeriodTitle kDayTitles[] = {ERR_DAY_PERIODS(DAY_PERIOD_TITLE)};
static const PeriodTitle kQuarterTitles[] = {ERR_QUARTERS(QUARTER_TITLE)};

enum QuarterTitle {
    LATEST_QUARTER,
    PREVIOUS_QUARTER,
    EARLIER_QUARTER,  // each labelled with its place
};

static_assert(sizeof kDayTitles / sizeof kDayTitles[0] == kDayPeriodCount, "a title for each day period");
static_assert(sizeof kQuarterTitles / sizeof kQuarterTitles[0] == EARLIER_QUARTER + 1, "three quarter titles");

// The length of each interval of the history; a title without numbers
// stands for a whole one.
const int kQuarterMinutes = 15;

#define BLOCK_FORMAT(format, offset, type, name) format

// The counters of a period, in the order kelvorn prints them.
static const char kBlockFormat[] = ERR_COUNTERS(BLOCK_FORMAT);

// The channel and the rates of a summary in showtime.
static bool ParseChannel(Parser* p, StateSummary* state)
{
    Line line;
    if (!TakeLine(p, &line, STATE_CHANNEL_LABEL "%s", nullptr))
        return false;
    int channel = Choose(p, WholeLine(line), kChannelLines);
    if (channel < 0)
        return false;
    // A kind of no name prints no rates.
    if (channel == 0)
        return true;
    state->channel = ChoiceAt(kChannelExportNames, channel - 1);
    Capture rates[kMaxCaptures], again[kMaxCaptures];
    if (!Expect(p, STATE_RATES, nullptr, rates) || !Expect(p, ChoiceAt(kStreamRates, channel - 1), nullptr, again))
        return false;
    if (!SameText(again[0].text, rates[0].text) || !SameText(again[1].text, rates[1].text))
        return FailRepeat(p);
    state->rateKbps = {rates[1].text, rates[0].text};
    return true;
}

// Sets `detailFollows` where the summary's blank lines say that a line
// detail must follow: idle ends with one blank line under --state and with
// two under --show and --stats, and only --show says HandShake.
static bool ParseStateSummary(Parser* p, StateSummary* state, bool* detailFollows)
{
    Capture word[kMaxCaptures];
    if (!Expect(p, STATE_STATUS_LABEL "%s", nullptr, word))
        return false;
    int status = Choose(p, word[0].text, kStatusWords);
    if (status < 0 || !ExpectBlank(p))
        return false;
    state->status = ChoiceAt(kStatusNames, status);
    const char* statusWord = ChoiceAt(kStatusWords, status);
    if (strcmp(statusWord, STATE_SHOWTIME) == 0)
        return ParseChannel(p, state);
    *detailFollows = strcmp(statusWord, STATE_HANDSHAKE) == 0 || NextLineIsBlank(p);
    if (!*detailFollows)
        return true;
    return ExpectBlank(p);
}

// A line of `format` whose last text is one of `texts`, kept as the name at
// the same place in `names`. kelvorn leaves out a name it does not know
// where `optional`; then the name is null.
static bool ParseName(Parser* p, const char* format, const char* label, const char* texts, const char* names,
                      bool optional, const char** name)
{
    Capture values[kMaxCaptures] = {};
    if (!Expect(p, format, label, values))
        return false;
    int last = 0;
    if (label != nullptr)
        last = 1;
    const TextSpan& text = values[last].text;
    if (optional && text.size == 0) {
        *name = nullptr;
        return true;
    }
    int index = Choose(p, text, texts);
    if (index < 0)
        return false;
    *name = ChoiceAt(names, index);
    return true;
}

// The lines of showtime before the table.
static bool ParseShowtimeHead(Parser* p, LineDetail* line)
{
    if (!ParseName(p, kLabelledName, LINE_MODE_LABEL, kModeNames, kModeNames, true, &line->mode))
        return false;
    if (NextLineStartsWith(p, NO_CHANNEL)) {
        if (!Expect(p, NO_CHANNEL, nullptr, nullptr))
            return false;
    } else if (!ParseName(p, kLabelledName, LINE_CHANNEL_LABEL, kChannelNames, kChannelExportNames, false,
                          &line->channel)) {
        return false;
    }
    // kelvorn bounds the line status by its field with a precision; read
    // back, it is a text column like a name's.
    Capture values[kMaxCaptures];
    if (!Expect(p, kLabelledName, LINE_STATUS_LABEL, values))
        return false;
    line->lineStatus = values[1].text;
    // The training status is always the same word in showtime: checked, not kept.
    const char* training = nullptr;
    if (!ParseName(p, kLabelledName, LINE_TRAINING_LABEL, LINE_TRAINING_SHOWTIME "\0", LINE_TRAINING_SHOWTIME "\0",
                   false, &training))
        return false;
    // Printed with an empty label, as the titles are.
    return Expect(p, LINE_TABLE_HEADER, "", nullptr);
}

static bool ParseTableRow(Parser* p, LineDetail* line, const TableRow& row)
{
    // Rows of one value leave the last capture unset.
    Capture values[kMaxCaptures] = {};
    if (!ExpectPrinted(p, row.format, row.label, values))
        return false;
    DownUp read = {values[1].text, values[2].text};
    switch (row.kind) {
    case TABLE_PAIR:
        line->figures[row.figure] = read;
        break;
    case TABLE_SINGLE:
        line->figures[row.figure].down = read.down;
        break;
    case TABLE_AGAIN: {
        // The same field printed twice holds the same digits.
        const DownUp& first = line->figures[row.figure];
        if (!SameText(read.down, first.down) || !SameText(read.up, first.up))
            return FailRepeat(p);
        break;
    }
    case TABLE_TITLE:
        break;
    }
    return true;
}

// Outside showtime the detail is its power state line alone.
static bool ParseLineDetail(Parser* p, LineDetail* line)
{
    // kelvorn writes the power state after a blank: "Link Power State:  L0".
    if (!ParseName(p, LINE_POWER_STATE_LABEL "%s", nullptr, kPowerStateTexts, kPowerStateNames, true,
                   &line->powerState))
        return false;
    line->showtime = NextLineStartsWith(p, LINE_MODE_LABEL);
    if (!line->showtime)
        return true;
    if (!ParseShowtimeHead(p, line))
        return false;
    for (const TableRow& row : kTableRows) {
        if (!ParseTableRow(p, line, row))
            return false;
    }
    return true;
}

// A period's span in seconds from its title's numbers, as a figure of `block`.
static void SetElapsed(ErrorBlock* block, const PeriodTitle& title, const Capture* values)
{
    // Whole numbers, written as such: no float, and so no C library's rounding.
    long long seconds = kQuarterMinutes * 60;
    if (title.secondsPer[0] != 0)
        seconds = 0;
    for (int i = 0; i < 3 && title.secondsPer[i] != 0; ++i)
        seconds += static_cast<long long>(values[i].value) * title.secondsPer[i];
    int length = snprintf(block->elapsedSeconds, sizeof block->elapsedSeconds, "%lld", seconds);
    block->figures[0] = {block->elapsedSeconds, static_cast<size_t>(length)};
}

// A period's title, then its counters. The earlier 15-minute blocks are
// labelled with their place, `place` periods back (0 for a period whose
// title names no place); the place is checked before the blank line that
// follows the title.
static bool ParsePeriod(Parser* p, const PeriodTitle& title, int place, ErrorBlock* block)
{
    Capture values[kMaxCaptures];
    if (place > 0) {
        int from = kQuarterMinutes * place;
        int to = from - kQuarterMinutes;
        if (!Expect(p, title.format, nullptr, values))
            return false;
        if (values[0].value != from || values[1].value != to)
            return Fail(p, p->lineNumber, "expected the interval [-%d mins to -%d mins]", from, to);
        if (!ExpectPrinted(p, NextFormatLine(title.format), nullptr, nullptr))
            return false;
    } else if (!ExpectPrinted(p, title.format, nullptr, values)) {
        return false;
    }
    SetElapsed(block, title, values);
    if (!ExpectPrinted(p, kBlockFormat, nullptr, values))
        return false;
    for (int i = 0; i < kErrorCounters; ++i)
        block->figures[1 + i] = values[i].text;
    return true;
}

// The day periods, each always there, then the current 15 minutes and the
// earlier 15-minute blocks that the driver holds: the one before, then each
// labelled with its place.
static bool ParseHistory(Parser* p, ErrorHistory* history)
{
    for (int day = 0; day < kDayPeriodCount; ++day) {
        if (!ParsePeriod(p, kDayTitles[day], 0, &history->days[day]))
            return false;
    }
    ErrorBlocks& quarters = history->intervals;
    for (int quarter = 0;; ++quarter) {
        // The current and the previous period have titles of their own; each
        // earlier one shares a title labelled with its place.
        const PeriodTitle* title = &kQuarterTitles[EARLIER_QUARTER];
        int place = quarter;
        if (quarter < EARLIER_QUARTER) {
            title = &kQuarterTitles[quarter];
            place = 0;
        }
        if (quarter > 0 && !NextLineStartsWith(p, title->start))
            return true;
        if (quarter == kMaxIntervals)
            return Fail(p, p->lineNumber + 1, "expected no more than %d %s", kMaxIntervals, "15-minute intervals");
        if (!ParsePeriod(p, *title, place, &quarters.blocks[quarter]))
            return false;
        quarters.count = quarter + 1;
    }
}

// --state prints the summary alone, --show adds the line detail and --stats
// the history after it. The detail follows the summary where its first line
// does; the history follows the detail after a blank line. Each record read
// replaces the one an earlier report left; a record this report does not
// print stays as the earlier one read it.
bool ParseInfoReport(Parser* p)
{
    ExportDocument* doc = p->doc;
    bool detailFollows = false;
    if (!Expect(p, STATE_SUMMARY_TITLE, nullptr, nullptr))
        return false;
    if (!ParseStateSummary(p, Renew(&doc->state), &detailFollows))
        return false;
    if (!detailFollows && !NextLineStartsWith(p, LINE_POWER_STATE_LABEL))
        return true;
    if (!ParseLineDetail(p, Renew(&doc->line)))
        return false;
    if (!NextLineIsBlank(p))
        return true;
    return ParseHistory(p, Renew(&doc->history));
}
