#include "export/pipeline.h"

#include <cstdlib>

#include "export/read/parser.h"
#include "export/verdict/judgement.h"
#include "export/write/writers.h"

#define EXPORT_FORMAT_ROW(id, name, write, needsToneSets, writesFailedRun) {name, write, needsToneSets, writesFailedRun},
const ExportFormatRow kExportFormats[] = {EXPORT_FORMATS(EXPORT_FORMAT_ROW)};
static_assert(sizeof kExportFormats / sizeof kExportFormats[0] == kExportFormatCount, "a row for each format");

// What the pipeline holds between its steps: the document read, an
// earlier line test's, what was judged from them and the verdict's working
// memory.
struct Judged {
    ExportDocument doc;
    ExportDocument earlier;
    LineJudgement judgement;
    VerdictWork work;
};

static const char kToneSetsExpected[] =
    "expected per-tone values of kelvorn delt --show to draw"
    " (a test not started or still running has none)";

// Reads all of `size` bytes of kelvorn's output into `doc`.
static bool ParseAll(const char* text, size_t size, ExportDocument* doc, ExportError* error)
{
    Parser p = {text, text + size, 0, doc, error};
    bool parsed;
    do
        parsed = ParseNextReport(&p);
    while (parsed && p.next != p.end);
    return parsed;
}

// Reads the earlier line test: it must hold the per-tone values that a
// comparison sets against the new ones.
static bool ParseEarlier(const EarlierInput& earlier, ExportDocument* doc, ExportError* error)
{
    error->file = earlier.name;
    if (!ParseAll(earlier.text, earlier.size, doc, error))
        return false;
    if (HasToneSets(*doc)) {
        error->file = nullptr;
        return true;
    }
    error->line = 0;
    if (doc->delt.present)
        snprintf(error->message, sizeof error->message, "%s",
                 "holds a line test's figures alone, without the per-tone values of a completed test");
    else
        snprintf(error->message, sizeof error->message, "%s",
                 "holds no line test (kelvorn delt --show of a completed test)");
    return false;
}

// Reads the input, if there is one (`run` says), judges the line once and
// hands document and verdict to the format's writer.
static int Export(const char* text, size_t size, const KelvornRun& run, const EarlierInput* earlier,
                  ExportFormat format, FILE* out, ExportError* error)
{
    error->line = 0;
    error->file = nullptr;
    // The per-tone arrays make the document too large for a router's stack.
    Judged* judged = static_cast<Judged*>(calloc(1, sizeof *judged));
    if (judged == nullptr) {
        snprintf(error->message, sizeof error->message, "out of memory");
        return EXPORT_SYSTEM_ERROR;
    }
    ExportDocument* doc = &judged->doc;
    doc->run = run;
    // A failed run has no output to read. Empty input is refused: kelvorn
    // printed no report.
    bool failedRun = run.present && !run.up;
    bool parsed = failedRun || ParseAll(text, size, doc, error);
    if (parsed && !failedRun && earlier != nullptr)
        parsed = ParseEarlier(*earlier, &judged->earlier, error);
    const ExportFormatRow& row = kExportFormats[format];
    int status = EXPORT_BAD_INPUT;
    if (parsed && row.needsToneSets && !HasToneSets(*doc)) {
        snprintf(error->message, sizeof error->message, "%s", kToneSetsExpected);
    } else if (parsed) {
        const ExportDocument* before = nullptr;
        if (!failedRun && earlier != nullptr)
            before = &judged->earlier;
        JudgeLine(*doc, before, &judged->work, &judged->judgement);
        row.write(*doc, judged->judgement, out);
        status = EXPORT_OK;
    }
    free(judged);
    return status;
}

int ExportText(const char* text, size_t size, ExportFormat format, FILE* out, ExportError* error)
{
    return Export(text, size, {false, false}, nullptr, format, out, error);
}

int ExportAfter(const char* text, size_t size, bool kelvornRan, const EarlierInput* earlier, ExportFormat format,
                FILE* out, ExportError* error)
{
    return Export(text, size, {kelvornRan, kelvornRan}, earlier, format, out, error);
}

int ExportKelvornOutput(const char* text, size_t size, ExportFormat format, FILE* out, ExportError* error)
{
    return Export(text, size, {true, true}, nullptr, format, out, error);
}

int CheckEarlier(const EarlierInput& earlier, ExportError* error)
{
    error->line = 0;
    ExportDocument* doc = static_cast<ExportDocument*>(calloc(1, sizeof *doc));
    if (doc == nullptr) {
        snprintf(error->message, sizeof error->message, "out of memory");
        return EXPORT_SYSTEM_ERROR;
    }
    bool read = ParseEarlier(earlier, doc, error);
    free(doc);
    if (!read)
        return EXPORT_BAD_INPUT;
    return EXPORT_OK;
}

int ExportFailedRun(ExportFormat format, FILE* out, ExportError* error)
{
    return Export(nullptr, 0, {true, false}, nullptr, format, out, error);
}
