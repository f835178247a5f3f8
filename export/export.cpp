/*
 * Takes kelvorn's text through one export: reports are parsed one after another into a single heap
 * document, then the table row for the format writes it. The parser shares `error` with this
 * function. Parsing must end at the last byte before a writer runs.
 */
#include "export/export.h"

#include <cstdlib>

#include "export/parser.h"
#include "export/writers.h"

#define EXPORT_FORMAT_ROW(id, name, write, needsToneSets) {name, write, needsToneSets},
const ExportFormatRow kExportFormats[] = {EXPORT_FORMATS(EXPORT_FORMAT_ROW)};
// ExportFormat values index this table, so its rows must keep the enum's order; the assert
// compares only the number of rows.
static_assert(sizeof kExportFormats / sizeof kExportFormats[0] == kExportFormatCount, "a row for each format");

int ExportText(const char* text, size_t size, ExportFormat format, FILE* out, ExportError* error)
{
    // Out of memory and missing tone sets belong to no line and leave this 0; Fail overwrites it.
    error->line = 0;
    // The per-tone arrays make the document too large for a router's stack.
    ExportDocument* doc = static_cast<ExportDocument*>(calloc(1, sizeof *doc));
    if (doc == nullptr) {
        snprintf(error->message, sizeof error->message, "out of memory");
        return EXPORT_SYSTEM_ERROR;
    }
    Parser p = {text, text + size, 0, doc, error};
    // Empty input is refused too: kelvorn printed no report.
    bool parsed = false;
    do
        parsed = ParseNextReport(&p);
    while (parsed && p.next != p.end);
    const ExportFormatRow& row = kExportFormats[format];
    int status = EXPORT_BAD_INPUT;
    if (parsed && row.needsToneSets && !HasToneSets(*doc)) {
        snprintf(error->message, sizeof error->message, "%s",
                 "expected per-tone values of kelvorn delt --show to draw"
                 " (a test not started or still running has none)");
    } else if (parsed) {
        row.write(*doc, out);
        status = EXPORT_OK;
    }
    free(doc);
    return status;
}
