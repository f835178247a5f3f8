// The error history as a picture: a bar per 15-minute period the driver
// holds, on a time axis of the last 24 hours with now at the right, one
// panel for the errored seconds and one for the CRC errors. The periods lie
// where they were: the current one is as long as it has run so far, each
// earlier one a whole 15 minutes before it.
#include "export/model/rounding.h"
#include "export/write/picture.h"
#include "export/write/writers.h"

namespace {

// The geometry of this picture beyond what it shares with the DELT one.
const int kPanelHeight = 230;
const int kPlotTop = 34;  // below the panel's top: its title
// Below the plot: the hour labels, then the axis's unit. Room enough for the
// larger labels a page gives the picture on a phone.
const int kHourLabelsBelow = 20;
const int kUnitBelow = 40;
const int kBottomMargin = 8;  // below the last panel
const int kValueSteps = 5;  // of the count axis
const int kBarGap = 1;  // between bars, and the narrowest bar
const int kMinuteSeconds = 60;
const int kHourSeconds = 60 * kMinuteSeconds;
const int kSpanSeconds = 24 * kHourSeconds;
const int kQuarterSeconds = 15 * kMinuteSeconds;
const int kHourTick = 3;

// The counter a panel draws, and what the panel says it is.
struct HistoryPanel {
    const char* id;
    BlockFigureIndex figure;
    const char* title;
    const char* unit;  // of one bar, for its tooltip
    const char* colour;
    double mostPerPeriod;  // no period can hold more; 0 for no such bound
};

// The length of a period in seconds, from its first figure.
long PeriodSeconds(const ErrorBlock& block)
{
    return static_cast<long>(FigureValue(block.figures[BLOCK_FIGURE_elapsed_seconds]));
}

// A counter of a period as the count the driver meant, with its digits.
double CountOf(const ErrorBlock& block, BlockFigureIndex figure, TextSpan* count, char (&digits)[kExactDigits])
{
    *count = ExactFigure(block.figures[figure], kBlockFigures[figure].type, digits);
    return static_cast<double>(FigureValue(*count));
}

// The smallest of 5, 10, 20, 50, 100, 200, 500 ... that is at least `value`,
// so that the five steps of the axis are whole numbers; no more than `most`
// where a period can hold no more.
double AxisTop(double value, double most)
{
    const double kSteps[] = {5, 10, 20};  // times a power of ten
    double top = kSteps[0];
    for (double decade = 1; top < value; decade *= 10) {
        for (double step : kSteps) {
            top = step * decade;
            if (top >= value)
                break;
        }
    }
    if (most > 0 && top > most)
        return most;
    return top;
}

double TimeX(long secondsBeforeNow)
{
    return kPlotRight - static_cast<double>(secondsBeforeNow) * kPlotWidth / kSpanSeconds;
}

// The grid lines and the hour ticks lie on whole units of the picture.
const int kStepHeight = kPlotHeight / kValueSteps;
const int kHours = kSpanSeconds / kHourSeconds;
const int kHourWidth = kPlotWidth / kHours;
static_assert(kStepHeight * kValueSteps == kPlotHeight, "a grid line on a whole unit");
static_assert(kHourWidth * kHours == kPlotWidth, "an hour's tick on a whole unit");

void WriteAxes(FILE* out, double top, int plotTop)
{
    int bottom = plotTop + kPlotHeight;
    fputs("<g class=\"y\">\n", out);
    for (int step = 0; step <= kValueSteps; ++step) {
        int y = bottom - step * kStepHeight;
        fprintf(out, "<path class=\"g\" d=\"M%d %d.0h%d\"/><text x=\"%d\" y=\"%d.0\">%.0f</text>\n", kPlotLeft, y,
                kPlotWidth, kPlotLeft - kValueLabelGap, y + kValueLabelDrop, Rounded(top * step / kValueSteps, 0));
    }
    fprintf(out, "</g>\n<rect class=\"f\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"/>\n", kPlotLeft, plotTop,
            kPlotWidth, kPlotHeight);
    fprintf(out, "<text x=\"%d\" y=\"%d\" class=\"u\">hours before now</text>\n<g class=\"hours\">\n", kPlotRight,
            bottom + kUnitBelow);
    for (int hours = kHours; hours >= 0; hours -= kHourTick) {
        int x = kPlotRight - hours * kHourWidth;
        fprintf(out, "<path class=\"f\" d=\"M%d.0 %dv%d\"/><text x=\"%d.0\" y=\"%d\">%d</text>\n", x, bottom,
                kTickLength, x, bottom + kHourLabelsBelow, -hours);
    }
    fputs("</g>\n", out);
}

// A bar per period, each with its span and count as a tooltip.
void WriteBars(FILE* out, const HistoryPanel& panel, const ErrorBlocks& intervals, double top, int plotTop)
{
    int bottom = plotTop + kPlotHeight;
    fprintf(out, "<g class=\"bars\" fill=\"%s\">\n", panel.colour);
    long end = 0;  // seconds before now
    for (int i = 0; i < intervals.count; ++i) {
        const ErrorBlock& block = intervals.blocks[i];
        long start = end + kQuarterSeconds;
        if (i == 0)
            start = PeriodSeconds(block);
        char digits[kExactDigits];
        TextSpan count;
        double value = CountOf(block, panel.figure, &count, digits);
        if (value > top)
            value = top;
        double height = value * kPlotHeight / top;
        // A gap between bars; a short current period still shows.
        double width = (start - end) * static_cast<double>(kPlotWidth) / kSpanSeconds - kBarGap;
        if (width < kBarGap)
            width = kBarGap;
        double box[] = {TimeX(start), bottom - height, width, height};
        for (double& coordinate : box)
            coordinate = Rounded(coordinate, 2);
        fprintf(out,
                "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\"><title>%ld to %ld min before now: "
                "%.*s %s</title></rect>\n",
                box[0], box[1], box[2], box[3], start / kMinuteSeconds, end / kMinuteSeconds,
                static_cast<int>(count.size), count.at, panel.unit);
        end = start;
    }
    fputs("</g>\n", out);
}

void WritePanel(FILE* out, const HistoryPanel& panel, const ErrorBlocks& intervals, int top)
{
    double most = 0;
    for (int i = 0; i < intervals.count; ++i) {
        char digits[kExactDigits];
        TextSpan count;
        double value = CountOf(intervals.blocks[i], panel.figure, &count, digits);
        if (value > most)
            most = value;
    }
    double axisTop = AxisTop(most, panel.mostPerPeriod);
    fprintf(out, "<g id=\"%s\">\n<text x=\"%d\" y=\"%d\" class=\"t\">%s</text>\n", panel.id, kPlotLeft,
            top + kTitleBaseline, panel.title);
    WriteAxes(out, axisTop, top + kPlotTop);
    WriteBars(out, panel, intervals, axisTop, top + kPlotTop);
    if (most > axisTop)
        fprintf(out, "<text x=\"%d\" y=\"%d\" class=\"n\">drawn at the edge: counts above %.0f</text>\n",
                kPlotRight, top + kTitleBaseline, Rounded(axisTop, 0));
    fputs("</g>\n", out);
}

// An errored second is one of the period's seconds, so no more of them fit in it.
const HistoryPanel kHistoryPanels[] = {
    {"es", BLOCK_FIGURE_errored_seconds, "Errored seconds per 15 minutes", "errored seconds", "#c2410c",
     kQuarterSeconds},
    {"crc", BLOCK_FIGURE_crc_errors, "CRC errors per 15 minutes", "CRC errors", "#1f5fa8", 0},
};

}  // namespace

void WriteHistoryPicture(const ErrorHistory& history, FILE* out)
{
    const int count = sizeof kHistoryPanels / sizeof kHistoryPanels[0];
    const HistoryPanel* panels = kHistoryPanels;
    int height = count * kPanelHeight + kBottomMargin;
    fprintf(out,
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %d %d\" width=\"%d\" height=\"%d\">\n"
            "<title>Error history, 15 minutes a bar</title>\n",
            kPictureWidth, height, kPictureWidth, height);
    for (int i = 0; i < count; ++i)
        WritePanel(out, panels[i], history.intervals, i * kPanelHeight);
    fputs("</svg>\n", out);
}
