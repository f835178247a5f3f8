// One self-contained picture of a DELT dump, drawn the way line tools draw
// it: a panel per per-tone data set on a fixed range, so that two pictures
// compare at a glance, against the tone index and the frequency, with the
// summary figures written above them.
#include <cmath>

#include "export/hlog.h"
#include "export/writers.h"

namespace {

// The geometry, in the units of the viewBox.
const int kWidth = 860;
const int kHeaderHeight = 84;
const int kPanelHeight = 226;
const int kLeft = 72;  // room for the value labels
const int kPlotTop = 50;  // below the panel's top: the title and the kHz labels
const int kPlotHeight = 150;
// Every picture spans the 512 tones a record holds, 1.5 units a tone, so
// that their frequency axes are the same.
const int kToneRange = 512;
const int kPlotWidth = 768;
const double kToneSpacingKhz = 4.3125;
const int kToneTick = 100;
const int kKhzTick = 500;

enum PanelStyle : uint8_t {
    STYLE_CURVE,
    STYLE_BARS,  // one bar a tone, up from the bottom of the range
    STYLE_DOTS,  // one dot a tone: values that jump from tone to tone
};

// A tone's value in the panel's unit; false where the tone has no value.
// `scale` is the dump's HLINSC, 0 when it was not dumped.
typedef bool (*ToneValue)(const ToneSet& tones, int tone, int32_t scale, double* value);

bool HlogValue(const ToneSet& tones, int tone, int32_t scale, double* value)
{
    return ToneHlogDb(scale, &tones.values[2 * tone], value);
}

// QLN and SNR: kelvorn prints 0 where the driver has no measurement.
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

// The driver's gains are linear, in steps of 1/512; 0 is a tone not used.
bool GainDbValue(const ToneSet& tones, int tone, int32_t, double* value)
{
    if (tones.values[tone] <= 0)
        return false;
    *value = 20 * log10(tones.values[tone] / 512.0);
    return true;
}

// How a tone set's panel is drawn; its title is that of the set's row in
// the DELT data sets.
struct PanelKind {
    const char* id;
    const char* unit;  // as the clipping note names it
    // The fixed range of the value axis, within the quantity's defined
    // range, and the step of its labels.
    double low, high;
    int tick;
    PanelStyle style;
    const char* colour;
    ToneValue value;
};

// Indexed by ToneSetIndex.
const PanelKind kPanels[kToneSetCount] = {
    {"hlog", " dB", -96.3, 6, 20, STYLE_CURVE, "#1f5fa8", HlogValue},
    {"qln", " dBm/Hz", -150, -23, 20, STYLE_CURVE, "#c2410c", NonZeroValue},
    {"snr", " dB", -32, 95, 20, STYLE_CURVE, "#2e7d32", NonZeroValue},
    {"bits", "", 0, 15, 5, STYLE_BARS, "#7b3294", BitsValue},
    {"gains", " dB", -14.5, 2.5, 5, STYLE_DOTS, "#8a6d00", GainDbValue},
};

double ToneX(double tone)
{
    return kLeft + tone * kPlotWidth / kToneRange;
}

// The value axis with its grid, the frame, and both frequency axes: the tone
// index below the plot, kHz above it. Each axis's labels are a group of
// their own.
void WriteAxes(FILE* out, const PanelKind& kind, int plotTop)
{
    int bottom = plotTop + kPlotHeight;
    double perUnit = kPlotHeight / (kind.high - kind.low);
    fputs("<g class=\"y\">\n", out);
    for (int value = static_cast<int>(ceil(kind.low / kind.tick)) * kind.tick; value <= kind.high;
         value += kind.tick) {
        double y = bottom - (value - kind.low) * perUnit;
        fprintf(out, "<path class=\"g\" d=\"M%d %.1fh%d\"/><text x=\"%d\" y=\"%.1f\">%d</text>\n", kLeft, y,
                kPlotWidth, kLeft - 6, y + 4, value);
    }
    fprintf(out, "</g>\n<rect class=\"f\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"/>\n", kLeft, plotTop,
            kPlotWidth, kPlotHeight);
    fprintf(out, "<text x=\"%d\" y=\"%d\" class=\"u\">tone</text>\n<g class=\"tone\">\n", kLeft - 14, bottom + 16);
    for (int tone = 0; tone <= kToneRange; tone += kToneTick)
        fprintf(out, "<path class=\"f\" d=\"M%.1f %dv4\"/><text x=\"%.1f\" y=\"%d\">%d</text>\n", ToneX(tone), bottom,
                ToneX(tone), bottom + 16, tone);
    fprintf(out, "</g>\n<text x=\"%d\" y=\"%d\" class=\"u\">kHz</text>\n<g class=\"khz\">\n", kLeft - 14,
            plotTop - 9);
    for (int khz = 0; khz <= kToneRange * kToneSpacingKhz; khz += kKhzTick) {
        double x = ToneX(khz / kToneSpacingKhz);
        fprintf(out, "<path class=\"f\" d=\"M%.1f %dv-4\"/><text x=\"%.1f\" y=\"%d\">%d</text>\n", x, plotTop, x,
                plotTop - 9, khz);
    }
    fputs("</g>\n", out);
}

// Draws the tones' values, and counts in `clipped` those below and above the
// range, drawn at its edge.
void WriteValues(FILE* out, const PanelKind& kind, const ToneSet& tones, int32_t scale, int plotTop, int clipped[2])
{
    int bottom = plotTop + kPlotHeight;
    double perUnit = kPlotHeight / (kind.high - kind.low);
    fprintf(out, "<path class=\"%s\" stroke=\"%s\" d=\"", ChoiceAt("c\0b\0d\0", kind.style), kind.colour);
    bool previous = false;
    for (int tone = 0; tone < tones.toneCount; ++tone) {
        double value = 0;
        bool present = kind.value(tones, tone, scale, &value);
        if (present && value < kind.low) {
            value = kind.low;
            ++clipped[0];
        } else if (present && value > kind.high) {
            value = kind.high;
            ++clipped[1];
        }
        double y = bottom - (value - kind.low) * perUnit;
        if (kind.style == STYLE_BARS && present && y < bottom) {
            fprintf(out, "M%.1f %dV%.1f", ToneX(tone), bottom, y);
        } else if (kind.style == STYLE_DOTS && present) {
            fprintf(out, "M%.1f %.1fh0", ToneX(tone), y);
        } else if (kind.style == STYLE_CURVE && present) {
            fprintf(out, "%s%.1f %.1f", previous ? "L" : "M", ToneX(tone), y);
            // A value alone between gaps shows as a dot: the round cap of a
            // line of no length.
            double next = 0;
            bool nextPresent = tone + 1 < tones.toneCount && kind.value(tones, tone + 1, scale, &next);
            if (!previous && !nextPresent)
                fputs("h0", out);
        }
        previous = present;
    }
    fputs("\"/>\n", out);
}

// Says how many values lay below and above the range.
void WriteClippedNote(FILE* out, const PanelKind& kind, const int clipped[2], int x, int y)
{
    fprintf(out, "<text x=\"%d\" y=\"%d\" class=\"n\">drawn at the edge:", x, y);
    const char* sides[] = {"below", "above"};
    double edges[] = {kind.low, kind.high};
    const char* separator = " ";
    for (int side = 0; side < 2; ++side) {
        if (clipped[side] == 0)
            continue;
        fprintf(out, "%s%d %s %s %g%s", separator, clipped[side], clipped[side] == 1 ? "tone" : "tones", sides[side],
                edges[side], kind.unit);
        separator = ", ";
    }
    fputs("</text>\n", out);
}

void WritePanel(FILE* out, int top, int set, const ToneSet& tones, bool haveScale, int32_t scale)
{
    const PanelKind& kind = kPanels[set];
    int plotTop = top + kPlotTop;
    fprintf(out, "<g id=\"%s\">\n<text x=\"%d\" y=\"%d\" class=\"t\">%s</text>\n", kind.id, kLeft, top + 18,
            kToneSetKinds[set].title);
    WriteAxes(out, kind, plotTop);
    int clipped[2] = {0, 0};
    WriteValues(out, kind, tones, scale, plotTop, clipped);
    // What the picture does not show, said on the panel.
    int right = kLeft + kPlotWidth;
    if (tones.toneCount == 0)
        fprintf(out, "<text x=\"%d\" y=\"%d\" class=\"n\">no tones dumped</text>\n", right, top + 18);
    else if (set == TONES_HLIN && !haveScale)
        fprintf(out, "<text x=\"%d\" y=\"%d\" class=\"n\">no HLINSC dumped, so no Hlog</text>\n", right, top + 18);
    else if (clipped[0] + clipped[1] > 0)
        WriteClippedNote(out, kind, clipped, right, top + 18);
    fputs("</g>\n", out);
}

// The summary figures that were dumped, each in a place of its own with its
// name and unit: HLINSC, then ACTPSD and ACTATP as rows of down and up.
void WriteSummary(FILE* out, const DeltResults& delt)
{
    fputs("<text x=\"20\" y=\"26\" class=\"h\">DELT results per downstream tone</text>\n<g id=\"summary\">\n", out);
    if (delt.hlinScale.at != nullptr)
        fprintf(out, "<text x=\"20\" y=\"52\"><tspan class=\"k\">HLINSC</tspan> %.*s</text>\n",
                static_cast<int>(delt.hlinScale.size), delt.hlinScale.at);
    const struct {
        const char* name;
        const char* unit;
        const DownUp* figures;
    } rows[] = {{"ACTPSD", "dBm/Hz", &delt.actpsd}, {"ACTATP", "dBm", &delt.actatp}};
    for (int row = 0; row < 2; ++row) {
        const DownUp& figures = *rows[row].figures;
        if (figures.down.at == nullptr)
            continue;
        int y = 52 + 18 * row;
        fprintf(out, "<text x=\"190\" y=\"%d\" class=\"k\">%s</text>\n", y, rows[row].name);
        fprintf(out, "<text x=\"260\" y=\"%d\">down %.*s %s</text>\n", y, static_cast<int>(figures.down.size),
                figures.down.at, rows[row].unit);
        fprintf(out, "<text x=\"420\" y=\"%d\">up %.*s %s</text>\n", y, static_cast<int>(figures.up.size),
                figures.up.at, rows[row].unit);
    }
    fputs("</g>\n", out);
}

}  // namespace

