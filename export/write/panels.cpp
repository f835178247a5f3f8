#include "export/write/panels.h"

#include <cmath>

#include "export/model/hlog.h"

bool HlogValue(const ToneSet& tones, int tone, int32_t scale, double* value)
{
    return ToneHlogDb(scale, &tones.values[2 * tone], value);
}

bool NonZeroValue(const ToneSet& tones, int tone, int32_t, double* value)
{
    *value = tones.values[tone];
    return tones.values[tone] != 0;
}

bool BitsValue(const ToneSet& tones, int tone, int32_t, double* value)
{
    *value = tones.values[tone];
    return true;
}

// A gain of 512 steps is 1, 0 dB.
const double kGainStepsPerUnit = 512;

bool GainDbValue(const ToneSet& tones, int tone, int32_t, double* value)
{
    if (tones.values[tone] <= 0)
        return false;
    *value = 20 * log10(tones.values[tone] / kGainStepsPerUnit);
    return true;
}

// Sized by its rows, so that a row too many or too few shows below.
constexpr PanelKind kPanels[] = {DELT_PANELS(PANEL_ROW)};

// Each tone set has its panel, and only one: row k is the panel of the
// set at ToneSetIndex k.
static constexpr bool EveryToneSetHasItsPanel()
{
    if (sizeof kPanels / sizeof kPanels[0] != kToneSetCount)
        return false;
    for (int set = 0; set < kToneSetCount; ++set) {
        if (kPanels[set].set != set)
            return false;
    }
    return true;
}
static_assert(EveryToneSetHasItsPanel(), "one panel for each tone set, in the order of the data sets");

static constexpr bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// A colour a renderer does not know draws nothing: each must be #rrggbb.
static constexpr bool EveryPanelColourIsRgb()
{
    for (const PanelKind& panel : kPanels) {
        if (panel.colour[0] != '#')
            return false;
        for (int i = 1; i <= 6; ++i) {
            if (!IsHexDigit(panel.colour[i]))
                return false;
        }
        if (panel.colour[7] != '\0')
            return false;
    }
    return true;
}
static_assert(EveryPanelColourIsRgb(), "a panel's colour is #rrggbb");

// A range with room for values, and labels that step up through it.
static constexpr bool EveryRangeHoldsItsLabels()
{
    for (const PanelKind& panel : kPanels) {
        if (!(panel.low < panel.high) || panel.tick <= 0)
            return false;
    }
    return true;
}
static_assert(EveryRangeHoldsItsLabels(), "a panel's range is low to high, its labels a step apart");
