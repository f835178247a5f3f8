// The line verdict: what the line test's data say of the loop (its length,
// bridged taps), of the noise on it (radio interference, crosstalk) and of
// the bits it carries, each figure with the tones it rests on, and the
// sentences an engineer would write of them.
#ifndef KELVORN_EXPORT_DIAGNOSIS_H
#define KELVORN_EXPORT_DIAGNOSIS_H

#include "export/verdict/cable_model.h"
#include "export/model/document.h"

enum : int {
    kMaxFindings = 10,
    kMaxTaps = 2,
    kMaxNotches = 8,
    kMaxInterference = 12,
};

struct Finding {
    const char* code;  // a stable word: "clean", "loop_length", "bridged_tap", ...
    char text[160];  // the sentence an engineer would write
};

// The through path's attenuation, read from Hlog over the tones whose
// received signal stands 10 dB or more above the noise.
struct LoopReading {
    bool present;  // false without HLIN, HLINSC, QLN or a tone to trust
    int firstTone, lastTone;  // the trusted band
    int topTone;  // the last downstream tone dumped
    int trustedTones;
    double electricalLengthDb;  // at 1 MHz
    int lengthM[kCableCount];  // electricalLengthDb over each cable's dB/km
    // The fitted through path: this much of the cable that fits best.
    Cable cable;
    double km;
    double rmsDb;  // what the fit leaves of the measured loss
};

struct BridgedTap {
    int lengthM;
    int notchCount;
    int notchTones[kMaxNotches];
};

struct TapReading {
    bool present;  // false where the loop could not be read
    int count;
    BridgedTap taps[kMaxTaps];
};

struct InterferencePeak {
    int tone;
    double heightDb;  // above the local noise floor
    bool mediumWave;  // within 531-1602 kHz
};

struct InterferenceReading {
    bool present;  // false without QLN
    int count;
    InterferencePeak peaks[kMaxInterference];
};

struct NoiseReading {
    bool present;  // false without QLN
    double floorDbmHz;  // median downstream QLN
    double aboveBackgroundDb;  // over -140 dBm/Hz
};

struct BitsReading {
    bool present;  // false without SNR and bits
    double gapDb;  // the SNR gap the bits are judged with
    int shortTones;  // tones carrying fewer bits than their SNR allows
    int firstShortTone, lastShortTone;  // -1 when none
    int missingBits;  // bits the SNR would carry over those the tones carry
    int snrRateKbps;  // what the SNR would carry
    int bitsRateKbps;  // what the bits carry: their sum x 4,000 symbols a second
};

struct LineDiagnosis {
    bool present;  // false without per-tone HLIN pairs, HLINSC and QLN (a tone of each)
    LoopReading loop;
    TapReading bridgedTaps;
    InterferenceReading interference;
    NoiseReading noise;
    BitsReading bits;
    int findingCount;
    Finding findings[kMaxFindings];
};

// Reads the line test's data; fills every part that its data allow.
void DiagnoseLine(const DeltResults& delt, LineDiagnosis* diagnosis);

// The findings from the figures of the parts read.
void WriteFindings(LineDiagnosis* diagnosis);

#endif
