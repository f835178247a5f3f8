// One self-contained picture of a DELT dump: a panel per per-tone data set
// against the tone index, with the summary figures written above them.
#include "export/writers.h"

namespace {

const int kWidth = 900;
const int kHeaderHeight = 70;
const int kPanelHeight = 200;
const int kLeft = 80;
const int kPlotWidth = 790;
const int kPlotHeight = 136;
const int kPlotBottom = 170;  // below the panel's top
// Keeps every value and tick within the int range of FloorOf; no real line
// comes near it.
const double kPlotLimit = 2e9;
const char kColours[] = "#7b3294\0#c2410c\0#1f5fa8\0#2e7d32\0#8a6d00\0";

double FloorOf(double value)
{
    double whole = static_cast<int32_t>(value);
    return whole > value ? whole - 1 : whole;
}

// The step from a multiple of it at or below `min` to one at or above
// `max`: 1, 2 or 5 times a power of ten, with at most `ticks` steps. Sets
// `min` and `max` to those multiples.
double NiceStep(double* min, double* max, int ticks)
{
    if (*max <= *min)
        *max = *min + 1;
    double step = 1;
    for (int i = 0; (*max - *min) / step > ticks; ++i)
        step = (i % 3 == 1 ? 2.5 : 2) * step;
    *min = FloorOf(*min / step) * step;
    *max = -FloorOf(-*max / step) * step;
    return step;
}

struct Scale {
    double low, high;
    int bottom;
};

// Whole pixels are fine enough for a picture this size.
int Y(const Scale& scale, double value)
{
    return scale.bottom - static_cast<int>((value - scale.low) / (scale.high - scale.low) * kPlotHeight);
}

void WritePanel(FILE* out, int top, int set, const ToneSet& tones)
{
    // HLIN is drawn as the magnitude of each pair.
    double values[kMaxTones];
    Scale scale = {0, 0, top + kPlotBottom};
    for (int tone = 0; tone < tones.toneCount; ++tone) {
        const int32_t* pair = &tones.values[tone * tones.valuesPerTone];
        double first = pair[0], second = tones.valuesPerTone == 2 ? pair[1] : 0;
        double value = __builtin_sqrt(first * first + second * second);
        value = tones.valuesPerTone == 2 ? (value < kPlotLimit ? value : kPlotLimit) : first;
        values[tone] = value;
        scale.low = tone == 0 || value < scale.low ? value : scale.low;
        scale.high = tone == 0 || value > scale.high ? value : scale.high;
    }
    double yStep = NiceStep(&scale.low, &scale.high, 5);
    int lastTone = tones.toneCount > 1 ? tones.toneCount - 1 : 1;
    double firstTick = 0, lastTick = lastTone;
    int xStep = static_cast<int>(NiceStep(&firstTick, &lastTick, 8));

    fprintf(out, "<text x=\"%d\" y=\"%d\" class=\"t\">%s</text>\n", kLeft, top + 20, kToneSetKinds[set].title);
    for (double value = scale.low; value <= scale.high; value += yStep)
        fprintf(out, "<path class=\"g\" d=\"M%d %dh%d\"/><text x=\"%d\" y=\"%d\" class=\"e\">%.0f</text>\n", kLeft,
                Y(scale, value), kPlotWidth, kLeft - 6, Y(scale, value) + 4, value);
    for (int tone = 0; tone <= lastTone; tone += xStep) {
        int at = kLeft + tone * kPlotWidth / lastTone;
        fprintf(out, "<path class=\"a\" d=\"M%d %dv4\"/><text x=\"%d\" y=\"%d\" class=\"m\">%d</text>\n", at,
                scale.bottom, at, scale.bottom + 16, tone);
    }
    fprintf(out,
            "<path class=\"a\" d=\"M%d %dv%dh%d\"/><text x=\"%d\" y=\"%d\" class=\"e\">tone</text>\n"
            "<polyline class=\"v\" stroke=\"%s\" points=\"",
            kLeft, scale.bottom - kPlotHeight, kPlotHeight, kPlotWidth, kLeft + kPlotWidth, scale.bottom + 28,
            ChoiceAt(kColours, set));
    // A single tone is drawn twice, so that its round cap shows as a dot.
    for (int i = 0; i < tones.toneCount + (tones.toneCount == 1); ++i) {
        int tone = i < tones.toneCount ? i : 0;
        fprintf(out, " %d,%d", kLeft + tone * kPlotWidth / lastTone, Y(scale, values[tone]));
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
    const DeltResults& delt = doc.delt;
    int panels = 0;
    for (const ToneSet& set : delt.tones)
        panels += set.present;
    int height = kHeaderHeight + panels * kPanelHeight + 10;
    fprintf(out,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\">\n"
            "<title>kelvorn DELT data sets</title>\n"
            "<style>text{font:11px sans-serif}.t{font-size:14px;font-weight:bold}.e{text-anchor:end}"
            ".m{text-anchor:middle}.g{stroke:#ddd}.a{stroke:#000;fill:none}"
            ".v{fill:none;stroke-width:1.2;stroke-linecap:round;stroke-linejoin:round}</style>\n"
            "<rect width=\"100%%\" height=\"100%%\" fill=\"#fff\"/>\n"
            "<text x=\"20\" y=\"28\" class=\"t\">DELT data sets per tone</text>\n<text x=\"20\" y=\"52\">",
            kWidth, height);
    // The summary figures that were dumped.
    const char* separator = "";
    if (delt.hlinScale.at != nullptr) {
        fprintf(out, "HLINSC %.*s", static_cast<int>(delt.hlinScale.size), delt.hlinScale.at);
        separator = "; ";
    }
    const DownUp* pairs[] = {&delt.actpsd, &delt.actatp};
    for (int i = 0; i < 2; ++i) {
        const DownUp& pair = *pairs[i];
        if (pair.down.at == nullptr)
            continue;
        fprintf(out, "%s%s down %.*s, up %.*s %s", separator, i == 0 ? "ACTPSD" : "ACTATP",
                static_cast<int>(pair.down.size), pair.down.at, static_cast<int>(pair.up.size), pair.up.at,
                i == 0 ? "dBm/Hz" : "dBm");
        separator = "; ";
    }
    fputs("</text>\n", out);
    int top = kHeaderHeight;
    for (int set = 0; set < kToneSetCount; ++set) {
        if (!delt.tones[set].present)
            continue;
        WritePanel(out, top, set, delt.tones[set]);
        top += kPanelHeight;
    }
    fputs("</svg>\n", out);
}
