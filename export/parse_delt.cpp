// delt: the test's status and its data-set dumps.
#include <cstring>

#include "export/parser.h"

const char* const kDeltStateNames[] = {nullptr, "running", "completed", "not_started"};

const ToneSetKind kToneSetKinds[kToneSetCount] = {
    {"HLINpsds=", 2, INT32_MIN, INT32_MAX, "hlin", "HLIN magnitude"},
    {"QLNpsds=", 1, INT32_MIN, INT32_MAX, "qln_dbm_per_hz", "QLN (dBm/Hz)"},
    {"SNRpsds=", 1, INT32_MIN, INT32_MAX, "snr_db", "SNR (dB)"},
    {"BITSpsds=", 1, -128, 127, "bits", "Bits"},
    {"GAINSpsds=", 1, 0, 65535, "gains", "Gains"},
};

static const char kNotStarted[] = "ERROR!You must starting DELT test first.";

// The three texts that can stand before the per-tone lines. Named alone,
// each fills a line; the full dump prints all three on one.
static const char* const kSummaryPieces[] = {
    "ACTPSDds=%d,ACTPSDus=%d,",
    "ACTATPds=%d,ACTATPus=%d,",
    "HLINSCds=%d",
};
static const size_t kSummaryPrefixLength = 9;  // "ACTPSDds=" and the like

bool ParseDeltStatus(Parser* p)
{
    static const char* const kLines[] = {"DELT: Running.", "DELT: Completed.", kNotStarted, nullptr};
    Line line;
    if (!TakeLine(p, &line, "a DELT status"))
        return false;
    int which = FindText(WholeLine(line), kLines);
    if (which < 0)
        return Fail(p, line.number, "expected \"%s\", \"%s\" or \"%s\"", kLines[0], kLines[1], kNotStarted);
    p->doc->deltState = static_cast<uint8_t>(DELT_RUNNING + which);
    if (p->doc->deltState != DELT_NOT_STARTED || p->next == p->end)
        return true;
    // kelvorn writes a blank after this line's end, and what it prints next
    // follows on the same line.
    if (*p->next != ' ')
        return Fail(p, p->lineNumber + 1, "expected the blank that follows \"%s\"", kNotStarted);
    ++p->next;
    // A script that echoes the output adds a line end after the blank.
    if (p->end - p->next == 1 && *p->next == '\n')
        ++p->next;
    return true;
}

static void StoreSummaryPiece(DeltResults* delt, int piece, const Capture* values)
{
    DownUp pair = {values[0].number, values[1].number};
    if (piece == 0) {
        delt->hasActpsd = true;
        delt->actpsd = pair;
    } else if (piece == 1) {
        delt->hasActatp = true;
        delt->actatp = pair;
    } else {
        delt->hasHlinScale = true;
        delt->hlinScale = values[0].number;
    }
}

static bool ParseToneLine(Parser* p, int set)
{
    const ToneSetKind& kind = kToneSetKinds[set];
    char expected[64];
    snprintf(expected, sizeof expected, "\"%s\" and its values", kind.label);
    Line line;
    if (!TakeLine(p, &line, expected))
        return false;
    size_t labelLength = strlen(kind.label);
    if (static_cast<size_t>(line.end - line.at) < labelLength || memcmp(line.at, kind.label, labelLength) != 0)
        return Fail(p, line.number, "expected %s", expected);

    ToneSet* tones = &p->doc->delt.tones[set];
    memset(tones, 0, sizeof *tones);
    tones->present = true;
    const int limit = kMaxTones * kind.valuesPerTone;
    int count = 0;
    for (const char* at = line.at + labelLength; at != line.end;) {
        if (count > 0 && *at++ != ',')
            return Fail(p, line.number, "expected a comma after value %d of \"%s\"", count, kind.label);
        if (count == limit)
            return Fail(p, line.number, "expected no more than %d tones after \"%s\"", kMaxTones, kind.label);
        Capture value;
        at = MatchPattern(at, line.end, "%d", &value);
        if (at == nullptr || value.number < kind.min || value.number > kind.max)
            return Fail(p, line.number, "expected value %d of \"%s\" as an integer from %d to %d", count + 1,
                        kind.label, kind.min, kind.max);
        tones->values[count++] = static_cast<int32_t>(value.number);
    }
    if (count % kind.valuesPerTone != 0)
        return Fail(p, line.number, "expected \"%s\" values in pairs", kind.label);
    tones->toneCount = count / kind.valuesPerTone;
    return true;
}

static bool ParseSummaryLine(Parser* p)
{
    Line line;
    if (!TakeLine(p, &line, "a DELT data set"))
        return false;
    int first = 0;
    while (first < 3 && !(static_cast<size_t>(line.end - line.at) >= kSummaryPrefixLength &&
                          memcmp(line.at, kSummaryPieces[first], kSummaryPrefixLength) == 0))
        ++first;
    Capture values[kMaxCaptures];
    DeltResults* delt = &p->doc->delt;
    const char* at = first < 3 ? MatchPattern(line.at, line.end, kSummaryPieces[first], values) : nullptr;
    if (at == nullptr)
        return FailExpected(p, line.number, kSummaryPieces[first < 3 ? first : 0], nullptr);
    StoreSummaryPiece(delt, first, values);
    if (at == line.end)
        return true;
    if (first != 0)
        return Fail(p, line.number, "expected the line to end after \"%s\"", kSummaryPieces[first]);
    // The full dump: the three texts on one line, then every per-tone line.
    for (int piece = 1; piece < 3; ++piece) {
        at = MatchPattern(at, line.end, kSummaryPieces[piece], values);
        if (at == nullptr)
            return FailExpected(p, line.number, kSummaryPieces[piece], nullptr);
        StoreSummaryPiece(delt, piece, values);
    }
    if (at != line.end)
        return Fail(p, line.number, "expected the line to end after \"%s\"", kSummaryPieces[2]);
    for (int set = 0; set < kToneSetCount; ++set) {
        if (!ParseToneLine(p, set))
            return false;
    }
    return true;
}

bool ParseDeltDump(Parser* p)
{
    for (int set = 0; set < kToneSetCount; ++set) {
        if (NextLineStartsWith(p, kToneSetKinds[set].label))
            return ParseToneLine(p, set);
    }
    return ParseSummaryLine(p);
}
