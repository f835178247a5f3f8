// The verdict in sentences, from the figures: the loop first, then what is
// wrong with it, or that nothing is.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "export/model/rounding.h"
#include "export/verdict/diagnosis.h"
#include "export/verdict/words.h"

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
// Built from the same list as the enum, so a FindingKind indexes its own code. Two kinds may share
// a code: the tap with notches and the tap with only a ripple are both "bridged_tap".
const char* const kFindingCodes[] = {FINDING_KINDS(FINDING_KIND_CODE)};
#undef FINDING_KIND_CODE

// The room for findings holds every one a verdict can earn, so none is
// ever turned away.
void AddFormatted(LineDiagnosis* diagnosis, FindingKind kind, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

void AddFormatted(LineDiagnosis* diagnosis, FindingKind kind, const char* format, ...)
{
    // The count is not checked against kMaxFindings here, so the array holds only while no kind is
    // added more often than its count in FINDING_KINDS. Raise that count before adding a kind more
    // often.
    Finding& finding = diagnosis->findings[diagnosis->findingCount++];
    finding.code = kFindingCodes[kind];
    va_list args;
    va_start(args, format);
    // A sentence longer than the 160 bytes of text is cut at 159 characters and still terminated.
    vsnprintf(finding.text, sizeof finding.text, format, args);
    va_end(args);
}

// Strips the parentheses around a kind's list, so that (, khz) becomes ", khz" behind the
// preceding argument and () leaves nothing.
#define FINDING_UNPACK(...) __VA_ARGS__
#define FINDING_KIND_ADD(id, code, most, format, parameters, arguments)          \
    void Add##id(LineDiagnosis* diagnosis FINDING_UNPACK parameters)                \
    {                                                                               \
        AddFormatted(diagnosis, kFinding##id, format FINDING_UNPACK arguments);    \
    }
// Band, for example, becomes AddBand(diagnosis, const char* khz). The format reaches AddFormatted
// as a literal, which is what lets the compiler check the arguments against it.
FINDING_KINDS(FINDING_KIND_ADD)
#undef FINDING_KIND_ADD
#undef FINDING_UNPACK

// A tone's frequency in whole kHz: "1,104".
NumberText KhzText(int tone)
{
    return GroupedNumber(ToneKhz(tone));
}

// "650 m" to the 10 m below a km, "1.8 km" from there.
NumberText Length(int metres)
{
    NumberText n;
    // The unit is chosen after rounding, so 994 gives "990 m" while 996 rounds to 1000 and gives
    // "1.0 km", never "1000 m".
    long tens = lround(metres / 10.0) * 10;
    if (tens < 1000)
        snprintf(n.text, sizeof n.text, "%ld m", tens);
    else
        snprintf(n.text, sizeof n.text, "%.1f km", Rounded(metres / 1000.0, 1));
    return n;
}

// The sets a value no modem reports is looked for in, and what each may
// hold, for the sentence that says a value lies outside it.
const struct {
    ToneSetIndex set;
    const char* name;
    const char* range;
} kReportedRanges[] = {
    {TONES_QLN, "QLN", "-150 to -23 dBm/Hz"},
    {TONES_SNR, "SNR", "-32 to 95 dB"},
    {TONES_BITS, "bits", "0 to 15 bits"},
};

// The part brings its own verb ("noise is", "bits are") to fit "The %s not determinable". A set
// without a row in the table adds nothing.
void FindUnknown(LineDiagnosis* diagnosis, const char* part, const UnknownValue& value)
{
    for (const auto& row : kReportedRanges) {
        if (row.set == value.set)
            AddValuesUnknown(diagnosis, part, row.name, value.value, value.tone, row.range);
    }
}

void FindLoop(LineDiagnosis* diagnosis)
{
    const LoopReading& loop = diagnosis->loop;
    if (!loop.present) {
        if (loop.why == UNDETERMINED_FEW_TONES)
            AddLoopFewTones(diagnosis, loop.trustedTones, kFewestFitTones);
        else if (loop.why == UNDETERMINED_MISFIT)
            AddLoopMisfit(diagnosis, Rounded(loop.rmsDb, 1), Rounded(kLargestFitRmsDb, 0));
        else
            AddLoopUnknown(diagnosis);
        return;
    }
    // Gives the other cable only while there are exactly two, numbered 0 and 1.
    int other = 1 - loop.cable;
    // The texts are temporaries that live until the call returns. That is enough, as AddFormatted
    // prints them into the finding and keeps no pointer to them.
    AddLoop(diagnosis, Length(loop.lengthM[loop.cable]).text, kCables[loop.cable].text,
            Length(loop.lengthM[other]).text, kCables[other].text, Rounded(loop.electricalLengthDb, 1),
            KhzText(loop.firstTone).text, KhzText(loop.lastTone).text);
    // At ADSL's 4.3125 kHz spacing a band ending at tone 255 (about 1,099.7 kHz) earns the
    // sentence, one ending at tone 256 (1,104 kHz) does not.
    if (ToneHz(loop.lastTone) < kHalfBandHz)
        AddBand(diagnosis, KhzText(loop.lastTone).text);
}

void FindBand(LineDiagnosis* diagnosis)
{
    const BandReading& band = diagnosis->band;
    if (band.present && band.plan == BAND_PLAN_BJM)
        AddBandPlan(diagnosis, KhzText(band.firstTone).text, band.firstTone);
    if (band.transmitOutOfRange) {
        const int kLongestRaw = 16;
        // The precision of %.*s must be an int and bounds how much of the span is read, so the raw
        // text needs no terminator; 16 characters at most are quoted.
        int size = band.transmitRaw.size < kLongestRaw ? static_cast<int>(band.transmitRaw.size) : kLongestRaw;
        AddTransmitAssumed(diagnosis, size, band.transmitRaw.at);
    }
}

void FindTaps(LineDiagnosis* diagnosis)
{
    const TapReading& taps = diagnosis->bridgedTaps;
    for (int i = 0; i < taps.count; ++i) {
        const BridgedTap& tap = taps.taps[i];
        // With no notch in the band there is nothing to list, so the ripple over the loop's
        // trusted band is named with the notches either side.
        if (tap.notchCount == 0) {
            AddTapRipple(diagnosis, tap.lengthM, KhzText(diagnosis->loop.firstTone).text,
                         KhzText(diagnosis->loop.lastTone).text, KhzText(tap.belowTone).text,
                         KhzText(tap.aboveTone).text);
            continue;
        }
        char notches[80] = "";
        int at = 0;
        for (int n = 0; n < tap.notchCount; ++n) {
            const char* separator = ", ";
            if (n == 0)
                separator = "";
            else if (n + 1 == tap.notchCount)
                separator = " and ";
            // Three notches read "a, b and c". snprintf returns the length it wanted, not what it
            // wrote, so the loop must stop once that reaches the buffer's size: otherwise the room
            // left would go negative and turn into a huge unsigned size.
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
    // All four named peaks may be of one kind, which is why both kinds reserve kPeaksNamed places.
    for (int i = 0; i < interference.count && i < kPeaksNamed; ++i) {
        const InterferencePeak& peak = interference.peaks[i];
        if (peak.mediumWave)
            AddMediumWave(diagnosis, KhzText(peak.tone).text, Rounded(peak.heightDb, 0));
        else
            AddInterference(diagnosis, KhzText(peak.tone).text, Rounded(peak.heightDb, 0));
    }
    // Counted from found, not count, so peaks beyond the list are included: 15 found leaves 11
    // more.
    int more = interference.found - kPeaksNamed;
    if (more > 0)
        AddMoreInterference(diagnosis, more, more == 1 ? "peak" : "peaks", Rounded(interference.summedHighestDb, 0));
}

bool BitsShort(const BitsReading& bits)
{
    // Both bounds must be met. Where the SNR would carry 20,000 kbit/s, ten short tones at 18,900
    // are named, but at 19,100 the 900 missing stay under the 5% (1,000). A line carrying no bits
    // is not called short.
    return bits.present && bits.bitsRateKbps > 0 && bits.shortTones >= kShortTonesNamed &&
           bits.snrRateKbps - bits.bitsRateKbps >= kShortRatePart * bits.snrRateKbps;
}

}  // namespace

void WriteFindings(LineDiagnosis* diagnosis)
{
    // Must come first, since every Add function appends at this count; it also lets the findings
    // be written again over the same diagnosis.
    diagnosis->findingCount = 0;
    FindLoop(diagnosis);
    FindBand(diagnosis);
    FindTaps(diagnosis);
    FindInterference(diagnosis);
    const NoiseReading& noise = diagnosis->noise;
    if (noise.unknown)
        FindUnknown(diagnosis, "noise is", noise.value);
    bool crosstalk = noise.present && noise.aboveBackgroundDb >= kCrosstalkDb;
    if (crosstalk)
        AddCrosstalk(diagnosis, Rounded(noise.aboveBackgroundDb, 0));
    const BitsReading& bits = diagnosis->bits;
    if (bits.unknown)
        FindUnknown(diagnosis, "bits are", bits.value);
    bool shortBits = BitsShort(bits);
    if (shortBits)
        AddBits(diagnosis, bits.shortTones, GroupedNumber(bits.bitsRateKbps).text,
            GroupedNumber(bits.snrRateKbps).text);
    // A clean verdict needs both the loop and the noise read, since silence about an unread part
    // proves nothing. The band and transmit sentences do not stand in its way.
    bool judged = diagnosis->loop.present && noise.present;
    if (!judged || diagnosis->bridgedTaps.count > 0 || diagnosis->interference.count > 0 || crosstalk || shortBits)
        return;
    // Only a line that carries bits can be said to follow its SNR; without them, or with bits no
    // modem reports, the shorter sentence is used.
    if (bits.present && bits.bitsRateKbps > 0)
        AddClean(diagnosis);
    else
        AddCleanUnloaded(diagnosis);
}
