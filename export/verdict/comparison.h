// An earlier line test against the new one, as the engineer who repaired
// the line reads them: taps and stations gone or new, and the figures of
// both (the electrical length, the noise floor, the rate the SNR would
// carry). A repair shortens no loop: an electrical length that moved by
// more than the tolerance says the two tests are of different lines, or
// that one of them is faulty.
#ifndef KELVORN_EXPORT_COMPARISON_H
#define KELVORN_EXPORT_COMPARISON_H

#include "export/model/document.h"
#include "export/verdict/diagnosis.h"

// The tolerance of the electrical length: this part of it, or this many dB,
// whichever is more.
constexpr double kSameLinePart = 0.05;
constexpr double kSameLineDb = 1.0;
// Two taps are one where their lengths lie this part of the shorter, or this
// many metres, apart at most; two stations where their tones lie this close.
constexpr double kSameTapPart = 0.15;
constexpr int kSameTapMetres = 10;
constexpr int kSameStationTones = 2;

// A figure of both verdicts: its JSON member, how the page names it, its
// unit and the decimals it is written with, and where a verdict holds it.
struct ComparedFigure {
    const char* name;
    const char* label;
    const char* unit;
    int places;
    bool (*value)(const LineDiagnosis& diagnosis, double* value);
};

extern const ComparedFigure kComparedFigures[];
enum : int { kComparedFigureCount = 3 };

enum : int {
    kMaxChanges = 2 * kMaxTaps + 2 * kMaxInterference + kComparedFigureCount + 1,
    kChangeSize = 160,
};

struct EarlierTest {
    bool present;  // false without --before
    const DeltResults* delt;  // the earlier test's data sets, drawn under the new
    LineDiagnosis diagnosis;
    bool differentLines;
    int changeCount;
    char changes[kMaxChanges][kChangeSize];  // in words, the warning first
};

// What changed from `earlier` to `now`, in `before`, whose other members
// are the caller's.
void CompareTests(const LineDiagnosis& earlier, const LineDiagnosis& now, EarlierTest* before);

// Whether a tap of the one verdict is a tap of the other; a station's tone.
bool SameTap(int metresA, int metresB);
int FindStation(const InterferenceReading& interference, int tone);

#endif
