// The two cables a loop is judged against, each by the parametric model of
// its primary constants per km: R(f), L(f), G(f) and a constant C. From
// them follow its propagation constant and characteristic impedance, and
// the loss of a loop of it between 100-ohm ends, with open bridged taps.
#ifndef KELVORN_EXPORT_CABLE_MODEL_H
#define KELVORN_EXPORT_CABLE_MODEL_H

enum Cable { CABLE_04MM, CABLE_05MM, kCableCount };

struct CableModel {
    const char* name;  // the JSON member: "0.4mm"
    const char* text;  // in a sentence: "0.4 mm"
    double r0c;  // ohm/km
    double ac;  // ohm^4/km^4 per Hz^2
    double l0, lInf;  // H/km
    double b;
    double fm;  // Hz
    double cInf;  // F/km
    double g0;  // S/km at 1 Hz
    double ge;
};

extern const CableModel kCables[kCableCount];

struct Complex {
    double re, im;
};

// What the cable is at one frequency: gamma per km (nepers and radians) and
// Z0 in ohms.
struct CableAtTone {
    Complex gamma;
    Complex z0;
};

CableAtTone CableAt(const CableModel& cable, double hz);

// The cable's attenuation in dB/km and its phase velocity in m/s.
double CableLossDbPerKm(const CableAtTone& at);
double CablePhaseVelocity(const CableAtTone& at, double hz);

// cosh and sinh of gamma d: a length of the cable at one frequency.
struct LineSpan {
    Complex cosh, sinh;
};

LineSpan SpanOf(const CableAtTone& at, double km);

// The shunt admittance tanh(gamma t) / Z0 of an open tap of `metres`.
Complex TapAdmittance(const CableAtTone& at, double metres);

// The loss in dB of the span between 100-ohm ends, with the admittance of
// open taps bridged at its far end: between matched ends a tap's effect on
// the loss does not depend on where it sits.
double SpanLossDb(const CableAtTone& at, const LineSpan& span, Complex shunt);

// The loss in dB an open tap of `metres` adds where it is bridged on a
// matched line, 20 log10 |1 + tanh(gamma t) / 2|: the same wherever it sits.
double MatchedTapLossDb(const CableAtTone& at, double metres);

// The same for `km` of the cable and taps of the lengths in metres given:
// the first at the far end, each further one adding its loss on a matched
// line. Two taps apart along the loop do not add their admittances at one
// point: their losses multiply.
double LoopLossDb(const CableAtTone& at, double km, const double* tapMetres, int tapCount);

// The frequency of the n-th notch (n = 0 for the first) of an open tap of
// `metres`: where the tap is an odd number of quarter wavelengths long.
double TapNotchHz(const CableModel& cable, double metres, int n);

#endif
