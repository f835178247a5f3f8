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

// The texts that can stand before the per-tone lines. Named alone, each
// fills a line; the full dump prints all three on one.
static const char kSummaryPieces[] = "ACTPSDds=%d,ACTPSDus=%d,\0ACTATPds=%d,ACTATPus=%d,\0HLINSCds=%d\0";
static const size_t kSummaryPrefixLength = 9;  // "ACTPSDds=" and the like

bool ParseDeltStatus(Parser* p)
{
    Line line;
    int state = TakeLine(p, &line, "a DELT status")
                    ? Choose(p, WholeLine(line),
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
    if (!TakeLine(p, &line, kind.label))
        return false;
    size_t labelLength = strlen(kind.label);
    if (static_cast<size_t>(line.end - line.at) < labelLength || memcmp(line.at, kind.label, labelLength) != 0)
        return FailExpected(p, line.number, kind.label, nullptr);
    ToneSet* tones = &p->doc->delt.tones[set];
    memset(tones, 0, sizeof *tones);
    tones->present = true;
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
    if (!TakeLine(p, &line, "a DELT data set"))
        return false;
    int first = 0;
    while (first < 3 && memcmp(line.at, ChoiceAt(kSummaryPieces, first), kSummaryPrefixLength) != 0)
        ++first;
    // A text dumped alone ends its line; the full dump goes on with the next
    // text on the same line.
    Capture values[kMaxCaptures];
    const char* at = line.at;
    int piece = first;
    do {
        at = piece < 3 ? MatchPattern(at, line.end, ChoiceAt(kSummaryPieces, piece), values) : nullptr;
        if (at == nullptr)
            return FailExpected(p, line.number, ChoiceAt(kSummaryPieces, piece % 3), nullptr);
        DeltResults* delt = &p->doc->delt;
        DownUp pair = {values[0].text, values[1].text};
        if (piece == 0)
            delt->actpsd = pair;
        else if (piece == 1)
            delt->actatp = pair;
        else
            delt->hlinScale = values[0].text;
        ++piece;
    } while (first == 0 && piece < 3 && at != line.end);
    if (at != line.end)
        return Fail(p, line.number, "expected the line to end after \"%s\"", ChoiceAt(kSummaryPieces, piece - 1));
    if (piece - first == 1)
        return true;
    if (piece < 3)
        return FailExpected(p, line.number, ChoiceAt(kSummaryPieces, piece), nullptr);
    for (int set = 0; set < kToneSetCount; ++set) {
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
    for (int piece = 0; piece < 3; ++piece) {
        if (NextLineStartsWith(p, ChoiceAt("ACTPSDds=\0ACTATPds=\0HLINSCds=\0", piece)))
            return ParseSummaryLine(p);
    }
    return Fail(p, p->lineNumber + 1, "expected the first line of a kelvorn report%s", p->next == p->end ? kAtEnd : "");
}
