// delt: the test's status and its data-set dumps.
#include <cstring>

#include "export/parser.h"

const ToneSetKind kToneSetKinds[kToneSetCount] = {
    {"HLINpsds=", "HLIN magnitude", 2, INT32_MIN, INT32_MAX},
    {"QLNpsds=", "QLN (dBm/Hz)", 1, INT32_MIN, INT32_MAX},
    {"SNRpsds=", "SNR (dB)", 1, INT32_MIN, INT32_MAX},
    {"BITSpsds=", "Bits", 1, -128, 127},
    {"GAINSpsds=", "Gains", 1, 0, 65535},
};

// The line before the per-tone lines: the full dump prints the three texts
// on one line; a text named alone fills one of its own.
static const char kSummaryLines[] =
    "ACTPSDds=%d,ACTPSDus=%d,ACTATPds=%d,ACTATPus=%d,HLINSCds=%d\0"
    "ACTPSDds=%d,ACTPSDus=%d,\0"
    "ACTATPds=%d,ACTATPus=%d,\0"
    "HLINSCds=%d\0";
// Of each line: the first of the five figures it holds, and how many.
static const uint8_t kSummaryFigures[][2] = {{0, 5}, {0, 2}, {2, 2}, {4, 1}};

bool ParseDeltStatus(Parser* p)
{
    Capture line[kMaxCaptures];
    int state = Expect(p, "%s", nullptr, line)
                    ? Choose(p, line[0].text,
                             "DELT: Running.\0DELT: Completed.\0ERROR!You must starting DELT test first.\0")
                    : -1;
    if (state < 0)
        return false;
    p->doc->deltStatus = {true, ChoiceAt("running\0completed\0not_started\0", state)};
    if (state != 2 || p->next == p->end)
        return true;
    // kelvorn writes a blank after this line's end, and what it prints next
    // follows on the same line.
    if (*p->next++ != ' ')
        return Fail(p, p->lineNumber + 1, "expected the blank that kelvorn writes after this line");
    // A script that echoes the output adds a line end after the blank.
    p->next += p->end - p->next == 1 && *p->next == '\n';
    return true;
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
    for (const char* at = line.at + labelLength; at != line.end;) {
        Capture value;
        if (count == kMaxTones * kind.valuesPerTone)
            return Fail(p, line.number, "expected no more than %d %s", kMaxTones, "tones");
        at = count == 0 || *at++ == ',' ? MatchPattern(at, line.end, "%d", &value) : nullptr;
        if (at == nullptr || value.value < kind.min || value.value > kind.max)
            return Fail(p, line.number, "expected integers from %d to %d, separated by commas", kind.min, kind.max);
        tones->values[count++] = value.value;
    }
    if (count % kind.valuesPerTone != 0)
        return Fail(p, line.number, "expected pairs of values");
    tones->toneCount = count / kind.valuesPerTone;
    return true;
}

static bool ParseSummaryLine(Parser* p)
{
    Line line;
    if (!TakeLine(p, &line, kSummaryLines, nullptr))
        return false;
    Capture values[kMaxCaptures];
    int form = 0;
    while (form < 4 && MatchPattern(line.at, line.end, ChoiceAt(kSummaryLines, form), values) != line.end)
        ++form;
    if (form == 4)
        return Fail(p, line.number, "expected \"%s\" or one of its parts", kSummaryLines);
    DeltResults* delt = &p->doc->delt;
    TextSpan* figures[] = {&delt->actpsd.down, &delt->actpsd.up, &delt->actatp.down, &delt->actatp.up,
                           &delt->hlinScale};
    for (int i = 0; i < kSummaryFigures[form][1]; ++i)
        *figures[kSummaryFigures[form][0] + i] = values[i].text;
    for (int set = 0; form == 0 && set < kToneSetCount; ++set) {
        if (!ParseToneLine(p, set))
            return false;
    }
    return true;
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
