// kelvorn-export: turns what kelvorn printed into data. The whole input is
// parsed before anything is written, so a failure never leaves half a
// document behind.
#ifndef KELVORN_EXPORT_EXPORT_H
#define KELVORN_EXPORT_EXPORT_H

#include <cstddef>
#include <cstdio>

enum ExportFormat {
    FORMAT_JSON,
    FORMAT_PROMETHEUS,
    FORMAT_SVG,
    FORMAT_HTML,
};

// Exit statuses of kelvorn-export.
enum : int {
    EXPORT_OK = 0,
    EXPORT_SYSTEM_ERROR = 1,  // reading, writing or memory failed
    EXPORT_BAD_INPUT = 2,
    EXPORT_BAD_USAGE = 3,
    EXPORT_KELVORN_FAILED = 4,  // kelvorn, run by kelvorn-export, failed
    // The line test's wait was ended by a signal: this plus its number, as
    // a shell reports a program that a signal ended.
    EXPORT_INTERRUPTED = 128,
};

// Why the input was refused: the line (counted from 1; 0 when the fault
// belongs to no line) and what was expected there.
struct ExportError {
    int line;
    char message[200];
};

// Parses `size` bytes of kelvorn's output (no NUL needed at the end) and
// writes the document to `out`. Returns EXPORT_OK, or EXPORT_BAD_INPUT (or
// EXPORT_SYSTEM_ERROR when memory ran out) with `error` filled and nothing
// written.
int ExportText(const char* text, size_t size, ExportFormat format, FILE* out, ExportError* error);

#endif
