// How kelvorn-export ends, and why an input or a run was refused: every
// floor of the program reports its failures in these terms.
#ifndef KELVORN_EXPORT_MODEL_STATUS_H
#define KELVORN_EXPORT_MODEL_STATUS_H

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
    const char* file;  // the file the line is of; null for the input
};

#endif
