// The line verdict drawn into the picture: the findings under the header,
// and on the panels the evidence they rest on.
#ifndef KELVORN_EXPORT_SVG_MARKS_H
#define KELVORN_EXPORT_SVG_MARKS_H

#include <cstdio>

#include "export/verdict/diagnosis.h"

// Where a panel's plot lies and the range of its values.
struct PlotArea {
    int left, top, width, height;
    int toneRange;  // the tones across the width
    double low, high;
};

double PlotX(const PlotArea& plot, double tone);
double PlotY(const PlotArea& plot, double value);

// The height the findings take below the header, and the findings there,
// from `top` down.
int FindingsHeight(const LineDiagnosis& diagnosis);
void WriteFindingsSvg(FILE* out, const LineDiagnosis& diagnosis, int top);

// What a panel shows of the verdict, over the panel's own tone set.
typedef void (*VerdictMarks)(FILE* out, const LineDiagnosis& diagnosis, const ToneSet& tones, const PlotArea& plot);

// On the Hlog panel: the fitted through path (dashed) over the band judged,
// the band above it shaded, and the taps' notches.
void LoopMarks(FILE* out, const LineDiagnosis& diagnosis, const ToneSet& hlin, const PlotArea& plot);

// On the QLN panel: the noise floor and the interference peaks at their
// values.
void NoiseMarks(FILE* out, const LineDiagnosis& diagnosis, const ToneSet& qln, const PlotArea& plot);

// On the other panels: nothing.
void NoMarks(FILE* out, const LineDiagnosis& diagnosis, const ToneSet& tones, const PlotArea& plot);

#endif
