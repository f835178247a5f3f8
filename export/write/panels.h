// The panels of the DELT picture, one row for each per-tone data set, keyed
// by the set's id in kelvorn's data sets: how the panel is titled and drawn,
// on which fixed range, and what of the line verdict it shows. The rows are
// the picture's own, so that a panel changes here and nowhere in kelvorn.
#ifndef KELVORN_EXPORT_WRITE_PANELS_H
#define KELVORN_EXPORT_WRITE_PANELS_H

#include <cstdint>

#include "export/model/document.h"
#include "export/write/svg_marks.h"

enum PanelStyle : uint8_t {
    STYLE_CURVE,
    STYLE_BARS,  // one bar a tone, up from the bottom of the range
    STYLE_DOTS,  // one dot a tone: values that jump from tone to tone
    STYLE_EARLIER,  // an earlier test's values under the new: a dotted curve
};

// A tone's value in the panel's unit; false where the tone has no value.
// `scale` is the dump's HLINSC, 0 when it was not dumped.
typedef bool (*ToneValue)(const ToneSet& tones, int tone, int32_t scale, double* value);

// HLIN: Hlog in dB, worked out with HLINSC.
bool HlogValue(const ToneSet& tones, int tone, int32_t scale, double* value);
// QLN and SNR: kelvorn prints 0 where the driver has no measurement.
bool NonZeroValue(const ToneSet& tones, int tone, int32_t scale, double* value);
// Bits: every tone has a count, 0 for a tone not used.
bool BitsValue(const ToneSet& tones, int tone, int32_t scale, double* value);
// Gains: linear in steps of 1/512, drawn in dB; 0 is a tone not used.
bool GainDbValue(const ToneSet& tones, int tone, int32_t scale, double* value);

struct PanelKind {
    // The fixed range of the value axis, within the quantity's defined
    // range, and the step of its labels.
    double low, high;
    const char* id;  // of the panel's group
    const char* title;
    const char* colour;  // #rrggbb
    ToneValue value;
    VerdictMarks marks;  // what the line verdict read from the set
    uint8_t set;  // its ToneSetIndex
    uint8_t tick;
    Unit unit;  // as the clipping note names it
    PanelStyle style;
};

// set, id, title, unit, range low and high, label step, drawing, colour,
// tone value, verdict marks
#define DELT_PANELS(X)                                                                                          \
    X(HLIN, "hlog", "Hlog (dB)", UNIT_DB, -96.3, 6, 20, STYLE_CURVE, "#1f5fa8", HlogValue, LoopMarks)            \
    X(QLN, "qln", "QLN (dBm/Hz)", UNIT_DBM_PER_HZ, -150, -23, 20, STYLE_CURVE, "#c2410c", NonZeroValue,          \
      NoiseMarks)                                                                                               \
    X(SNR, "snr", "SNR (dB)", UNIT_DB, -32, 95, 20, STYLE_CURVE, "#2e7d32", NonZeroValue, NoMarks)               \
    X(BITS, "bits", "Bits per tone", UNIT_ONE, 0, 15, 5, STYLE_BARS, "#7b3294", BitsValue, NoMarks)              \
    X(GAINS, "gains", "Gains (dB, from steps of 1/512)", UNIT_DB, -14.5, 2.5, 5, STYLE_DOTS, "#8a6d00",         \
      GainDbValue, NoMarks)

#define PANEL_ROW(set, id, title, unit, low, high, tick, style, colour, value, marks) \
    {low, high, id, title, colour, value, marks, TONES_##set, tick, unit, style},

// Indexed by ToneSetIndex, as panels.cpp checks.
extern const PanelKind kPanels[];

#endif
