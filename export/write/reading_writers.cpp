// The reading and the advice, in JSON and on the page. Their texts are this
// program's own, printable ASCII without quotes, '<' or '&'.
#include <cstring>

#include "export/verdict/advice.h"
#include "export/write/judgement_writers.h"

namespace {

// Whether `finding` is the first of the verdict's findings with its code:
// the advice is given once for each.
bool FirstOfItsCode(const LineDiagnosis& diagnosis, int finding)
{
    // Only earlier findings are compared, so finding 0 always passes. With codes A, B, A the third
    // is turned down because it matches index 0.
    for (int i = 0; i < finding; ++i) {
        if (strcmp(diagnosis.findings[i].code, diagnosis.findings[finding].code) == 0)
            return false;
    }
    return true;
}

// The name goes out unescaped, so a quote or backslash in it would break the JSON.
void WriteNullableName(FILE* out, const char* name)
{
    if (name == nullptr)
        fputs("null", out);
    else
        fprintf(out, "\"%s\"", name);
}

}  // namespace

// The grade and advice rules match the classes written by the two HTML functions below; renaming a
// class means changing both.
const char kReadingRules[] =
    ".grade b{padding:0 8px;border:2px solid}.advice{margin:2px 0 8px}.warn{border-left:4px solid #a33;padding:0 8px}";

// Starts with a comma and closes only its own object, so the caller must have an object open with
// a member already in it, and must close it afterwards. Without a reading the key is left out, not
// set to null.
void WriteReadingJson(FILE* out, const LineReading& reading, const LineDiagnosis& diagnosis)
{
    if (!reading.present)
        return;
    const ReadingFigures& figures = reading.figures;
    fprintf(out, ",\n  \"reading\": {\n    \"grade\": \"%s\",\n    \"stable\": ", kLineGradeWords[reading.grade]);
    // Null keeps a history that was not held apart from one whose figures are zero.
    if (!figures.historyHeld)
        fputs("null", out);
    else
        fprintf(out, "{\"held_seconds\": %.0f, \"errored_seconds\": %.0f, \"losses\": %.0f}", figures.heldSeconds,
                figures.erroredSeconds, figures.losses);
    fputs(",\n    \"holding_back\": ", out);
    WriteNullableName(out, figures.holdingBack);
    fputs(",\n    \"sentences\": [", out);
    for (int i = 0; i < reading.sentenceCount; ++i)
        fprintf(out, "%s\n      \"%s\"", i > 0 ? "," : "", reading.sentences[i]);
    fputs("\n    ],\n    \"advice\": [", out);
    // The loop index cannot place the commas here, since findings may be skipped. Both strings
    // change at the first advice written: with none the list closes as "[]", otherwise the bracket
    // gets its own line.
    const char* separator = "";
    const char* end = "]";
    for (int i = 0; i < diagnosis.findingCount; ++i) {
        const FindingAdvice* advice = AdviceFor(diagnosis.findings[i].code);
        if (advice == nullptr || !FirstOfItsCode(diagnosis, i))
            continue;
        fprintf(out, "%s\n      {\"code\": \"%s\", \"subscriber\": \"%s\", \"provider\": \"%s\"}", separator,
                advice->code, advice->subscriber, advice->provider);
        separator = ",";
        end = "\n    ]";
    }
    fprintf(out, "%s\n  }", end);
}

void WriteReadingHtml(FILE* out, const LineReading& reading)
{
    if (!reading.present)
        return;
    fprintf(out, "<section id=\"reading\">\n<h2>How the line does</h2>\n<p class=\"grade\">Grade: <b>%s</b></p>\n<p>",
            kLineGradeWords[reading.grade]);
    for (int i = 0; i < reading.sentenceCount; ++i)
        fprintf(out, "%s%s", i > 0 ? " " : "", reading.sentences[i]);
    fputs("</p>\n</section>\n", out);
}

// Can be called for each finding in turn, as a repeated code or one without advice writes nothing.
// The index must be within the diagnosis's findings.
void WriteAdviceHtml(FILE* out, const LineDiagnosis& diagnosis, int finding)
{
    const FindingAdvice* advice = AdviceFor(diagnosis.findings[finding].code);
    if (advice == nullptr || !FirstOfItsCode(diagnosis, finding))
        return;
    fprintf(out,
            "<p class=\"advice\"><b>What you can do:</b> %s<br>\n<b>What the provider can do:</b> %s</p>",
            advice->subscriber, advice->provider);
}
