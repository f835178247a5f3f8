// One self-contained picture of a DELT dump: a panel per per-tone data set
// against the tone index, with the summary figures written above them.
#include "export/writers.h"

namespace {

const int kHeaderHeight = 70;
const int kPanelHeight = 200;
const int kLeft = 80;
const int kPlotWidth = 790;
const int kPlotHeight = 136;
const int kPlotBottom = 170;  // below the panel's top
// Keeps the span of every axis within the int range; no real line comes
// near it.
const int kPlotLimit = 1000000000;
const char kColours[] = "#7b3294\0#c2410c\0#1f5fa8\0#2e7d32\0#8a6d00\0";

// Rounds `low` down and `high` up to multiples of a step of 1, 2 or 5 times
// a power of ten that cuts the span into at most `ticks` steps.
int NiceStep(int* low, int* high, int ticks)
{
    if (*high <= *low)
        *high = *low + 1;
    int step = 1;
    for (int i = 0; (*high - *low) / step > ticks; ++i)
        step = i % 3 == 1 ? step * 5 / 2 : step * 2;
    *low -= ((*low % step) + step) % step;
    *high += (step - (*high % step)) % step;
    return step;
}

void WritePanel(FILE* out, int top, int set, const ToneSet& tones)
{
    // HLIN is drawn as the magnitude of each pair.
    int values[kMaxTones], low = 0, high = 0;
    for (int tone = 0; tone < tones.toneCount; ++tone) {
        const int32_t* pair = &tones.values[tone * tones.valuesPerTone];
        double first = pair[0], second = tones.valuesPerTone == 2 ? pair[1] : 0;
        double value = __builtin_sqrt(first * first + second * second);
        value = first < 0 && tones.valuesPerTone == 1 ? -value : value;
        int clamped = value > kPlotLimit ? kPlotLimit : value < -kPlotLimit ? -kPlotLimit : static_cast<int>(value);
        values[tone] = clamped;
        low = tone == 0 || clamped < low ? clamped : low;
        high = tone == 0 || clamped > high ? clamped : high;
    }
    int yStep = NiceStep(&low, &high, 5);
    int lastTone = tones.toneCount > 1 ? tones.toneCount - 1 : 1;
    int firstTick = 0, lastTick = lastTone;
    int xStep = NiceStep(&firstTick, &lastTick, 8);
    int bottom = top + kPlotBottom;
    double yScale = static_cast<double>(kPlotHeight) / (high - low);

    fprintf(out, "<text x=\"%d\" y=\"%d\" class=\"t\">%s</text>\n", kLeft, top + 20, kToneSetKinds[set].title);
    for (int value = low; value <= high; value += yStep) {
        int at = bottom - static_cast<int>((value - low) * yScale);
        fprintf(out, "<path class=\"g\" d=\"M%d %dh%d\"/><text x=\"%d\" y=\"%d\" class=\"e\">%d</text>\n", kLeft, at,
                kPlotWidth, kLeft - 6, at + 4, value);
    }
    for (int tone = 0; tone <= lastTone; tone += xStep) {
        int at = kLeft + tone * kPlotWidth / lastTone;
        fprintf(out, "<path class=\"a\" d=\"M%d %dv4\"/><text x=\"%d\" y=\"%d\" class=\"m\">%d</text>\n", at, bottom,
                at, bottom + 16, tone);
    }
    fprintf(out,
            "<path class=\"a\" d=\"M%d %dv%dh%d\"/><text x=\"%d\" y=\"%d\" class=\"e\">tone</text>\n"
            "<polyline class=\"v\" stroke=\"%s\" points=\"",
            kLeft, bottom - kPlotHeight, kPlotHeight, kPlotWidth, kLeft + kPlotWidth, bottom + 28,
            ChoiceAt(kColours, set));
    // A single tone is drawn twice, so that its round cap shows as a dot.
    for (int i = 0; i < tones.toneCount + (tones.toneCount == 1); ++i) {
        int tone = i < tones.toneCount ? i : 0;
        fprintf(out, " %d,%d", kLeft + tone * kPlotWidth / lastTone,
                bottom - static_cast<int>((values[tone] - low) * yScale));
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
    fprintf(out,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"900\" height=\"%d\">\n"
            "<title>kelvorn DELT data sets</title>\n"
            "<style>text{font:11px sans-serif}.t{font:bold 14px sans-serif}.e{text-anchor:end}"
            ".m{text-anchor:middle}.g{stroke:#ddd}.a,.v{fill:none}.a{stroke:#000}"
            ".v{stroke-width:1.2;stroke-linecap:round}</style>\n"
            "<rect width=\"100%%\" height=\"100%%\" fill=\"#fff\"/>\n"
            "<text x=\"20\" y=\"28\" class=\"t\">DELT data sets per tone</text>\n<text x=\"20\" y=\"52\">",
            kHeaderHeight + panels * kPanelHeight + 10);
    // The summary figures that were dumped.
    const TextSpan* figures[] = {&delt.hlinScale, &delt.actpsd.down, &delt.actpsd.up, &delt.actatp.down,
                                 &delt.actatp.up};
    for (int i = 0; i < 5; ++i) {
        if (figures[i]->at != nullptr)
            fprintf(out, "%s%.*s", ChoiceAt("HLINSC \0   ACTPSD (dBm/Hz) down \0 up \0   ACTATP (dBm) down \0 up \0", i),
                    static_cast<int>(figures[i]->size), figures[i]->at);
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