bool HasToneSets(const ExportDocument& doc)
{
    for (const ToneSet& set : doc.delt.tones) {
        if (set.present && set.toneCount > 0)
            return true;
    }
    return false;
}

const char kPictureRules[] =
    "text{font:13px sans-serif;fill:#222}.h{font:bold 17px sans-serif}.t{font:bold 14px sans-serif}"
    ".k{font-weight:bold}.n{fill:#a33}.y,.u,.n{text-anchor:end}.tone,.khz,.hours{text-anchor:middle}"
    ".g{stroke:#e2e2e2}.f{fill:none;stroke:#555}"
    ".c,.d{fill:none;stroke-linejoin:round;stroke-linecap:round}.c{stroke-width:1.5}.d{stroke-width:2.2}"
    ".b{stroke-width:1.5}";

void WriteSvg(const ExportDocument& doc, FILE* out)
{
    fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", out);
    WriteDeltPicture(doc, true, out);
}

void WriteDeltPicture(const ExportDocument& doc, bool standalone, FILE* out)
{
    const DeltResults& delt = doc.delt;
    int panels = 0;
    for (const ToneSet& set : delt.tones) {
        if (set.present)
            ++panels;
    }
    int height = kHeaderHeight + panels * kPanelHeight;
    fprintf(out,
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %d %d\" width=\"%d\" height=\"%d\">\n"
            "<title>kelvorn DELT data sets</title>\n",
            kWidth, height, kWidth, height);
    if (standalone)
        fprintf(out, "<style>%s</style>\n", kPictureRules);
    fputs("<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n", out);
    WriteSummary(out, delt);
    int32_t scale = 0;
    bool haveScale = DumpedHlinScale(delt, &scale);
    int top = kHeaderHeight;
    for (int set = 0; set < kToneSetCount; ++set) {
        if (!delt.tones[set].present)
            continue;
        WritePanel(out, top, set, delt.tones[set], haveScale, scale);
        top += kPanelHeight;
    }
    fputs("</svg>\n", out);
}
