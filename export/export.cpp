#include "export/export.h"

#include <cstdlib>

#include "export/parser.h"
#include "export/writers.h"

static void (*const kWriters[])(const ExportDocument& doc, FILE* out) = {WriteJson, WritePrometheus, WriteSvg};

int ExportText(const char* text, size_t size, ExportFormat format, FILE* out, ExportError* error)
{
    // The per-tone arrays make the document too large for a router's stack.
    ExportDocument* doc = static_cast<ExportDocument*>(calloc(1, sizeof *doc));
    error->line = 0;
    int status = EXPORT_BAD_INPUT;
    if (doc == nullptr)
        snprintf(error->message, sizeof error->message, "out of memory");
    else if (!ParseReports(text, size, doc, error))
        ;
    else if (format == FORMAT_SVG && !HasToneSets(*doc))
        snprintf(error->message, sizeof error->message, "expected a per-tone data set of kelvorn delt --show to draw");
    else
        status = EXPORT_OK;
    if (status == EXPORT_OK)
        kWriters[format](*doc, out);
    free(doc);
    return status;
}
