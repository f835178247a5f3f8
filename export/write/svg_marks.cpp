#include "export/write/svg_marks.h"

#include <cmath>

namespace {

const int kFindingLine = 17;
const int kFindingsGap = 8;

double Clamp(double value, double low, double high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

}  // namespace

double PlotX(const PlotArea& plot, double tone)
{
    return plot.left + tone * plot.width / plot.toneRange;
}

double PlotY(const PlotArea& plot, double value)
{
    double clamped = Clamp(value, plot.low, plot.high);
    return plot.top + plot.height - (clamped - plot.low) * plot.height / (plot.high - plot.low);
}

int FindingsHeight(const LineDiagnosis& diagnosis)
{
    if (!diagnosis.present)
        return 0;
    return diagnosis.findingCount * kFindingLine + kFindingsGap;
}

void WriteFindingsSvg(FILE* out, const LineDiagnosis& diagnosis, int top)
{
    if (!diagnosis.present)
        return;
    fputs("<g id=\"findings\">\n", out);
    for (int i = 0; i < diagnosis.findingCount; ++i)
        fprintf(out, "<text x=\"20\" y=\"%d\" class=\"v\">%s</text>\n", top + (i + 1) * kFindingLine,
                diagnosis.findings[i].text);
    fputs("</g>\n", out);
}

void LoopMarks(FILE* out, const LineDiagnosis& diagnosis, const ToneSet&, const PlotArea& plot)
{
    const LoopReading& loop = diagnosis.loop;
    if (!loop.present)
        return;
    fputs("<g class=\"verdict\">\n", out);
    // Beyond the band judged the signal is under the noise.
    double end = PlotX(plot, loop.lastTone + 0.5);
    double right = PlotX(plot, loop.topTone + 0.5);
    if (loop.lastTone < loop.topTone)
        fprintf(out, "<rect class=\"under\" x=\"%.1f\" y=\"%d\" width=\"%.1f\" height=\"%d\"/>\n"
                     "<text x=\"%.1f\" y=\"%d\" class=\"m\">signal under the noise</text>\n",
                end, plot.top, right - end, plot.height, right - 4, plot.top + plot.height - 6);
    fputs("<path class=\"fit\" d=\"", out);
    const CableModel& cable = kCables[loop.cable];
    for (int tone = loop.firstTone; tone <= loop.lastTone; ++tone) {
        double hz = ToneHz(tone);
        double hlog = -LoopLossDb(CableAt(cable, hz), loop.km, nullptr, 0);
        fprintf(out, "%s%.1f %.1f", tone == loop.firstTone ? "M" : "L", PlotX(plot, tone), PlotY(plot, hlog));
    }
    fprintf(out, "\"/>\n<text x=\"%d\" y=\"%d\" class=\"mn\">dashed: %.2f km of %s cable, fitted</text>\n",
            plot.left + 4, plot.top + plot.height - 6, loop.km, cable.text);
    const TapReading& taps = diagnosis.bridgedTaps;
    for (int i = 0; i < taps.count; ++i) {
        const BridgedTap& tap = taps.taps[i];
        for (int n = 0; n < tap.notchCount; ++n) {
            double x = PlotX(plot, tap.notchTones[n]);
            fprintf(out, "<path class=\"notch\" d=\"M%.1f %dv%d\"/><text x=\"%.1f\" y=\"%d\" class=\"mn\">%ld</text>\n",
                    x, plot.top, plot.height, x + 3, plot.top + 13 + 26 * i, lround(ToneKhz(tap.notchTones[n])));
        }
        if (tap.notchCount > 0)
            fprintf(out, "<text x=\"%.1f\" y=\"%d\" class=\"mn\">tap of %d m: notches (kHz)</text>\n",
                    PlotX(plot, tap.notchTones[0]) + 3, plot.top + 26 + 26 * i, tap.lengthM);
    }
    fputs("</g>\n", out);
}

void NoiseMarks(FILE* out, const LineDiagnosis& diagnosis, const ToneSet& qln, const PlotArea& plot)
{
    const NoiseReading& noise = diagnosis.noise;
    if (!noise.present)
        return;
    fputs("<g class=\"verdict\">\n", out);
    double y = PlotY(plot, noise.floorDbmHz);
    fprintf(out, "<path class=\"floor\" d=\"M%d %.1fh%d\"/><text x=\"%d\" y=\"%.1f\" class=\"m\">floor %.1f</text>\n",
            plot.left, y, plot.width, plot.left + plot.width - 4, y - 4, noise.floorDbmHz);
    const InterferenceReading& interference = diagnosis.interference;
    for (int i = 0; i < interference.count; ++i) {
        int tone = interference.peaks[i].tone;
        double x = PlotX(plot, tone);
        double top = PlotY(plot, qln.values[tone]) - 4;
        fprintf(out,
                "<path class=\"peak\" d=\"M%.1f %.1fl-4 -7h8z\"/><text x=\"%.1f\" y=\"%.1f\" class=\"pk\">%ld</text>\n",
                x, top, x, top - 9, lround(ToneKhz(tone)));
    }
    fputs("</g>\n", out);
}

void NoMarks(FILE*, const LineDiagnosis&, const ToneSet&, const PlotArea&) {}
