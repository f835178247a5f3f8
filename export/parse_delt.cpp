// delt: the test's status and its data-set dumps.
#include <cstring>

#include "export/parser.h"

#define STATE_TEXT(text, name) text "\0"
#define STATE_NAME(text, name) name "\0"
#define SUMMARY_FORMAT(id, name, request, recordSize, format, print, lineEndWhenAlone, exportName) format
#define SUMMARY_PART(id, name, request, recordSize, format, print, lineEndWhenAlone, exportName) format "\0"

static const char kStateTexts[] = DELT_STATES(STATE_TEXT);
static const char kStateNames[] = DELT_STATES(STATE_NAME);

// The line before the per-tone lines: the full dump prints the summary sets
// on one line; a set named alone fills one of its own.
static const char kFullSummary[] = DELT_DATA_SETS(SUMMARY_FORMAT, NO_TONE_SET);
static const char kSummaryParts[] = DELT_DATA_SETS(SUMMARY_PART, NO_TONE_SET);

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
    if (*p->next != DELT_NOT_STARTED_END[1])
        return Fail(p, p->lineNumber + 1, "expected the blank that kelvorn writes after this line");
    ++p->next;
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

// The figures of the summary sets in the order printed.
static void KeepSummaryFigures(DeltResults* delt, int first, const Capture* values, int count)
{
    TextSpan* figures[] = {&delt->actpsd.down, &delt->actpsd.up, &delt->actatp.down, &delt->actatp.up,
                           &delt->hlinScale};
    static_assert(sizeof figures / sizeof figures[0] <= kMaxCaptures, "the full line is matched at once");
    for (int i = 0; i < count; ++i)
        *figures[first + i] = values[i].text;
}

static bool ParseSummaryLine(Parser* p)
{
    Line line;
    if (!TakeLine(p, &line, kFullSummary, nullptr))
        return false;
    Capture values[kMaxCaptures];
    DeltResults* delt = &p->doc->delt;
    if (MatchPattern(line.at, line.end, kFullSummary, values) == line.end) {
        KeepSummaryFigures(delt, 0, values, ConversionsIn(kFullSummary));
        for (int set = 0; set < kToneSetCount; ++set) {
            if (!ParseToneLine(p, set))
                return false;
        }
        return true;
    }
    // Each part holds the figures after those of the parts before it.
    int first = 0;
    for (const char* part = kSummaryParts; *part != '\0'; part = ChoiceAt(part, 1)) {
        if (MatchPattern(line.at, line.end, part, values) == line.end) {
            KeepSummaryFigures(delt, first, values, ConversionsIn(part));
            return true;
        }
        first += ConversionsIn(part);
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
    if (NextLineStartsWith(p, "ACT") || NextLineStartsWith(p, "HLINSC"))
        return ParseSummaryLine(p);
    return Fail(p, p->lineNumber + 1, "expected the first line of a kelvorn report%s", p->next == p->end ? kAtEnd : "");
}
