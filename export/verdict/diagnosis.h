// The line verdict: what the line test's data say of the loop (its length,
// bridged taps), of the noise on it (radio interference, crosstalk) and of
// the bits it carries, each figure with the tones it rests on, and the
// sentences an engineer would write of them.
#ifndef KELVORN_EXPORT_DIAGNOSIS_H
#define KELVORN_EXPORT_DIAGNOSIS_H

#include "export/verdict/cable_model.h"
#include "export/model/document.h"

enum : int {
    kMaxTaps = 2,
    kMaxNotches = 8,
    kMaxInterference = 12,
    // Interference peaks named one by one; more are summed up in one finding.
    kPeaksNamed = 4,
    // The parts a value no modem reports can leave undetermined: the noise
    // (QLN) and the bits (SNR, bits).
    kUnknownValueParts = 3,
    // A fit needs this many trusted tones (about 70 kHz): fewer cannot tell
    // a cable's curve from a flat loss.
    kFewestFitTones = 16,
};

// The kinds of finding, in the order they are written: the enum's name, the
// stable code, how many of the kind one verdict can earn, the sentence's
// format, and the kind's arguments: their parameters and the names passed
// on, each list opened by a comma (or empty). A finding is added through
// its kind's Add function, whose call of the format the compiler checks.
#define FINDING_KINDS(X)                                                                                            \
    X(Loop, "loop_length", 1, "Loop about %s of %s cable (%s if %s): %.1f dB at 1 MHz, read on %s-%s kHz",           \
      (, const char* length, const char* cable, const char* otherLength, const char* otherCable, double db,          \
       const char* lowKhz, const char* highKhz),                                                                    \
      (, length, cable, otherLength, otherCable, db, lowKhz, highKhz))                                              \
    X(LoopUnknown, "not_determinable", 1,                                                                           \
      "The loop cannot be judged: no tone's signal stands 10 dB above the noise", (), ())                           \
    X(Band, "band_limited", 1,                                                                                      \
      "Above %s kHz the signal is under the noise: the loop and its taps are judged below it only",                 \
      (, const char* khz), (, khz))                                                                                 \
    X(LoopFewTones, "not_determinable", 1,                                                                          \
      "The loop is not determinable: %d tones stand 10 dB above the noise, and a fit needs %d",                      \
      (, int tones, int needed), (, tones, needed))                                                                 \
    X(LoopMisfit, "not_determinable", 1,                                                                            \
      "The loop is not determinable: no loop of 0.4 or 0.5 mm cable fits Hlog (%.1f dB rms left, more than %.0f)",  \
      (, double rmsDb, double boundDb), (, rmsDb, boundDb))                                                         \
    X(BandPlan, "band_plan", 1, "Downstream measured from %s kHz (tone %d) on: the band plan of Annex B, J or M",    \
      (, const char* khz, int tone), (, khz, tone))                                                                 \
    X(TransmitAssumed, "transmit_psd_assumed", 1,                                                                   \
      "ACTPSD down reads %.*s dBm/Hz, outside the -90 to -30 a transmitter sends: -40 dBm/Hz taken instead",         \
      (, int size, const char* raw), (, size, raw))                                                                 \
    X(Tap, "bridged_tap", kMaxTaps, "A bridged tap about %d m long: %s at %s kHz",                                  \
      (, int metres, const char* word, const char* notches), (, metres, word, notches))                             \
    X(TapRipple, "bridged_tap", kMaxTaps,                                                                           \
      "A bridged tap about %d m long: its ripple on %s-%s kHz, between notches at %s and %s kHz outside the band",   \
      (, int metres, const char* lowKhz, const char* highKhz, const char* belowKhz, const char* aboveKhz),           \
      (, metres, lowKhz, highKhz, belowKhz, aboveKhz))                                                              \
    X(ValuesUnknown, "not_determinable", kUnknownValueParts,                                                        \
      "The %s not determinable: %s reads %ld at tone %d, outside the %s that a modem reports",                      \
      (, const char* part, const char* set, long value, int tone, const char* range),                               \
      (, part, set, value, tone, range))                                                                            \
    X(MediumWave, "interference", kPeaksNamed, "Medium-wave interference at %s kHz, %.0f dB above the noise",      \
      (, const char* khz, double db), (, khz, db))                                                                  \
    X(Interference, "interference", kPeaksNamed, "Interference at %s kHz, %.0f dB above the noise",                 \
      (, const char* khz, double db), (, khz, db))                                                                  \
    X(MoreInterference, "interference", 1, "%d more narrow %s in the noise, up to %.0f dB above it",               \
      (, int count, const char* peaks, double db), (, count, peaks, db))                                            \
    X(Crosstalk, "crosstalk", 1, "Crosstalk: the noise floor is %.0f dB above the background", (, double db),       \
      (, db))                                                                                                       \
    X(Bits, "bits_below_snr", 1,                                                                                    \
      "%d tones carry fewer bits than their SNR allows: %s kbit/s where the SNR would carry %s",                    \
      (, int tones, const char* kbps, const char* snrKbps), (, tones, kbps, snrKbps))                               \
    X(Clean, "clean", 1, "No bridged tap, interference or crosstalk seen; the bits follow the SNR", (), ())         \
    X(CleanUnloaded, "clean", 1, "No bridged tap, interference or crosstalk seen", (), ())

#define FINDING_KIND_ENUM(id, code, most, format, parameters, arguments) kFinding##id,
enum FindingKind { FINDING_KINDS(FINDING_KIND_ENUM) kFindingKindCount };
#undef FINDING_KIND_ENUM

