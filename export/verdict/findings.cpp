// The verdict in sentences, from the figures: the loop first, then what is
// wrong with it, or that nothing is.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "export/verdict/diagnosis.h"

namespace {

// Crosstalk is named where the floor stands this far above the background.
const double kCrosstalkDb = 10;
// Bits are named as short where this many tones and this part of the rate
// are missing.
const int kShortTonesNamed = 10;
const double kShortRatePart = 0.05;
// Below this the reading rests on less than half of the band.
const double kHalfBandHz = 1104e3;

#define FINDING_KIND_CODE(id, code, most, format, parameters, arguments) code,
const char* const kFindingCodes[] = {FINDING_KINDS(FINDING_KIND_CODE)};
#undef FINDING_KIND_CODE

// The room for findings holds every one a verdict can earn, so none is
// ever turned away.
void AddFormatted(LineDiagnosis* diagnosis, FindingKind kind, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

void AddFormatted(LineDiagnosis* diagnosis, FindingKind kind, const char* format, ...)
{
    Finding& finding = diagnosis->findings[diagnosis->findingCount++];
    finding.code = kFindingCodes[kind];
    va_list args;
    va_start(args, format);
    vsnprintf(finding.text, sizeof finding.text, format, args);
    va_end(args);
}

#define FINDING_UNPACK(...) __VA_ARGS__
#define FINDING_KIND_ADD(id, code, most, format, parameters, arguments)          \
    void Add##id(LineDiagnosis* diagnosis FINDING_UNPACK parameters)                \
    {                                                                               \
        AddFormatted(diagnosis, kFinding##id, format FINDING_UNPACK arguments);    \
    }
FINDING_KINDS(FINDING_KIND_ADD)
#undef FINDING_KIND_ADD
#undef FINDING_UNPACK

// A whole number with a comma between thousands: "1,860".
struct Number {
    char text[32];
};

Number Thousands(long value)
{
    Number n;
    if (value < 1000 && value > -1000) {
        snprintf(n.text, sizeof n.text, "%ld", value);
        return n;
    }
    Number high = Thousands(value / 1000);
    snprintf(n.text, sizeof n.text, "%.20s,%03ld", high.text, labs(value % 1000));
    return n;
}

// A tone's frequency in whole kHz: "1,104".
Number KhzText(int tone)
{
    return Thousands(lround(ToneKhz(tone)));
}

// "650 m" to the 10 m below a km, "1.8 km" above.
Number Length(int metres)
{
    Number n;
    if (metres < 1000)
        snprintf(n.text, sizeof n.text, "%ld m", lround(metres / 10.0) * 10);
    else
        snprintf(n.text, sizeof n.text, "%.1f km", metres / 1000.0);
    return n;
}

void FindLoop(LineDiagnosis* diagnosis)
{
    const LoopReading& loop = diagnosis->loop;
    if (!loop.present) {
        AddLoopUnknown(diagnosis);
        return;
    }
    int other = 1 - loop.cable;
    AddLoop(diagnosis, Length(loop.lengthM[loop.cable]).text, kCables[loop.cable].text,
        Length(loop.lengthM[other]).text, kCables[other].text, loop.electricalLengthDb, KhzText(loop.firstTone).text,
        KhzText(loop.lastTone).text);
    if (ToneHz(loop.lastTone) < kHalfBandHz)
        AddBand(diagnosis, KhzText(loop.lastTone).text);
}

void FindTaps(LineDiagnosis* diagnosis)
{
    const TapReading& taps = diagnosis->bridgedTaps;
    for (int i = 0; i < taps.count; ++i) {
        const BridgedTap& tap = taps.taps[i];
        char notches[80] = "";
        int at = 0;
        for (int n = 0; n < tap.notchCount; ++n) {
            const char* separator = ", ";
            if (n == 0)
                separator = "";
            else if (n + 1 == tap.notchCount)
                separator = " and ";
            at += snprintf(notches + at, sizeof notches - at, "%s%s", separator, KhzText(tap.notchTones[n]).text);
            if (at >= static_cast<int>(sizeof notches))
                break;
        }
        const char* word = "notches";
        if (tap.notchCount == 1)
            word = "a notch";
        AddTap(diagnosis, tap.lengthM, word, notches);
    }
}

void FindInterference(LineDiagnosis* diagnosis)
{
    const InterferenceReading& interference = diagnosis->interference;
    double highest = 0;
    for (int i = 0; i < interference.count; ++i) {
        const InterferencePeak& peak = interference.peaks[i];
        if (i >= kPeaksNamed) {
            if (peak.heightDb > highest)
                highest = peak.heightDb;
            continue;
        }
        if (peak.mediumWave)
            AddMediumWave(diagnosis, KhzText(peak.tone).text, peak.heightDb);
        else
            AddInterference(diagnosis, KhzText(peak.tone).text, peak.heightDb);
    }
    int more = interference.count - kPeaksNamed;
    if (more > 0)
        AddMoreInterference(diagnosis, more, more == 1 ? "peak" : "peaks", highest);
}

bool BitsShort(const BitsReading& bits)
{
    return bits.present && bits.bitsRateKbps > 0 && bits.shortTones >= kShortTonesNamed &&
           bits.snrRateKbps - bits.bitsRateKbps >= kShortRatePart * bits.snrRateKbps;
}

}  // namespace

void WriteFindings(LineDiagnosis* diagnosis)
{
    diagnosis->findingCount = 0;
    FindLoop(diagnosis);
    FindTaps(diagnosis);
    FindInterference(diagnosis);
    const NoiseReading& noise = diagnosis->noise;
    bool crosstalk = noise.present && noise.aboveBackgroundDb >= kCrosstalkDb;
    if (crosstalk)
        AddCrosstalk(diagnosis, noise.aboveBackgroundDb);
    const BitsReading& bits = diagnosis->bits;
    bool shortBits = BitsShort(bits);
    if (shortBits)
        AddBits(diagnosis, bits.shortTones, Thousands(bits.bitsRateKbps).text,
            Thousands(bits.snrRateKbps).text);
    bool judged = diagnosis->loop.present && noise.present;
    if (!judged || diagnosis->bridgedTaps.count > 0 || diagnosis->interference.count > 0 || crosstalk || shortBits)
        return;
    if (bits.present && bits.bitsRateKbps > 0)
        AddClean(diagnosis);
    else
        AddCleanUnloaded(diagnosis);
}
