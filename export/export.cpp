#include "export/export.h"

#include <cstdlib>

#include "export/parser.h"
#include "export/writers.h"

static void (*const kWriters[])(const ExportDocument& doc, FILE* out) = {WriteJson, WritePrometheus, WriteSvg, WriteHtml};

int ExportText(const char* text, size_t size, ExportFormat format, FILE* out, ExportError* error)
{
    // The per-tone arrays make the document too large for a router's stack.
    ExportDocument* doc = static_cast<ExportDocument*>(calloc(1, sizeof *doc));
    error->line = 0;
    Parser p = {text, text + size, 0, doc, error};
    int status = EXPORT_BAD_INPUT;
    bool parsed = false;
    if (doc == nullptr) {
        snprintf(error->message, sizeof error->message, "out of memory");
        status = EXPORT_SYSTEM_ERROR;
    } else {
        // Empty input is refused too: kelvorn printed no report.
        do
            parsed = ParseNextReport(&p);
        while (parsed && p.next != p.end);
    }
    if (parsed && format == FORMAT_SVG && !HasToneSets(*doc)) {
        snprintf(error->message, sizeof error->message, "%s",
                 "expected per-tone values of kelvorn delt --show to draw"
                 " (a test not started or still running has none)");
    } else if (parsed) {
        kWriters[format](*doc, out);
        status = EXPORT_OK;
    }
    free(doc);
    return status;
}
