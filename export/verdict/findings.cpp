// The verdict in sentences, from the figures: the loop first, then what is
// wrong with it, or that nothing is.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "export/verdict/diagnosis.h"

namespace {

// Interference peaks named one by one; more are summed up in one finding.
const int kPeaksNamed = 4;
// Crosstalk is named where the floor stands this far above the background.
const double kCrosstalkDb = 10;
// Bits are named as short where this many tones and this part of the rate
// are missing.
const int kShortTonesNamed = 10;
const double kShortRatePart = 0.05;
// Below this the reading rests on less than half of the band.
const double kHalfBandHz = 1104e3;

// The finding's codes and the sentences they begin with.
enum FindingKind {
    FINDING_LOOP,
    FINDING_LOOP_UNKNOWN,
    FINDING_BAND,
    FINDING_TAP,
    FINDING_MEDIUM_WAVE,
    FINDING_INTERFERENCE,
    FINDING_MORE_INTERFERENCE,
    FINDING_CROSSTALK,
    FINDING_BITS,
    FINDING_CLEAN,
    FINDING_CLEAN_UNLOADED,  // no bits carried, or none dumped
};

const struct {
    const char* code;
    const char* format;
} kFindingKinds[] = {
    {"loop_length", "Loop about %s of %s cable (%s if %s): %.1f dB at 1 MHz, read on %s-%s kHz"},
    {"loop_length", "The loop cannot be judged: no tone's signal stands 10 dB above the noise"},
    {"band_limited", "Above %s kHz the signal is under the noise: the loop and its taps are judged below it only"},
    {"bridged_tap", "A bridged tap about %d m long: %s at %s kHz"},
    {"interference", "Medium-wave interference at %s kHz, %.0f dB above the noise"},
    {"interference", "Interference at %s kHz, %.0f dB above the noise"},
    {"interference", "%d more narrow peaks in the noise, up to %.0f dB above it"},
    {"crosstalk", "Crosstalk: the noise floor is %.0f dB above the background"},
    {"bits_below_snr", "%d tones carry fewer bits than their SNR allows: %s kbit/s where the SNR would carry %s"},
    {"clean", "No bridged tap, interference or crosstalk seen; the bits follow the SNR"},
    {"clean", "No bridged tap, interference or crosstalk seen"},
};

// `kind` is a FindingKind, taken as an int: va_start needs the last named
// parameter to be of a type that is its own promotion.
void Add(LineDiagnosis* diagnosis, int kind, ...)
{
    if (diagnosis->findingCount == kMaxFindings)
        return;
    Finding& finding = diagnosis->findings[diagnosis->findingCount++];
    finding.code = kFindingKinds[kind].code;
    va_list args;
    va_start(args, kind);
    vsnprintf(finding.text, sizeof finding.text, kFindingKinds[kind].format, args);
    va_end(args);
}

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
        Add(diagnosis, FINDING_LOOP_UNKNOWN);
        return;
    }
    int other = 1 - loop.cable;
    Add(diagnosis, FINDING_LOOP, Length(loop.lengthM[loop.cable]).text, kCables[loop.cable].text,
        Length(loop.lengthM[other]).text, kCables[other].text, loop.electricalLengthDb, KhzText(loop.firstTone).text,
        KhzText(loop.lastTone).text);
    if (ToneHz(loop.lastTone) < kHalfBandHz)
        Add(diagnosis, FINDING_BAND, KhzText(loop.lastTone).text);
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
        Add(diagnosis, FINDING_TAP, tap.lengthM, word, notches);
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
        FindingKind kind = FINDING_INTERFERENCE;
        if (peak.mediumWave)
            kind = FINDING_MEDIUM_WAVE;
        Add(diagnosis, kind, KhzText(peak.tone).text, peak.heightDb);
    }
    if (interference.count > kPeaksNamed)
        Add(diagnosis, FINDING_MORE_INTERFERENCE, interference.count - kPeaksNamed, highest);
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
        Add(diagnosis, FINDING_CROSSTALK, noise.aboveBackgroundDb);
    const BitsReading& bits = diagnosis->bits;
    bool shortBits = BitsShort(bits);
    if (shortBits)
        Add(diagnosis, FINDING_BITS, bits.shortTones, Thousands(bits.bitsRateKbps).text,
            Thousands(bits.snrRateKbps).text);
    bool judged = diagnosis->loop.present && noise.present;
    if (!judged || diagnosis->bridgedTaps.count > 0 || diagnosis->interference.count > 0 || crosstalk || shortBits)
        return;
    if (bits.present && bits.bitsRateKbps > 0)
        Add(diagnosis, FINDING_CLEAN);
    else
        Add(diagnosis, FINDING_CLEAN_UNLOADED);
}
