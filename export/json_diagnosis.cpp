// The line verdict as a JSON object: a member per part, null where its data
// were missing; lengths in whole metres, dB to a tenth, frequencies as the
// tones' own.
#include <cmath>

#include "export/diagnosis.h"
#include "export/writers.h"

namespace {

// A tenth of a dB, never "-0.0".
void WriteDb(FILE* out, double db)
{
    // Rounding -0.04 gives a negative zero, which compares equal to 0 and is then replaced by a
    // plain 0, so it prints as 0.0. A value of -0.06 still prints as -0.1.
    double tenths = round(db * 10) / 10;
    if (tenths == 0)
        tenths = 0;
    fprintf(out, "%.1f", tenths);
}

// A tone's frequency to the last digit of 4.3125 kHz, without trailing
// zeros: 693.1875, 4.3125, 1104.
void WriteToneKhz(FILE* out, int tone)
{
    char digits[24];
    int size = snprintf(digits, sizeof digits, "%.4f", DiagnosisToneHz(tone) / 1000);
    // The four decimals guarantee a point in the text, and the loop stops there, so zeros of the
    // whole part survive: 690.0000 becomes "690." here and 690 after the next step.
    while (size > 0 && digits[size - 1] == '0')
        --size;
    if (size > 0 && digits[size - 1] == '.')
        --size;
    fprintf(out, "%.*s", size, digits);
}

// A negative tone means that there is none, and becomes null; tone 0 is written as a number.
void WriteTone(FILE* out, int tone)
{
    if (tone < 0)
        fputs("null", out);
    else
        fprintf(out, "%d", tone);
}

// Needs `cable` to be a valid index into kCables once `present` is set, as the name of the best
// fit is looked up with it.
void WriteLoop(FILE* out, const LoopReading& loop)
{
    if (!loop.present) {
        fputs("null", out);
        return;
    }
    fputs("{\"electrical_length_db\": ", out);
    WriteDb(out, loop.electricalLengthDb);
    fputs(", \"length_m\": {", out);
    // `lengthM` runs parallel to kCables: entry c is the length worked out for cable c, so a new
    // cable needs its place in both.
    for (int c = 0; c < kCableCount; ++c) {
        if (c > 0)
            fputs(", ", out);
        fprintf(out, "\"%s\": %d", kCables[c].name, loop.lengthM[c]);
    }
    // The usable top and the upper end of the band are both written from `lastTone`, so these two
    // members agree in every document.
    fputs("}, \"usable_top_khz\": ", out);
    WriteToneKhz(out, loop.lastTone);
    fputs(", \"band_khz\": [", out);
    WriteToneKhz(out, loop.firstTone);
    fputs(", ", out);
    WriteToneKhz(out, loop.lastTone);
    fprintf(out, "], \"band_tones\": [%d, %d], \"trusted_tones\": %d, \"best_fit\": \"%s\", \"fit_rms_db\": ",
            loop.firstTone, loop.lastTone, loop.trustedTones, kCables[loop.cable].name);
    WriteDb(out, loop.rmsDb);
    fputs("}", out);
}

// Null and an empty array differ: null says that the reading is not present, while [] says that it
// is present and holds no taps.
void WriteTaps(FILE* out, const TapReading& taps)
{
    if (!taps.present) {
        fputs("null", out);
        return;
    }
    fputs("[", out);
    for (int i = 0; i < taps.count; ++i) {
        const BridgedTap& tap = taps.taps[i];
        fprintf(out, "%s{\"length_m\": %d, \"notches_khz\": [", i > 0 ? ", " : "", tap.lengthM);
        for (int n = 0; n < tap.notchCount; ++n) {
            if (n > 0)
                fputs(", ", out);
            WriteToneKhz(out, tap.notchTones[n]);
        }
        fputs("], \"notch_tones\": [", out);
        // The second pass over the same notches keeps their order, so entry n of notch_tones is
        // the tone whose frequency is entry n of notches_khz.
        for (int n = 0; n < tap.notchCount; ++n)
            fprintf(out, "%s%d", n > 0 ? ", " : "", tap.notchTones[n]);
        fputs("]}", out);
    }
    fputs("]", out);
}

// As with the taps, [] stands for a reading without peaks and null for no reading. The frequency
// is derived from the peak's tone, so the two members cannot disagree.
void WriteInterference(FILE* out, const InterferenceReading& interference)
{
    if (!interference.present) {
        fputs("null", out);
        return;
    }
    fputs("[", out);
    for (int i = 0; i < interference.count; ++i) {
        const InterferencePeak& peak = interference.peaks[i];
        if (i > 0)
            fputs(", ", out);
        fputs("{\"frequency_khz\": ", out);
        WriteToneKhz(out, peak.tone);
        fprintf(out, ", \"tone\": %d, \"height_db\": ", peak.tone);
        WriteDb(out, peak.heightDb);
        fprintf(out, ", \"medium_wave\": %s}", peak.mediumWave ? "true" : "false");
    }
    fputs("]", out);
}

void WriteNoise(FILE* out, const NoiseReading& noise)
{
    if (!noise.present) {
        fputs("null", out);
        return;
    }
    fputs("{\"floor_dbm_hz\": ", out);
    WriteDb(out, noise.floorDbmHz);
    fputs(", \"above_background_db\": ", out);
    WriteDb(out, noise.aboveBackgroundDb);
    fputs("}", out);
}

// The gap is rounded to a tenth by WriteDb, while the counts and rates are written as the integers
// they are. The first and last short tone go through WriteTone, so a negative one becomes null and
// the members themselves are always there.
void WriteBits(FILE* out, const BitsReading& bits)
{
    if (!bits.present) {
        fputs("null", out);
        return;
    }
    fputs("{\"snr_gap_db\": ", out);
    WriteDb(out, bits.gapDb);
    fprintf(out, ", \"short_tones\": %d, \"first_short_tone\": ", bits.shortTones);
    WriteTone(out, bits.firstShortTone);
    fputs(", \"last_short_tone\": ", out);
    WriteTone(out, bits.lastShortTone);
    fprintf(out, ", \"missing_bits\": %d, \"snr_rate_kbps\": %d, \"bits_rate_kbps\": %d}", bits.missingBits,
            bits.snrRateKbps, bits.bitsRateKbps);
}

// Finding texts are this program's own, of printable ASCII but for quotes.
void WriteFindingsJson(FILE* out, const LineDiagnosis& diagnosis)
{
    // Codes and texts go between the quotes unescaped, so a new finding must hold no character
    // that JSON requires to be escaped. Without findings the array is still written, with only
    // white space in it.
    fputs("[", out);
    for (int i = 0; i < diagnosis.findingCount; ++i) {
        const Finding& finding = diagnosis.findings[i];
        fprintf(out, "%s\n        {\"code\": \"%s\", \"text\": \"%s\"}", i > 0 ? "," : "", finding.code, finding.text);
    }
    fputs("\n      ]", out);
}

}  // namespace

// Writes a single JSON value and no member name, so the caller puts the name before it. Each
// part's writer puts out its own null, which lets the commas and names here stay fixed whichever
// parts are present.
void WriteDiagnosisJson(FILE* out, const DeltResults& delt)
{
    LineDiagnosis diagnosis;
    DiagnoseLine(delt, &diagnosis);
    if (!diagnosis.present) {
        fputs("null", out);
        return;
    }
    fputs("{\n      \"loop\": ", out);
    WriteLoop(out, diagnosis.loop);
    fputs(",\n      \"bridged_taps\": ", out);
    WriteTaps(out, diagnosis.bridgedTaps);
    fputs(",\n      \"interference\": ", out);
    WriteInterference(out, diagnosis.interference);
    fputs(",\n      \"noise\": ", out);
    WriteNoise(out, diagnosis.noise);
    fputs(",\n      \"bits\": ", out);
    WriteBits(out, diagnosis.bits);
    fputs(",\n      \"findings\": ", out);
    WriteFindingsJson(out, diagnosis);
    fputs("\n    }", out);
}
