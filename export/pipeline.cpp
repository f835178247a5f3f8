#include "export/pipeline.h"

#include <cstdlib>

#include "export/read/parser.h"
#include "export/verdict/diagnosis.h"
#include "export/write/writers.h"

#define EXPORT_FORMAT_ROW(id, name, write, needsToneSets, writesFailedRun) {name, write, needsToneSets, writesFailedRun},
const ExportFormatRow kExportFormats[] = {EXPORT_FORMATS(EXPORT_FORMAT_ROW)};
static_assert(sizeof kExportFormats / sizeof kExportFormats[0] == kExportFormatCount, "a row for each format");

// What the pipeline holds between its steps: the document read, the
// verdict judged from it and the verdict's working memory.
struct Judged {
    ExportDocument doc;
    LineDiagnosis diagnosis;
    VerdictWork work;
};

// Reads the input, if there is one (`run` says), judges the line once and
// hands document and verdict to the format's writer.
static int Export(const char* text, size_t size, const KelvornRun& run, ExportFormat format, FILE* out,
                  ExportError* error)
{
    error->line = 0;
    // The per-tone arrays make the document too large for a router's stack.
    Judged* judged = static_cast<Judged*>(calloc(1, sizeof *judged));
    if (judged == nullptr) {
        snprintf(error->message, sizeof error->message, "out of memory");
        return EXPORT_SYSTEM_ERROR;
    }
    ExportDocument* doc = &judged->doc;
    doc->run = run;
    Parser p = {text, text + size, 0, doc, error};
    // A failed run has no output to read. Empty input is refused: kelvorn
    // printed no report.
    bool failedRun = run.present && !run.up;
    bool parsed = failedRun;
    if (!failedRun) {
        do
            parsed = ParseNextReport(&p);
        while (parsed && p.next != p.end);
    }
    const ExportFormatRow& row = kExportFormats[format];
    int status = EXPORT_BAD_INPUT;
    if (parsed && row.needsToneSets && !HasToneSets(*doc)) {
        snprintf(error->message, sizeof error->message, "%s",
                 "expected per-tone values of kelvorn delt --show to draw"
                 " (a test not started or still running has none)");
    } else if (parsed) {
        DiagnoseLine(doc->delt, &judged->work, &judged->diagnosis);
        row.write(*doc, judged->diagnosis, out);
        status = EXPORT_OK;
    }
    free(judged);
    return status;
}

int ExportText(const char* text, size_t size, ExportFormat format, FILE* out, ExportError* error)
{
    return Export(text, size, {false, false}, format, out, error);
}

int ExportKelvornOutput(const char* text, size_t size, ExportFormat format, FILE* out, ExportError* error)
{
    return Export(text, size, {true, true}, format, out, error);
}

int ExportFailedRun(ExportFormat format, FILE* out, ExportError* error)
{
    return Export(nullptr, 0, {true, false}, format, out, error);
}
