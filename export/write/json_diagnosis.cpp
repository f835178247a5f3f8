// The line verdict as a JSON object: a member per part, null where its data
// were missing; lengths in whole metres, dB to a tenth, frequencies as the
// tones' own.
#include <cmath>

#include "export/model/rounding.h"
#include "export/verdict/diagnosis.h"
#include "export/write/writers.h"

namespace {


// The entries bring their own quotes, as WriteLoop prints them with a bare %s: the last one then
// comes out as JSON's null, not as the string "null". band.plan is the index, so the order here
// has to follow its values.
const char* const kBandPlanNames[] = {"\"A\"", "\"B/J/M\"", "null"};

// Joins two readings in one object, but only the loop's `present` decides between the object and
// null; the band's figures are written along with it, with no test of their own.
void WriteLoop(FILE* out, const LoopReading& loop, const BandReading& band)
{
    if (!loop.present) {
        fputs("null", out);
        return;
    }
    // This leaves two braces open, the object's and that of "length_m"; the next format string
    // starts by closing the inner one.
    fprintf(out, "{\"electrical_length_db\": %.1f, \"length_m\": {", Rounded(loop.electricalLengthDb, 1));
    // A member per cable of kCables, named from the table that "best_fit" takes its name from, so
    // that name is also a key here.
    for (int c = 0; c < kCableCount; ++c)
        fprintf(out, "%s\"%s\": %d", c > 0 ? ", " : "", kCables[c].name, loop.lengthM[c]);
    // %.8g drops trailing zeros and keeps eight significant digits: at ADSL's 4.3125 kHz a tone,
    // tone 255 would be 1099.6875, which just fits. "usable_top_khz" repeats the upper end of
    // "band_khz", as both come from lastTone.
    fprintf(out,
            "}, \"usable_top_khz\": %.8g, \"band_khz\": [%.8g, %.8g], \"band_tones\": [%d, %d], "
            "\"trusted_tones\": %d, \"best_fit\": \"%s\", \"fit_rms_db\": %.1f, \"band_plan\": %s, "
            "\"measured_tones\": [%d, %d], \"transmit_psd_dbm_hz\": %.1f, \"transmit_psd_reported\": %s}",
            ToneKhz(loop.lastTone), ToneKhz(loop.firstTone), ToneKhz(loop.lastTone), loop.firstTone, loop.lastTone,
            loop.trustedTones, kCables[loop.cable].name, Rounded(loop.rmsDb, 1), kBandPlanNames[band.plan],
            band.firstTone, band.lastTone, Rounded(band.transmitDbmHz, 1), band.transmitReported ? "true" : "false");
}

void WriteTaps(FILE* out, const TapReading& taps)
{
    // Null means that there was no reading; a reading with a count of 0 gives an empty array
    // instead.
    if (!taps.present) {
        fputs("null", out);
        return;
    }
    fputs("[", out);
    for (int i = 0; i < taps.count; ++i) {
        const BridgedTap& tap = taps.taps[i];
        fprintf(out, "%s{\"length_m\": %d, \"notches_khz\": [", i > 0 ? ", " : "", tap.lengthM);
        // The notches are walked twice, so entry n of "notches_khz" and entry n of "notch_tones"
        // are the same notch.
        for (int n = 0; n < tap.notchCount; ++n)
            fprintf(out, "%s%.8g", n > 0 ? ", " : "", ToneKhz(tap.notchTones[n]));
        fputs("], \"notch_tones\": [", out);
        for (int n = 0; n < tap.notchCount; ++n)
            fprintf(out, "%s%d", n > 0 ? ", " : "", tap.notchTones[n]);
        // A tap without notches has both arrays empty and is placed by the two tones its ripple
        // lies between. Both branches write the same members, so a reader finds
        // "ripple_between_tones" in every tap.
        if (tap.notchCount > 0)
            fputs("], \"shown_by\": \"notches\", \"ripple_between_tones\": null}", out);
        else
            fprintf(out, "], \"shown_by\": \"ripple\", \"ripple_between_tones\": [%d, %d]}", tap.belowTone,
                    tap.aboveTone);
    }
    fputs("]", out);
}

void WriteInterference(FILE* out, const InterferenceReading& interference)
{
    if (!interference.present) {
        fputs("null", out);
        return;
    }
    fputs("[", out);
    // As with the taps, no peaks in a present reading gives [], not null.
    for (int i = 0; i < interference.count; ++i) {
        const InterferencePeak& peak = interference.peaks[i];
        fprintf(out, "%s{\"frequency_khz\": %.8g, \"tone\": %d, \"height_db\": %.1f, \"medium_wave\": %s}",
                i > 0 ? ", " : "", ToneKhz(peak.tone), peak.tone, Rounded(peak.heightDb, 1),
                peak.mediumWave ? "true" : "false");
    }
    fputs("]", out);
}

void WriteNoise(FILE* out, const NoiseReading& noise)
{
    if (!noise.present) {
        fputs("null", out);
        return;
    }
    fprintf(out, "{\"floor_dbm_hz\": %.1f, \"above_background_db\": %.1f}", Rounded(noise.floorDbmHz, 1),
            Rounded(noise.aboveBackgroundDb, 1));
}

// A tone, or null for none (-1).
void WriteTone(FILE* out, const char* name, int tone)
{
    // The comma comes first, so a call must follow a member already written in an open object.
    if (tone < 0)
        fprintf(out, ", \"%s\": null", name);
    else
        fprintf(out, ", \"%s\": %d", name, tone);
}

void WriteBits(FILE* out, const BitsReading& bits)
{
    if (!bits.present) {
        fputs("null", out);
        return;
    }
    // The brace stays open for the two WriteTone calls, which bring their own commas; the last
    // fprintf closes it.
    fprintf(out, "{\"snr_gap_db\": %.1f, \"short_tones\": %d", Rounded(bits.gapDb, 1), bits.shortTones);
    WriteTone(out, "first_short_tone", bits.firstShortTone);
    WriteTone(out, "last_short_tone", bits.lastShortTone);
    fprintf(out, ", \"missing_bits\": %d, \"snr_rate_kbps\": %d, \"bits_rate_kbps\": %d}", bits.missingBits,
            bits.snrRateKbps, bits.bitsRateKbps);
}

// Finding texts are this program's own, of printable ASCII but for quotes.
void WriteFindingsJson(FILE* out, const LineDiagnosis& diagnosis)
{
    fputs("[", out);
    for (int i = 0; i < diagnosis.findingCount; ++i) {
        const Finding& finding = diagnosis.findings[i];
        // Code and text go out unescaped, so a double quote, a backslash or a control character in
        // either would break the document.
        fprintf(out, "%s\n        {\"code\": \"%s\", \"text\": \"%s\"}", i > 0 ? "," : "", finding.code, finding.text);
    }
    fputs("\n      ]", out);
}

}  // namespace

// Each part writes its own null, so a present diagnosis has all six members whatever data were
// missing; "findings" is an array even when empty. The indents assume that the object is a member
// two levels down, as WriteJson places it.
void WriteDiagnosisJson(FILE* out, const LineDiagnosis& diagnosis)
{
    if (!diagnosis.present) {
        fputs("null", out);
        return;
    }
    fputs("{\n      \"loop\": ", out);
    WriteLoop(out, diagnosis.loop, diagnosis.band);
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
