// One self-contained picture of a DELT dump, drawn the way line tools draw
// it: a panel per per-tone data set on a fixed range, so that two pictures
// compare at a glance, against the tone index and the frequency, with the
// summary figures written above them.
#include <cmath>

#include "export/model/hlog.h"
#include "export/model/rounding.h"
#include "export/verdict/judgement.h"
#include "export/write/judgement_writers.h"
#include "export/write/panels.h"
#include "export/write/picture.h"
#include "export/write/writers.h"

namespace {

// The geometry of this picture beyond what it shares with the history's.
const int kHeaderHeight = 84;  // the heading and the summary figures
const int kPanelHeight = 226;
const int kPlotTop = 50;  // below the panel's top: the title and the kHz labels
const int kAxisUnitGap = 14;  // from the end of an axis's unit ("tone", "kHz") to the plot
const int kToneLabelsBelow = 16;  // baselines, from the plot's bottom and top
const int kKhzLabelsAbove = 9;
// Every picture spans the 512 tones a record holds, 1.5 units a tone, so
// that their frequency axes are the same.
const int kToneRange = 512;
const double kToneSpacingKhz = kToneSpacingHz / 1000;
const int kToneTick = 100;
const int kKhzTick = 500;
// The header: the heading, then a line of the figures of one-figure sets
// and beside them a line for each set of two, its name, down and up.
const int kMargin = 20;
const int kHeadingBaseline = 26;
const int kSummaryBaseline = 52;
const int kSummaryLineHeight = 18;
const int kPairNameX = 190;
const int kPairDownX = 260;
const int kPairUpX = 420;
// The findings of a standalone picture begin within the header's last line.
const int kFindingsTop = kHeaderHeight - 12;

// The class of the path of each style, by PanelStyle.
const char kStyleClasses[][2] = {"c", "b", "d", "w"};
static_assert(sizeof kStyleClasses / sizeof kStyleClasses[0] == STYLE_EARLIER + 1, "a class per style");
// The earlier test's curves are muted, and dotted for a reader who cannot
// tell the colours apart.
const char kEarlierColour[] = "#8c8c8c";

// A coordinate as the picture writes it, with "%.1f".
double Tenths(double coordinate)
{
    return Rounded(coordinate, 1);
}

// Where a tone lies across the plot, as the picture writes it.
double ToneX(double tone)
{
    return Tenths(kPlotLeft + tone * kPlotWidth / kToneRange);
}

// A tick of a frequency axis, from the plot's edge at `edge` (down for a
// positive length), and its label.
void WriteTick(FILE* out, double x, int edge, int length, int labelY, int label)
{
    fprintf(out, "<path class=\"f\" d=\"M%.1f %dv%d\"/><text x=\"%.1f\" y=\"%d\">%d</text>\n", x, edge, length, x,
            labelY, label);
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
        // The grid line lies on a tenth, and so does its label, a whole
        // number of units below it.
        double y = Tenths(bottom - (value - kind.low) * perUnit);
        fprintf(out, "<path class=\"g\" d=\"M%d %.1fh%d\"/><text x=\"%d\" y=\"%.1f\">%d</text>\n", kPlotLeft, y,
                kPlotWidth, kPlotLeft - kValueLabelGap, y + kValueLabelDrop, value);
    }
    fprintf(out, "</g>\n<rect class=\"f\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"/>\n", kPlotLeft, plotTop,
            kPlotWidth, kPlotHeight);
    int toneLabels = bottom + kToneLabelsBelow;
    fprintf(out, "<text x=\"%d\" y=\"%d\" class=\"u\">tone</text>\n<g class=\"tone\">\n", kPlotLeft - kAxisUnitGap,
            toneLabels);
    for (int tone = 0; tone <= kToneRange; tone += kToneTick)
        WriteTick(out, ToneX(tone), bottom, kTickLength, toneLabels, tone);
    int khzLabels = plotTop - kKhzLabelsAbove;
    fprintf(out, "</g>\n<text x=\"%d\" y=\"%d\" class=\"u\">kHz</text>\n<g class=\"khz\">\n", kPlotLeft - kAxisUnitGap,
            khzLabels);
    for (int khz = 0; khz <= kToneRange * kToneSpacingKhz; khz += kKhzTick)
        WriteTick(out, ToneX(khz / kToneSpacingKhz), plotTop, -kTickLength, khzLabels, khz);
    fputs("</g>\n", out);
}

