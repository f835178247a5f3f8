/*
 * Turns two line diagnoses into a list of sentences on what changed between them. CompareTests
 * decides first whether the electrical lengths can be one line's, then has the taps, the stations
 * and the figures compared in that order; each helper appends through Say to the same EarlierTest,
 * so the order of the calls is the order of the text. A warning of different lines does not stop
 * the rest.
 */
#include "export/verdict/comparison.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "export/model/rounding.h"
#include "export/verdict/words.h"

namespace {

// This and the next two fill the table's value column. They store the figure even where its
// reading is absent, so the result must be checked before the value is used.
bool ElectricalLength(const LineDiagnosis& diagnosis, double* value)
{
    *value = diagnosis.loop.electricalLengthDb;
    return diagnosis.loop.present;
}

bool NoiseFloor(const LineDiagnosis& diagnosis, double* value)
{
    *value = diagnosis.noise.floorDbmHz;
    return diagnosis.noise.present;
}

bool SnrRate(const LineDiagnosis& diagnosis, double* value)
{
    *value = diagnosis.bits.snrRateKbps;
    return diagnosis.bits.present;
}

// A figure as its row writes it: whole numbers with their thousands
// apart, others to their decimals.
NumberText FigureText(const ComparedFigure& row, double value)
{
    if (row.places == 0)
        return GroupedNumber(value);
    NumberText n;
    snprintf(n.text, sizeof n.text, "%.*f", row.places, Rounded(value, row.places));
    return n;
}

// Declared apart from its definition to carry the attribute, by which the compiler checks the
// arguments against the format.
void Say(EarlierTest* before, const char* format, ...) __attribute__((format(printf, 2, 3)));

void Say(EarlierTest* before, const char* format, ...)
{
    // kMaxChanges allows one sentence for each tap and station of either test, one for each figure
    // and the warning, so full readings still fit; beyond that a sentence is dropped.
    if (before->changeCount == kMaxChanges)
        return;
    va_list args;
    va_start(args, format);
    vsnprintf(before->changes[before->changeCount++], kChangeSize, format, args);
    va_end(args);
}

// The taps of `from` that `to` does not have.
void TapsOnlyIn(const TapReading& from, const TapReading& to, const char* state, EarlierTest* before)
{
    // Taps are not paired off: one tap of the other test may account for several here.
    for (int i = 0; i < from.count; ++i) {
        bool found = false;
        for (int j = 0; j < to.count; ++j)
            found = found || SameTap(from.taps[i].lengthM, to.taps[j].lengthM);
        if (!found)
            Say(before, "A bridged tap about %d m long %s", from.taps[i].lengthM, state);
    }
}

void CompareStations(const InterferenceReading& earlier, const InterferenceReading& now, EarlierTest* before)
{
    for (int i = 0; i < earlier.count; ++i) {
        const InterferencePeak& peak = earlier.peaks[i];
        int kept = FindStation(now, peak.tone);
        NumberText khz = GroupedNumber(ToneKhz(peak.tone));
        if (kept < 0)
            Say(before, "The station at %s kHz is gone (%.0f dB above the noise before)", khz.text,
                Rounded(peak.heightDb, 0));
        else
            Say(before, "The station at %s kHz stands %.0f dB above the noise, %.0f dB before", khz.text,
                Rounded(now.peaks[kept].heightDb, 0), Rounded(peak.heightDb, 0));
    }
    // Stations found in both tests were written by the loop above, so only the new ones are left.
    for (int i = 0; i < now.count; ++i) {
        if (FindStation(earlier, now.peaks[i].tone) < 0)
            Say(before, "A station at %s kHz is new, %.0f dB above the noise",
                GroupedNumber(ToneKhz(now.peaks[i].tone)).text, Rounded(now.peaks[i].heightDb, 0));
    }
}

void CompareFigures(const LineDiagnosis& earlier, const LineDiagnosis& now, EarlierTest* before)
{
    for (int i = 0; i < kComparedFigureCount; ++i) {
        const ComparedFigure& row = kComparedFigures[i];
        double was = 0, is = 0;
        // A figure that either test lacks is left out; one that did not change is still written.
        if (!row.value(earlier, &was) || !row.value(now, &is))
            continue;
        Say(before, "%s: %s %s before, %s %s now", row.label, FigureText(row, was).text, row.unit,
            FigureText(row, is).text, row.unit);
    }
}

}  // namespace

const ComparedFigure kComparedFigures[] = {
    {"electrical_length_db", "Electrical length at 1 MHz", "dB", 1, ElectricalLength},
    {"noise_floor_dbm_hz", "Noise floor", "dBm/Hz", 1, NoiseFloor},
    {"snr_rate_kbps", "Rate the SNR would carry", "kbit/s", 0, SnrRate},
};
// The count is an enum in the header because kMaxChanges needs it as a constant; this keeps it in
// step with the rows.
static_assert(sizeof kComparedFigures / sizeof kComparedFigures[0] == kComparedFigureCount, "a row a figure");

bool SameTap(int metresA, int metresB)
{
    int apart = abs(metresA - metresB);
    int shorter = metresA;
    if (metresB < shorter)
        shorter = metresB;
    // The fixed 10 m decides for taps shorter than about 67 m, the 15 % above that: 200 m and 225
    // m are one tap (25 against 30), 200 m and 240 m are two.
    return apart <= kSameTapMetres || apart <= kSameTapPart * shorter;
}

int FindStation(const InterferenceReading& interference, int tone)
{
    // Takes the first peak in the list within two tones, not the nearest.
    for (int i = 0; i < interference.count; ++i) {
        if (abs(interference.peaks[i].tone - tone) <= kSameStationTones)
            return i;
    }
    return -1;
}

void CompareTests(const LineDiagnosis& earlier, const LineDiagnosis& now, EarlierTest* before)
{
    before->changeCount = 0;
    double was = 0, is = 0;
    // Both lengths must be present, and the calls fill was and is before they are compared. The
    // part is taken of the earlier length: from 40 dB the tolerance is 2 dB, while below 20 dB the
    // fixed 1 dB is the larger.
    before->differentLines = ElectricalLength(earlier, &was) && ElectricalLength(now, &is) &&
                             fabs(is - was) > fmax(kSameLineDb, kSameLinePart * was);
    if (before->differentLines)
        Say(before,
            "Two different lines, or a faulty test: the electrical length moved by more than %.0f %% or %.0f dB",
            kSameLinePart * 100, kSameLineDb);
    TapsOnlyIn(earlier.bridgedTaps, now.bridgedTaps, "is gone", before);
    TapsOnlyIn(now.bridgedTaps, earlier.bridgedTaps, "is new", before);
    CompareStations(earlier.interference, now.interference, before);
    CompareFigures(earlier, now, before);
}
