// What changed since an earlier line test, in JSON, on the page and in the
// picture: the warning for two different lines first, then the changes.
#include "export/model/rounding.h"
#include "export/write/judgement_writers.h"
#include "export/write/writers.h"

namespace {

// The distance between lines of text in the picture, and the space kept free below the last.
// ChangesHeight and WriteChangesSvg must both follow them.
const int kChangeLine = 17;
const int kChangesGap = 8;

void WriteComparedValue(FILE* out, const ComparedFigure& row, const LineDiagnosis& diagnosis)
{
    double value = 0;
    // A figure the diagnosis cannot give is written as null, which keeps it apart from a real 0.
    if (row.value(diagnosis, &value))
        fprintf(out, "%.*f", row.places, Rounded(value, row.places));
    else
        fputs("null", out);
}

}  // namespace

// Starts with a comma and leaves the enclosing object open, so it must follow another member, and
// the caller closes the object. With no earlier test nothing is written, not even the comma.
void WriteBeforeJson(FILE* out, const LineJudgement& judged)
{
    const EarlierTest& before = judged.before;
    if (!before.present)
        return;
    fputs(",\n  \"before\": {\n    \"diagnosis\": ", out);
    WriteDiagnosisJson(out, before.diagnosis);
    fprintf(out, ",\n    \"different_lines\": %s,\n    \"figures\": {", before.differentLines ? "true" : "false");
    for (int i = 0; i < kComparedFigureCount; ++i) {
        // One row serves both tests, so the two values of a figure have the same number of places.
        const ComparedFigure& row = kComparedFigures[i];
        fprintf(out, "%s\n      \"%s\": {\"before\": ", i > 0 ? "," : "", row.name);
        WriteComparedValue(out, row, before.diagnosis);
        fputs(", \"now\": ", out);
        WriteComparedValue(out, row, judged.diagnosis);
        fputs("}", out);
    }
    fputs("\n    },\n    \"changes\": [", out);
    // The warning for different lines stays in this list as its first entry, besides the flag
    // above.
    for (int i = 0; i < before.changeCount; ++i)
        fprintf(out, "%s\n      \"%s\"", i > 0 ? "," : "", before.changes[i]);
    fputs("\n    ]\n  }", out);
}

void WriteChangesHtml(FILE* out, const EarlierTest& before)
{
    if (!before.present)
        return;
    fputs("<section id=\"changes\">\n<h2>Since the earlier line test</h2>\n", out);
    // When the lines differ, changes[0] is the warning: it gets its own paragraph and the list
    // starts at 1, so it is not shown twice.
    int first = 0;
    if (before.differentLines) {
        fprintf(out, "<p class=\"warn\">%s. A repair shortens no loop.</p>\n", before.changes[0]);
        first = 1;
    }
    fputs("<ul>\n", out);
    for (int i = first; i < before.changeCount; ++i)
        fprintf(out, "<li>%s</li>\n", before.changes[i]);
    fputs("</ul>\n</section>\n", out);
}

int ChangesHeight(const EarlierTest& before)
{
    if (!before.present)
        return 0;
    // One line for the heading and one for each change, the warning included. Three changes take 4
    // * 17 + 8 = 76 units. Must agree with the positions in WriteChangesSvg.
    return (1 + before.changeCount) * kChangeLine + kChangesGap;
}

void WriteChangesSvg(FILE* out, const EarlierTest& before, int top)
{
    if (!before.present)
        return;
    fprintf(out, "<g id=\"changes\">\n<text x=\"20\" y=\"%d\" class=\"k\">Since the earlier line test:</text>\n",
            top + kChangeLine);
    // The heading's baseline is one line below `top`, so change 0 stands two below. The third
    // change lies at top + 68, which leaves the gap of 8 within the height of 76.
    for (int i = 0; i < before.changeCount; ++i)
        fprintf(out, "<text x=\"20\" y=\"%d\" class=\"v%s\">%s</text>\n", top + (i + 2) * kChangeLine,
                before.differentLines && i == 0 ? " wn" : "", before.changes[i]);
    fputs("</g>\n", out);
}