// Draws the tones' values, and counts in `clipped` those below and above the
// range, drawn at its edge.
void WriteValues(FILE* out, const PanelKind& kind, const ToneSet& tones, int32_t scale, int plotTop, int clipped[2])
{
    int bottom = plotTop + kPlotHeight;
    double perUnit = kPlotHeight / (kind.high - kind.low);
    fprintf(out, "<path class=\"%s\" stroke=\"%s\" d=\"", kStyleClasses[kind.style], kind.colour);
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
        double exactY = bottom - (value - kind.low) * perUnit;
        double y = Tenths(exactY);
        double x = ToneX(tone);
        if (kind.style == STYLE_BARS && present && exactY < bottom) {
            fprintf(out, "M%.1f %dV%.1f", x, bottom, y);
        } else if (kind.style == STYLE_DOTS && present) {
            fprintf(out, "M%.1f %.1fh0", x, y);
        } else if ((kind.style == STYLE_CURVE || kind.style == STYLE_EARLIER) && present) {
            fprintf(out, "%s%.1f %.1f", previous ? "L" : "M", x, y);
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
void WriteClippedNote(FILE* out, const PanelKind& kind, const int* clipped, int x, int y)
{
    fprintf(out, "<text x=\"%d\" y=\"%d\" class=\"n\">drawn at the edge:", x, y);
    const char* sides[] = {"below", "above"};
    double edges[] = {kind.low, kind.high};
    const char* separator = " ";
    for (int side = 0; side < 2; ++side) {
        if (clipped[side] == 0)
            continue;
        fprintf(out, "%s%d %s %s %g%s", separator, clipped[side], clipped[side] == 1 ? "tone" : "tones", sides[side],
                edges[side], kUnits[kind.unit].text);
        separator = ", ";
    }
    fputs("</text>\n", out);
}

// Whether a panel shows the earlier test's values, with its HLINSC in
// `scale`. Values that jump from tone to tone (the gains) would make a curve
// of noise, so their panel shows the new test alone.
bool ShowsEarlier(int set, const EarlierTest& before, int32_t* scale)
{
    if (!before.present || kPanels[set].style == STYLE_DOTS || !before.delt->tones[set].present)
        return false;
    return DumpedHlinScale(*before.delt, scale) || set != TONES_HLIN;
}

void WritePanel(FILE* out, int top, int set, const ToneSet& tones, bool haveScale, int32_t scale,
                const LineJudgement& judged)
{
    const LineDiagnosis& diagnosis = judged.diagnosis;
    const PanelKind& kind = kPanels[set];
    int plotTop = top + kPlotTop;
    int title = top + kTitleBaseline;
    fprintf(out, "<g id=\"%s\">\n<text x=\"%d\" y=\"%d\" class=\"t\">%s</text>\n", kind.id, kPlotLeft, title,
            kind.title);
    WriteAxes(out, kind, plotTop);
    // The earlier test's values first, so that the new ones stand over them;
    // what lies beyond the range is counted for the new ones alone.
    PanelKind earlier = kind;
    earlier.style = STYLE_EARLIER;
    earlier.colour = kEarlierColour;
    const PanelKind* kinds[2] = {&earlier, &kind};
    const ToneSet* sets[2] = {&tones, &tones};
    int32_t scales[2] = {0, scale};
    int clippedBy[2][2] = {{0, 0}, {0, 0}};
    int first = 1;
    if (ShowsEarlier(set, judged.before, &scales[0])) {
        sets[0] = &judged.before.delt->tones[set];
        first = 0;
    }
    for (int pass = first; pass < 2; ++pass)
        WriteValues(out, *kinds[pass], *sets[pass], scales[pass], plotTop, clippedBy[pass]);
    const int* clipped = clippedBy[1];
    // The verdict's evidence over the values.
    PlotArea plot = {kPlotLeft, plotTop, kPlotWidth, kPlotHeight, kToneRange, kind.low, kind.high};
    kind.marks(out, diagnosis, tones, plot);
    // What the picture does not show, said on the panel.
    if (tones.toneCount == 0)
        fprintf(out, "<text x=\"%d\" y=\"%d\" class=\"n\">no tones dumped</text>\n", kPlotRight, title);
    else if (set == TONES_HLIN && !haveScale)
        fprintf(out, "<text x=\"%d\" y=\"%d\" class=\"n\">no HLINSC dumped, so no Hlog</text>\n", kPlotRight, title);
    else if (clipped[0] + clipped[1] > 0)
        WriteClippedNote(out, kind, clipped, kPlotRight, title);
    fputs("</g>\n", out);
}

// The summary figures that were dumped, each in a place of its own with its
// name and unit: a set of one figure on the left, then those of two as rows
// of down and up. A transmit PSD the verdict took for absent is the
// driver's raw value, no figure: it reads "not reported" beside it.
void WriteSummary(FILE* out, const DeltResults& delt, const BandReading& band)
{
    fprintf(out, "<text x=\"%d\" y=\"%d\" class=\"h\">DELT results per downstream tone</text>\n<g id=\"summary\">\n",
            kMargin, kHeadingBaseline);
    for (const SummarySet& kind : kSummarySets) {
        const TextSpan& figure = (delt.*kind.member).down;
        if (kind.figures == 2 || figure.at == nullptr)
            continue;
        fprintf(out, "<text x=\"%d\" y=\"%d\"><tspan class=\"k\">%s</tspan> %.*s%s</text>\n", kMargin,
                kSummaryBaseline, kind.name, static_cast<int>(figure.size), figure.at, kUnits[kind.unit].text);
    }
    int row = 0;
    for (const SummarySet& kind : kSummarySets) {
        const DownUp& figures = delt.*kind.member;
        if (kind.figures != 2)
            continue;
        int y = kSummaryBaseline + kSummaryLineHeight * row;
        ++row;
        if (figures.down.at == nullptr)
            continue;
        const char* unit = kUnits[kind.unit].text;
        const char* downUnit = unit;
        if (kind.member == &DeltResults::actpsd && band.transmitOutOfRange)
            downUnit = " (not reported)";
        fprintf(out,
                "<text x=\"%d\" y=\"%d\" class=\"k\">%s</text>\n<text x=\"%d\" y=\"%d\">down %.*s%s</text>\n"
                "<text x=\"%d\" y=\"%d\">up %.*s%s</text>\n",
                kPairNameX, y, kind.name, kPairDownX, y, static_cast<int>(figures.down.size), figures.down.at, downUnit,
                kPairUpX, y, static_cast<int>(figures.up.size), figures.up.at, unit);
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
    ".b{stroke-width:1.5}.v{font:13px sans-serif}.m,.mn,.pk{font:11px sans-serif;fill:#555}.m{text-anchor:end}"
    ".pk{text-anchor:middle;fill:#a33}.fit{fill:none;stroke:#222;stroke-width:1.2;stroke-dasharray:6 4}"
    ".under{fill:#000;fill-opacity:.06}.notch{stroke:#c0392b;stroke-dasharray:3 3}"
    ".floor{stroke:#c2410c;stroke-dasharray:2 4}.peak{fill:#a33}"
    ".w{fill:none;stroke-width:2;stroke-dasharray:.5 3.5;stroke-linecap:round}.wn{fill:#a33;font-weight:bold}";

void WriteSvg(const ExportDocument& doc, const LineJudgement& judged, FILE* out)
{
    fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", out);
    WriteDeltPicture(doc, judged, true, out);
}

void WriteDeltPicture(const ExportDocument& doc, const LineJudgement& judged, bool standalone, FILE* out)
{
    const LineDiagnosis& diagnosis = judged.diagnosis;
    const DeltResults& delt = doc.delt;
    int panels = 0;
    for (const ToneSet& set : delt.tones) {
        if (set.present)
            ++panels;
    }
    // A page says the findings before the picture.
    int header = kHeaderHeight;
    if (standalone)
        header += FindingsHeight(diagnosis) + ChangesHeight(judged.before);
    int height = header + panels * kPanelHeight;
    fprintf(out,
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %d %d\" width=\"%d\" height=\"%d\">\n"
            "<title>kelvorn DELT data sets</title>\n",
            kPictureWidth, height, kPictureWidth, height);
    if (standalone)
        fprintf(out, "<style>%s</style>\n", kPictureRules);
    fputs("<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n", out);
    WriteSummary(out, delt, diagnosis.band);
    if (standalone)
        WriteFindingsSvg(out, diagnosis, kFindingsTop);
    if (standalone)
        WriteChangesSvg(out, judged.before, kFindingsTop + FindingsHeight(diagnosis));
    if (judged.before.present)
        fprintf(out,
                "<g id=\"earlier\"><path class=\"w\" stroke=\"%s\" d=\"M20 70h24\"/>"
                "<text x=\"50\" y=\"74\">the earlier test</text></g>\n",
                kEarlierColour);
    int32_t scale = 0;
    bool haveScale = DumpedHlinScale(delt, &scale);
    int top = header;
    for (int set = 0; set < kToneSetCount; ++set) {
        if (!delt.tones[set].present)
            continue;
        WritePanel(out, top, set, delt.tones[set], haveScale, scale, judged);
        top += kPanelHeight;
    }
    fputs("</svg>\n", out);
}
