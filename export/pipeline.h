// kelvorn-export: turns what kelvorn printed into data. The whole input is
// parsed before anything is written, so a failure never leaves half a
// document behind.
#ifndef KELVORN_EXPORT_PIPELINE_H
#define KELVORN_EXPORT_PIPELINE_H

#include <cstddef>
#include <cstdio>

#include "export/model/status.h"

struct ExportDocument;
struct LineJudgement;

// The formats, one row each: the word --format takes, the writer, whether
// the writer needs a per-tone data set to draw (a document of figures alone
// is refused for it), and whether a kelvorn run that failed is written as a
// document saying so (for metrics, whose figures must then go stale rather
// than stay). A format is one row here.
#define EXPORT_FORMATS(X)                                            \
    X(FORMAT_JSON, "json", WriteJson, false, false)                  \
    X(FORMAT_PROMETHEUS, "prometheus", WritePrometheus, false, true) \
    X(FORMAT_SVG, "svg", WriteSvg, true, false)                      \
    X(FORMAT_HTML, "html", WriteHtml, false, false)

#define EXPORT_FORMAT_ID(id, name, write, needsToneSets, writesFailedRun) id,
enum ExportFormat { EXPORT_FORMATS(EXPORT_FORMAT_ID) kExportFormatCount };

struct ExportFormatRow {
    const char* name;
    void (*write)(const ExportDocument& doc, const LineJudgement& judged, FILE* out);
    bool needsToneSets;
    bool writesFailedRun;
};

// Indexed by ExportFormat. Its size stays with its definition, where it is
// checked against the count: a bound here would fill a missing row with zeros.
extern const ExportFormatRow kExportFormats[];

// Parses `size` bytes of kelvorn's output (no NUL needed at the end) and
// writes the document to `out`. Returns EXPORT_OK, or EXPORT_BAD_INPUT (or
// EXPORT_SYSTEM_ERROR when memory ran out) with `error` filled and nothing
// written.
int ExportText(const char* text, size_t size, ExportFormat format, FILE* out, ExportError* error);

// The same for what kelvorn printed when kelvorn-export ran it and it
// succeeded: the document says so where the format can (kelvorn_up 1).
int ExportKelvornOutput(const char* text, size_t size, ExportFormat format, FILE* out, ExportError* error);

// An earlier line test to set the new one against: what kelvorn printed
// for it, and the name of the file that holds it, for messages.
struct EarlierInput {
    const char* name;
    const char* text;
    size_t size;
};

// ExportText, or with `kelvornRan` ExportKelvornOutput, with the earlier
// line test `earlier` compared (null for none). An earlier input that is not
// what kelvorn printed for a line test with its per-tone values is refused
// as EXPORT_BAD_INPUT, with `error->file` its name.
int ExportAfter(const char* text, size_t size, bool kelvornRan, const EarlierInput* earlier, ExportFormat format,
                FILE* out, ExportError* error);

// Whether `earlier` is what kelvorn printed for a line test with its
// per-tone values, so that it can be read before a line test is run:
// EXPORT_OK, or EXPORT_BAD_INPUT (EXPORT_SYSTEM_ERROR when memory ran out)
// with `error` filled as ExportAfter fills it.
int CheckEarlier(const EarlierInput& earlier, ExportError* error);

// The document of a kelvorn run that failed, for a format whose row writes
// one: it says so and holds no figure (kelvorn_up 0). EXPORT_OK, or
// EXPORT_SYSTEM_ERROR when memory ran out.
int ExportFailedRun(ExportFormat format, FILE* out, ExportError* error);

#endif
