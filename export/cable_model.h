// The two cables a loop is judged against, each by the parametric model of
// its primary constants per km: R(f), L(f), G(f) and a constant C. From
// them follow the attenuation and the phase velocity at any frequency.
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

// The cable's attenuation in dB/km and its phase velocity in m/s at `hz`.
double CableLossDbPerKm(const CableModel& cable, double hz);
double CablePhaseVelocity(const CableModel& cable, double hz);

#endif
