// delt: the test's status and its data-set dumps.
#include <cstring>

#include "export/read/parser.h"

#define STATE_TEXT(text, name) text "\0"
#define STATE_NAME(text, name) name "\0"
#define SUMMARY_FORMAT(id, name, request, recordSize, format, ...) format

static const char kStateTexts[] = DELT_STATES(STATE_TEXT);
static const char kStateNames[] = DELT_STATES(STATE_NAME);

// The line before the per-tone lines: the full dump prints the summary sets
// on one line; a set named alone fills one of its own.
static const char kFullSummary[] = DELT_DATA_SETS(SUMMARY_FORMAT, NO_TONE_SET);

// A line is known for a summary set's by the set's name it begins with.
static constexpr bool EveryFormatBeginsWithItsName()
{
    for (const SummarySet& set : kSummarySets) {
        for (int i = 0; set.name[i] != '\0'; ++i) {
            if (set.format[i] != set.name[i])
                return false;
        }
        if (set.figures < 1 || set.figures > 2)
            return false;
    }
    return true;
}
static_assert(EveryFormatBeginsWithItsName(),
              "a summary format begins with its set's name and holds one or two figures");

#define SUMMARY_FIGURES(id, name, request, recordSize, format, ...) +ConversionCount(format)
static_assert(0 DELT_DATA_SETS(SUMMARY_FIGURES, NO_TONE_SET) <= kMaxCaptures, "the full line is matched at once");

bool ParseDeltStatus(Parser* p)
{
    Capture line[kMaxCaptures];
    if (!Expect(p, "%s", nullptr, line))
        return false;
    int state = Choose(p, line[0].text, kStateTexts);
    if (state < 0)
        return false;
    p->doc->deltStatus = {true, ChoiceAt(kStateNames, state)};
    if (strcmp(ChoiceAt(kStateTexts, state), DELT_NOT_STARTED) != 0 || p->next == p->end)
        return true;
    // kelvorn writes a blank after this line's end, and what it prints next
    // follows on the same line.
    size_t blank = sizeof DELT_NOT_STARTED_BLANK - 1;
    if (static_cast<size_t>(p->end - p->next) < blank || memcmp(p->next, DELT_NOT_STARTED_BLANK, blank) != 0)
        return Fail(p, p->lineNumber + 1, "expected the blank that kelvorn writes after this line");
    p->next += blank;
    // A script that echoes the output adds a line end after the blank.
    if (p->end - p->next == 1 && *p->next == '\n')
        ++p->next;
    return true;
}

static bool FailToneValues(Parser* p, int line, const ToneSetKind& kind)
{
    return Fail(p, line, "expected integers from %d to %d, separated by commas", kind.min, kind.max);
}

static bool ParseToneLine(Parser* p, int set)
{
    const ToneSetKind& kind = kToneSetKinds[set];
    Line line;
    if (!TakeLine(p, &line, kind.label, nullptr))
        return false;
    size_t labelLength = strlen(kind.label);
    if (static_cast<size_t>(line.end - line.at) < labelLength || memcmp(line.at, kind.label, labelLength) != 0)
        return FailExpected(p, line.number, kind.label, nullptr, "");
    ToneSet* tones = Renew(&p->doc->delt.tones[set]);
    tones->valuesPerTone = kind.valuesPerTone;
    int count = 0;
    const char* at = line.at + labelLength;
    while (at != line.end) {
        if (count == kMaxTones * kind.valuesPerTone)
            return Fail(p, line.number, "expected no more than %d %s", kMaxTones, "tones");
        if (count > 0) {
            if (*at != ',')
                return FailToneValues(p, line.number, kind);
            ++at;
        }
        Capture value;
        at = MatchPattern(at, line.end, "%d", &value);
        if (at == nullptr || value.value < kind.min || value.value > kind.max)
            return FailToneValues(p, line.number, kind);
        tones->values[count] = value.value;
        ++count;
    }
    if (count % kind.valuesPerTone != 0)
        return Fail(p, line.number, "expected pairs of values");
    tones->toneCount = count / kind.valuesPerTone;
    return true;
}

// The figures of the summary set `set`, from `values` on; returns how many
// there were.
static int KeepSummaryFigures(DeltResults* delt, int set, const Capture* values)
{
    DownUp& figures = delt->*kSummarySets[set].member;
    figures.down = values[0].text;
    if (kSummarySets[set].figures == 2)
        figures.up = values[1].text;
    return kSummarySets[set].figures;
}

static bool ParseSummaryLine(Parser* p)
{
    Line line;
    if (!TakeLine(p, &line, kFullSummary, nullptr))
        return false;
    Capture values[kMaxCaptures];
    DeltResults* delt = &p->doc->delt;
    if (MatchPattern(line.at, line.end, kFullSummary, values) == line.end) {
        int first = 0;
        for (int set = 0; set < kSummarySetCount; ++set)
            first += KeepSummaryFigures(delt, set, &values[first]);
        for (int set = 0; set < kToneSetCount; ++set) {
            if (!ParseToneLine(p, set))
                return false;
        }
        return true;
    }
    for (int set = 0; set < kSummarySetCount; ++set) {
        if (MatchPattern(line.at, line.end, kSummarySets[set].format, values) == line.end) {
            KeepSummaryFigures(delt, set, values);
            return true;
        }
    }
    return Fail(p, line.number, "expected \"%.*s\" or one of its parts", LineLength(kFullSummary), kFullSummary);
}

// Also the last resort of the report loop: a line that begins no DELT data
// set begins no report at all.
bool ParseDeltDump(Parser* p)
{
    p->doc->delt.present = true;
    for (int set = 0; set < kToneSetCount; ++set) {
        if (NextLineStartsWith(p, kToneSetKinds[set].label))
            return ParseToneLine(p, set);
    }
    for (const SummarySet& set : kSummarySets) {
        if (NextLineStartsWith(p, set.name))
            return ParseSummaryLine(p);
    }
    return Fail(p, p->lineNumber + 1, "expected the first line of a kelvorn report%s", p->next == p->end ? kAtEnd : "");
}
