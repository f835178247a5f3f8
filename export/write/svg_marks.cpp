#include "export/write/svg_marks.h"

#include <cmath>

#include "export/model/rounding.h"

namespace {

const int kFindingLine = 17;
const int kFindingsGap = 8;
const int kFindingsLeft = 20;
// A caption's baseline above a plot's lower edge, and its distance from the
// edge it is set against.
const int kCaptionAbove = 6;
const int kCaptionInset = 4;
// Each tap's labels take a band of kTapLabelRows at the plot's top: the
// notches' frequencies on the first baseline, the tap's caption on the
// second; each label stands kNotchLabelGap right of its notch.
const int kNotchLabelBaseline = 13;
const int kTapCaptionBaseline = 26;
const int kTapLabelRows = 26;
const int kNotchLabelGap = 3;
// A peak's marker: a triangle kPeakMarkHeight high and twice kPeakMarkHalf
// wide, pointing down at kPeakMarkGap above the peak; its label's baseline
// kPeakLabelGap above the marker's point, kPeakLabelGap - kPeakMarkHeight
// above its top.
const int kPeakMarkGap = 4;
const int kPeakMarkHeight = 7;
const int kPeakMarkHalf = 4;
const int kPeakLabelGap = 9;
// The floor's label kFloorLabelGap above its line.
const int kFloorLabelGap = 4;

// A coordinate as the picture writes it, to a tenth of a pixel.
double Px(double value)
{
    return Rounded(value, 1);
}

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
        fprintf(out, "<text x=\"%d\" y=\"%d\" class=\"v\">%s</text>\n", kFindingsLeft, top + (i + 1) * kFindingLine,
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
                Px(end), plot.top, Px(right - end), plot.height, Px(right - kCaptionInset),
                plot.top + plot.height - kCaptionAbove);
    fputs("<path class=\"fit\" d=\"", out);
    const CableModel& cable = kCables[loop.cable];
    for (int tone = loop.firstTone; tone <= loop.lastTone; ++tone) {
        double hz = ToneHz(tone);
        double hlog = -LoopLossDb(CableAt(cable, hz), loop.km, nullptr, 0);
        fprintf(out, "%s%.1f %.1f", tone == loop.firstTone ? "M" : "L", Px(PlotX(plot, tone)), Px(PlotY(plot, hlog)));
    }
    fprintf(out, "\"/>\n<text x=\"%d\" y=\"%d\" class=\"mn\">dashed: %.2f km of %s cable, fitted</text>\n",
            plot.left + kCaptionInset, plot.top + plot.height - kCaptionAbove, Rounded(loop.km, 2), cable.text);
    const TapReading& taps = diagnosis.bridgedTaps;
    for (int i = 0; i < taps.count; ++i) {
        const BridgedTap& tap = taps.taps[i];
        for (int n = 0; n < tap.notchCount; ++n) {
            double x = PlotX(plot, tap.notchTones[n]);
            fprintf(out, "<path class=\"notch\" d=\"M%.1f %dv%d\"/><text x=\"%.1f\" y=\"%d\" class=\"mn\">%ld</text>\n",
                    Px(x), plot.top, plot.height, Px(x + kNotchLabelGap), plot.top + kNotchLabelBaseline + kTapLabelRows * i,
                    lround(ToneKhz(tap.notchTones[n])));
        }
        if (tap.notchCount > 0)
            fprintf(out, "<text x=\"%.1f\" y=\"%d\" class=\"mn\">tap of %d m: notches (kHz)</text>\n",
                    Px(PlotX(plot, tap.notchTones[0]) + kNotchLabelGap), plot.top + kTapCaptionBaseline + kTapLabelRows * i,
                    tap.lengthM);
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
            plot.left, Px(y), plot.width, plot.left + plot.width - kCaptionInset, Px(y - kFloorLabelGap),
            Rounded(noise.floorDbmHz, 1));
    const InterferenceReading& interference = diagnosis.interference;
    for (int i = 0; i < interference.count; ++i) {
        int tone = interference.peaks[i].tone;
        double x = PlotX(plot, tone);
        double point = PlotY(plot, qln.values[tone]) - kPeakMarkGap;
        fprintf(out,
                "<path class=\"peak\" d=\"M%.1f %.1fl-%d -%dh%dz\"/><text x=\"%.1f\" y=\"%.1f\" class=\"pk\">%ld</text>\n",
                Px(x), Px(point), kPeakMarkHalf, kPeakMarkHeight, 2 * kPeakMarkHalf, Px(x), Px(point - kPeakLabelGap),
                lround(ToneKhz(tone)));
    }
    fputs("</g>\n", out);
}

void NoMarks(FILE*, const LineDiagnosis&, const ToneSet&, const PlotArea&) {}
