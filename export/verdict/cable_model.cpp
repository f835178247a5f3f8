#include "export/verdict/cable_model.h"

#include <cmath>

// Per km: R in ohm, L in H, C in F, G in S.
const CableModel kCables[kCableCount] = {
    {"0.4mm", "0.4 mm", 286.17578, 0.14769620, 675.36888e-6, 488.95186e-6, 0.92930728, 806.33863e3, 49e-9, 43e-9,
     0.70},
    {"0.5mm", "0.5 mm", 174.55888, 0.053073481, 617.29539e-6, 478.97099e-6, 1.1529766, 553.760e3, 50e-9,
     234.87476e-15, 1.38},
};

namespace {

const double kPi = 3.14159265358979323846;
const double kEndOhms = 100;

Complex Add(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
Complex Sub(Complex a, Complex b) { return {a.re - b.re, a.im - b.im}; }
Complex Mul(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
Complex Scale(Complex a, double s) { return {a.re * s, a.im * s}; }

Complex Div(Complex a, Complex b)
{
    double d = b.re * b.re + b.im * b.im;
    return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}

// The root with a real part of at least 0.
Complex Sqrt(Complex a)
{
    double m = sqrt(a.re * a.re + a.im * a.im);
    double re = sqrt((m + a.re) / 2);
    double im = sqrt((m - a.re) / 2);
    if (a.im < 0)
        im = -im;
    return {re, im};
}

Complex Exp(Complex a)
{
    double m = exp(a.re);
    return {m * cos(a.im), m * sin(a.im)};
}

// tanh z = (1 - e^-2z) / (1 + e^-2z), for z with a real part of at least 0.
Complex Tanh(Complex z)
{
    Complex e = Exp(Scale(z, -2));
    return Div(Complex{1 - e.re, -e.im}, Complex{1 + e.re, e.im});
}

}  // namespace

CableAtTone CableAt(const CableModel& cable, double hz)
{
    double omega = 2 * kPi * hz;
    double r = sqrt(sqrt(pow(cable.r0c, 4) + cable.ac * hz * hz));
    double ratio = pow(hz / cable.fm, cable.b);
    double l = (cable.l0 + cable.lInf * ratio) / (1 + ratio);
    double g = cable.g0 * pow(hz, cable.ge);
    Complex z = {r, omega * l};
    Complex y = {g, omega * cable.cInf};
    return {Sqrt(Mul(z, y)), Sqrt(Div(z, y))};
}

double CableLossDbPerKm(const CableAtTone& at)
{
    return 20 / log(10.0) * at.gamma.re;
}

double CablePhaseVelocity(const CableAtTone& at, double hz)
{
    return 2 * kPi * hz / at.gamma.im * 1000;
}

LineSpan SpanOf(const CableAtTone& at, double km)
{
    Complex gd = Scale(at.gamma, km);
    Complex grow = Exp(gd);
    Complex shrink = Div(Complex{1, 0}, grow);
    return {Scale(Add(grow, shrink), 0.5), Scale(Sub(grow, shrink), 0.5)};
}

Complex TapAdmittance(const CableAtTone& at, double metres)
{
    return Div(Tanh(Scale(at.gamma, metres / 1000)), at.z0);
}

// The chain of the line's ABCD matrix [cosh, Z0 sinh; sinh / Z0, cosh] and
// the taps' shunt [1, 0; Y, 1] between ends of R:
// H = 2R / (A R + B + C R^2 + D R), whose denominator is
// cosh (2R + R^2 Y) + sinh (Z0 (1 + R Y) + R^2 / Z0).
double SpanLossDb(const CableAtTone& at, const LineSpan& span, Complex shunt)
{
    const double r = kEndOhms;
    Complex p = {2 * r + r * r * shunt.re, r * r * shunt.im};
    Complex q = Add(Mul(at.z0, Complex{1 + r * shunt.re, r * shunt.im}), Div(Complex{r * r, 0}, at.z0));
    Complex denominator = Add(Mul(span.cosh, p), Mul(span.sinh, q));
    double m = sqrt(denominator.re * denominator.re + denominator.im * denominator.im);
    return 20 * log10(m / (2 * r));
}

double MatchedTapLossDb(const CableAtTone& at, double metres)
{
    Complex half = Scale(Tanh(Scale(at.gamma, metres / 1000)), 0.5);
    return 20 * log10(sqrt((1 + half.re) * (1 + half.re) + half.im * half.im));
}

double LoopLossDb(const CableAtTone& at, double km, const double* tapMetres, int tapCount)
{
    Complex shunt = {0, 0};
    if (tapCount > 0)
        shunt = TapAdmittance(at, tapMetres[0]);
    double db = SpanLossDb(at, SpanOf(at, km), shunt);
    for (int i = 1; i < tapCount; ++i)
        db += MatchedTapLossDb(at, tapMetres[i]);
    return db;
}

// f = (2n + 1) v(f) / 4t, with v nearly constant over the band: a few rounds
// from v at 1 MHz settle it.
double TapNotchHz(const CableModel& cable, double metres, int n)
{
    double hz = 1e6;
    for (int round = 0; round < 4; ++round)
        hz = (2 * n + 1) * CablePhaseVelocity(CableAt(cable, hz), hz) / (4 * metres);
    return hz;
}
