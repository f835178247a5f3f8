#include "export/export.h"

#include <cstdlib>

#include "export/parser.h"
#include "export/writers.h"

static void (*const kWriters[])(const ExportDocument& doc, FILE* out) = {WriteJson, WritePrometheus, WriteSvg};

int ExportText(const char* text, size_t size, ExportFormat format, FILE* out, ExportError* error)
{
    error->line = 0;
    error->message[0] = '\0';
    if (format < FORMAT_JSON || format > FORMAT_SVG) {
        snprintf(error->message, sizeof error->message, "unknown output format");
        return EXPORT_BAD_USAGE;
    }
    // The per-tone arrays make the document too large for the stack of a
    // small router.
    ExportDocument* doc = static_cast<ExportDocument*>(calloc(1, sizeof *doc));
    if (doc == nullptr) {
        snprintf(error->message, sizeof error->message, "out of memory");
        return EXPORT_SYSTEM_ERROR;
    }
    int status = EXPORT_OK;
    if (!ParseReports(text, size, doc, error)) {
        status = EXPORT_BAD_INPUT;
    } else if (format == FORMAT_SVG && !HasToneSets(*doc)) {
        snprintf(error->message, sizeof error->message,
                 "expected a per-tone DELT data set to draw (the output of kelvorn delt --show)");
        status = EXPORT_BAD_INPUT;
    } else {
        kWriters[format](*doc, out);
    }
    free(doc);
    return status;
}