// Room for every finding a verdict can earn: the sum of the kinds' counts.
#define FINDING_KIND_MOST(id, code, most, format, parameters, arguments) +(most)
enum : int { kMaxFindings = 0 FINDING_KINDS(FINDING_KIND_MOST) };
#undef FINDING_KIND_MOST

struct Finding {
    const char* code;  // a stable word: "clean", "loop_length", "bridged_tap", ...
    char text[160];  // the sentence an engineer would write
};

// The through path's attenuation, read from Hlog over the tones whose
// received signal stands 10 dB or more above the noise.
// Where the line test measured downstream: HLIN not a pair of zeros and a
// QLN above the -150 dBm/Hz that means "no measurement". Annex A carries
// downstream from tone 33, Annex B, J and M from tone 64.
enum BandPlan { BAND_PLAN_A, BAND_PLAN_BJM, BAND_PLAN_UNKNOWN };

struct BandReading {
    bool present;  // false where no tone was measured
    BandPlan plan;
    int firstTone, lastTone;
    // The transmit PSD the received signal is worked out from: ACTPSD down
    // where the driver reported one that a transmitter can send, else the
    // ADSL2+ mask's -40 dBm/Hz.
    double transmitDbmHz;
    bool transmitReported;
    bool transmitOutOfRange;  // dumped, but outside -90 to -30 dBm/Hz
    TextSpan transmitRaw;  // the driver's ACTPSD down, as kelvorn printed it
};

// Why a part holds no figure though its data were dumped.
enum Undetermined {
    UNDETERMINED_NO,
    UNDETERMINED_NO_TONE,  // no tone trusted
    UNDETERMINED_FEW_TONES,  // too few for a fit
    UNDETERMINED_MISFIT,  // no loop of the two cables fits
    UNDETERMINED_VALUE,  // a value no modem reports
};

// A value no modem reports, and where.
struct UnknownValue {
    ToneSetIndex set;
    int tone;
    long value;
};

struct LoopReading {
    bool present;  // false without HLIN, HLINSC, QLN or a tone to trust
    Undetermined why;  // when not present though the data were dumped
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
    int notchTones[kMaxNotches];  // the notches within the band judged
    // Without a notch in the band, the notches either side of it: the tap
    // is shown by the ripple between them.
    int belowTone, aboveTone;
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
    bool present;  // false without QLN, or with a QLN no modem reports
    int count;  // the peaks listed: the first kMaxInterference found
    InterferencePeak peaks[kMaxInterference];
    int found;  // every peak, those beyond the list too
    double summedHighestDb;  // the highest of the peaks not named one by one
};

struct NoiseReading {
    bool present;  // false without QLN, or with a QLN no modem reports
    bool unknown;  // a QLN no modem reports
    UnknownValue value;
    double floorDbmHz;  // median downstream QLN
    double aboveBackgroundDb;  // over -140 dBm/Hz
};

struct BitsReading {
    bool present;  // false without SNR and bits, or with values no modem reports
    bool unknown;
    UnknownValue value;
    double gapDb;  // the SNR gap the bits are judged with
    int shortTones;  // tones carrying fewer bits than their SNR allows
    int firstShortTone, lastShortTone;  // -1 when none
    int missingBits;  // bits the SNR would carry over those the tones carry
    int snrRateKbps;  // what the SNR would carry
    int bitsRateKbps;  // what the bits carry: their sum x 4,000 symbols a second
};

struct LineDiagnosis {
    bool present;  // false without per-tone HLIN pairs, HLINSC and QLN (a tone of each)
    BandReading band;
    LoopReading loop;
    TapReading bridgedTaps;
    InterferenceReading interference;
    NoiseReading noise;
    BitsReading bits;
    int findingCount;
    Finding findings[kMaxFindings];
};

// The fit rests on at most this many of the trusted tones, evenly spread:
// plenty for curves as smooth as a cable's and a tap's, and a router
// without an FPU works the fit out in a fraction of the time.
enum : int { kFitTones = 128 };

// The tones trusted and the loss measured on each.
struct MeasuredLoss {
    int count;
    int tones[kMaxTones];
    double lossDb[kMaxTones];
};

// The measured loss over the tones fitted, and one cable at each of them.
struct CableFit {
    const CableModel* cable;
    int count;
    double lossDb[kFitTones];
    CableAtTone at[kFitTones];
    double alpha[kFitTones];  // dB/km
    double topHz;  // of the last tone fitted
    double taps[kMaxTaps];
    int tapCount;
};

// The loop at a length at each tone fitted: its cable, and its loss with
// the taps found so far.
struct FixedLoop {
    LineSpan spans[kFitTones];
    double lossDb[kFitTones];
};

// What the verdict works in while it judges: too large for a router's
// stack, and the caller's own, so that two lines can be judged at once.
struct VerdictWork {
    MeasuredLoss measured;
    CableFit fits[kCableCount];
    FixedLoop loop;
    double values[kMaxTones];  // the QLN a median is taken of
    bool nearNotch[kMaxTones];  // a tone whose QLN a tap's notch may pull down
};

// The bound on what a fit may leave of the measured loss, in dB rms (see
// diagnosis.cpp).
extern const double kLargestFitRmsDb;

// Reads the line test's data; fills every part that its data allow.
void DiagnoseLine(const DeltResults& delt, VerdictWork* work, LineDiagnosis* diagnosis);

// The findings from the figures of the parts read.
void WriteFindings(LineDiagnosis* diagnosis);

#endif
