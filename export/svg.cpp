// One self-contained picture of a DELT dump: a panel per per-tone data set
// against the tone index, with the summary figures written above them.
#include "export/writers.h"

namespace {

const int kWidth = 900;
const int kHeaderHeight = 70;
const int kPanelHeight = 200;
const int kPlotLeft = 80;
const int kPlotRight = 870;
const int kPlotTop = 34;  // below the panel's top
const int kPlotBottom = 170;
// Keeps every value and tick within the int range of the conversions below;
// no real line comes near it.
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

double Clamp(double value)
{
    return value > kPlotLimit ? kPlotLimit : value < -kPlotLimit ? -kPlotLimit : value;
}

// Steps of 1, 2 or 5 times a power of ten, at most `ticks` of them.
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

double ToneValue(const ToneSet& set, int valuesPerTone, int tone)
{
    const int32_t* values = &set.values[tone * valuesPerTone];
    if (valuesPerTone == 1)
        return values[0];
    double first = values[0], second = values[1];
    return Clamp(__builtin_sqrt(first * first + second * second));
}

void WriteFigures(FILE* out, const DeltResults& delt)
{
    fputs("<text x=\"20\" y=\"52\" font-size=\"13\">", out);
    const char* separator = "";
    if (delt.hasHlinScale) {
        fprintf(out, "HLINSC %.0f", delt.hlinScale);
        separator = "; ";
    }
    const struct {
        bool present;
        const char* name;
        const DownUp& pair;
        const char* unit;
    } pairs[] = {{delt.hasActpsd, "ACTPSD", delt.actpsd, "dBm/Hz"}, {delt.hasActatp, "ACTATP", delt.actatp, "dBm"}};
    for (const auto& pair : pairs) {
        if (!pair.present)
            continue;
        fprintf(out, "%s%s down %.0f, up %.0f %s", separator, pair.name, pair.pair.down, pair.pair.up, pair.unit);
        separator = "; ";
    }
    fputs("</text>\n", out);
}

void WriteAxes(FILE* out, int top, const Axis& x, const Axis& y)
{
    double width = kPlotRight - kPlotLeft, height = kPlotBottom - kPlotTop;
    for (double value = y.lo; value <= y.hi; value += y.step) {
        double at = top + kPlotBottom - (value - y.lo) / (y.hi - y.lo) * height;
        fprintf(out, "<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"#dddddd\"/>\n", kPlotLeft, at,
                kPlotRight, at);
        fprintf(out, "<text x=\"%d\" y=\"%.1f\" text-anchor=\"end\">%.0f</text>\n", kPlotLeft - 6, at + 4, value);
    }
    for (double value = 0; value <= x.hi; value += x.step) {
        double at = kPlotLeft + value / x.hi * width;
        fprintf(out, "<line x1=\"%.1f\" y1=\"%d\" x2=\"%.1f\" y2=\"%d\" stroke=\"#000000\"/>\n", at, top + kPlotBottom,
                at, top + kPlotBottom + 4);
        fprintf(out, "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">%.0f</text>\n", at, top + kPlotBottom + 16,
                value);
    }
    fprintf(out, "<polyline points=\"%d,%d %d,%d %d,%d\" fill=\"none\" stroke=\"#000000\"/>\n", kPlotLeft,
            top + kPlotTop, kPlotLeft, top + kPlotBottom, kPlotRight, top + kPlotBottom);
    fprintf(out, "<text x=\"%d\" y=\"%d\" text-anchor=\"end\">tone</text>\n", kPlotRight, top + kPlotBottom + 28);
}

void WritePanel(FILE* out, int top, int set, const ToneSet& tones)
{
    const ToneSetKind& kind = kToneSetKinds[set];
    fprintf(out, "<g>\n<text x=\"%d\" y=\"%d\" font-size=\"14\" font-weight=\"bold\">%s</text>\n", kPlotLeft,
            top + 20, kind.title);
    double min = 0, max = 0;
    for (int tone = 0; tone < tones.toneCount; ++tone) {
        double value = ToneValue(tones, kind.valuesPerTone, tone);
        min = tone == 0 || value < min ? value : min;
        max = tone == 0 || value > max ? value : max;
    }
    Axis y = NiceAxis(min, max, 5);
    Axis x = NiceAxis(0, tones.toneCount > 1 ? tones.toneCount - 1 : 1, 8);
    x.hi = tones.toneCount > 1 ? tones.toneCount - 1 : 1;
    WriteAxes(out, top, x, y);

    double width = kPlotRight - kPlotLeft, height = kPlotBottom - kPlotTop;
    fprintf(out, "<polyline fill=\"none\" stroke=\"%s\" stroke-width=\"1.2\" points=\"", kColours[set]);
    for (int tone = 0; tone < tones.toneCount; ++tone) {
        double value = ToneValue(tones, kind.valuesPerTone, tone);
        fprintf(out, "%s%.1f,%.1f", tone == 0 ? "" : " ", kPlotLeft + tone / x.hi * width,
                top + kPlotBottom - (value - y.lo) / (y.hi - y.lo) * height);
    }
    fputs("\"/>\n", out);
    // A single tone makes no line.
    if (tones.toneCount == 1)
        fprintf(out, "<circle cx=\"%d\" cy=\"%.1f\" r=\"2.5\" fill=\"%s\"/>\n", kPlotLeft,
                top + kPlotBottom - (ToneValue(tones, kind.valuesPerTone, 0) - y.lo) / (y.hi - y.lo) * height,
                kColours[set]);
    fputs("</g>\n", out);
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
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
            "font-family=\"sans-serif\" font-size=\"11\">\n"
            "<title>kelvorn DELT data sets</title>\n"
            "<rect width=\"%d\" height=\"%d\" fill=\"#ffffff\"/>\n"
            "<text x=\"20\" y=\"28\" font-size=\"18\" font-weight=\"bold\">DELT data sets per tone</text>\n",
            kWidth, height, kWidth, height, kWidth, height);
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
