// One self-contained picture of a DELT dump: a panel per per-tone data set
// against the tone index, with the summary figures written above them.
#include "export/writers.h"

namespace {

const int kWidth = 900;
const int kHeaderHeight = 70;
const int kPanelHeight = 200;
const int kLeft = 80;
const int kRight = 870;
const int kPlotTop = 34;  // below the panel's top
const int kPlotBottom = 170;
// Keeps every value and tick within the int range of FloorOf; no real line
// comes near it.
const double kPlotLimit = 2e9;
const char* const kColours[kToneSetCount] = {"#7b3294", "#c2410c", "#1f5fa8", "#2e7d32", "#8a6d00"};

struct Axis {
    double lo, hi, step;
};

double FloorOf(double value)
{
    double whole = static_cast<int32_t>(value);
    return whole > value ? whole - 1 : whole;
}

// From a multiple of the step at or below `min` to one at or above `max`,
// the step 1, 2 or 5 times a power of ten, at most `ticks` of them.
Axis NiceAxis(double min, double max, int ticks)
{
    if (max <= min)
        max = min + 1;
    static const double kMantissas[] = {1, 2, 5};
    double step = 1;
    for (double scale = 1; (max - min) / step > ticks; scale *= 10) {
        for (double mantissa : kMantissas) {
            step = mantissa * scale;
            if ((max - min) / step <= ticks)
                break;
        }
    }
    return {FloorOf(min / step) * step, -FloorOf(-max / step) * step, step};
}

// HLIN is drawn as the magnitude of each pair.
double ToneValue(const ToneSet& set, int tone)
{
    const int32_t* values = &set.values[tone * set.valuesPerTone];
    if (set.valuesPerTone == 1)
        return values[0];
    double first = values[0], second = values[1];
    double magnitude = __builtin_sqrt(first * first + second * second);
    return magnitude < kPlotLimit ? magnitude : kPlotLimit;
}

void WriteFigures(FILE* out, const DeltResults& delt)
{
    fputs("<text x=\"20\" y=\"52\" class=\"f\">", out);
    const char* separator = "";
    if (delt.hlinScale.at != nullptr) {
        fprintf(out, "HLINSC %.*s", static_cast<int>(delt.hlinScale.size), delt.hlinScale.at);
        separator = "; ";
    }
    const struct {
        const char* name;
        const DownUp& pair;
        const char* unit;
    } pairs[] = {{"ACTPSD", delt.actpsd, "dBm/Hz"}, {"ACTATP", delt.actatp, "dBm"}};
    for (const auto& figure : pairs) {
        const DownUp& pair = figure.pair;
        if (pair.down.at == nullptr)
            continue;
        fprintf(out, "%s%s down %.*s, up %.*s %s", separator, figure.name, static_cast<int>(pair.down.size),
                pair.down.at, static_cast<int>(pair.up.size), pair.up.at, figure.unit);
        separator = "; ";
    }
    fputs("</text>\n", out);
}

void WritePanel(FILE* out, int top, int set, const ToneSet& tones)
{
    double min = 0, max = 0;
    for (int tone = 0; tone < tones.toneCount; ++tone) {
        double value = ToneValue(tones, tone);
        min = tone == 0 || value < min ? value : min;
        max = tone == 0 || value > max ? value : max;
    }
    Axis y = NiceAxis(min, max, 5);
    double lastTone = tones.toneCount > 1 ? tones.toneCount - 1 : 1;
    Axis x = NiceAxis(0, lastTone, 8);
    double bottom = top + kPlotBottom, width = kRight - kLeft, height = kPlotBottom - kPlotTop;

    fprintf(out, "<text x=\"%d\" y=\"%d\" class=\"t\">%s</text>\n", kLeft, top + 20, kToneSetKinds[set].title);
    for (double value = y.lo; value <= y.hi; value += y.step) {
        double at = bottom - (value - y.lo) / (y.hi - y.lo) * height;
        fprintf(out, "<path class=\"g\" d=\"M%d %.1fH%d\"/><text x=\"%d\" y=\"%.1f\" class=\"e\">%.0f</text>\n",
                kLeft, at, kRight, kLeft - 6, at + 4, value);
    }
    for (double value = 0; value <= lastTone; value += x.step) {
        double at = kLeft + value / lastTone * width;
        fprintf(out, "<path class=\"a\" d=\"M%.1f %.0fv4\"/><text x=\"%.1f\" y=\"%.0f\" class=\"m\">%.0f</text>\n", at,
                bottom, at, bottom + 16, value);
    }
    fprintf(out,
            "<path class=\"a\" d=\"M%d %dV%.0fH%d\"/><text x=\"%d\" y=\"%.0f\" class=\"e\">tone</text>\n"
            "<polyline class=\"v\" stroke=\"%s\" points=\"",
            kLeft, top + kPlotTop, bottom, kRight, kRight, bottom + 28, kColours[set]);
    // A single tone is drawn twice, so that its round cap shows as a dot.
    for (int i = 0; i < tones.toneCount || i < 2 * (tones.toneCount == 1); ++i) {
        int tone = i < tones.toneCount ? i : 0;
        fprintf(out, "%s%.1f,%.1f", i == 0 ? "" : " ", kLeft + tone / lastTone * width,
                bottom - (ToneValue(tones, tone) - y.lo) / (y.hi - y.lo) * height);
    }
    fputs("\"/>\n", out);
}

}  // namespace

bool HasToneSets(const ExportDocument& doc)
{
    for (const ToneSet& set : doc.delt.tones) {
        if (set.present)
            return true;
    }
    return false;
}

void WriteSvg(const ExportDocument& doc, FILE* out)
{
    int panels = 0;
    for (const ToneSet& set : doc.delt.tones)
        panels += set.present;
    int height = kHeaderHeight + panels * kPanelHeight + 10;
    fprintf(out,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n"
            "<title>kelvorn DELT data sets</title>\n"
            "<style>text{font:11px sans-serif}.t{font-size:14px;font-weight:bold}.f{font-size:13px}"
            ".e{text-anchor:end}.m{text-anchor:middle}.g{stroke:#ddd}.a{stroke:#000;fill:none}"
            ".v{fill:none;stroke-width:1.2;stroke-linecap:round;stroke-linejoin:round}</style>\n"
            "<rect width=\"100%%\" height=\"100%%\" fill=\"#fff\"/>\n"
            "<text x=\"20\" y=\"28\" class=\"t\" style=\"font-size:18px\">DELT data sets per tone</text>\n",
            kWidth, height, kWidth, height);
    WriteFigures(out, doc.delt);
    int top = kHeaderHeight;
    for (int set = 0; set < kToneSetCount; ++set) {
        if (!doc.delt.tones[set].present)
            continue;
        WritePanel(out, top, set, doc.delt.tones[set]);
        top += kPanelHeight;
    }
    fputs("</svg>\n", out);
}
