// kelvorn-export's command line:
//   kelvorn-export [--format FORMAT] [--output FILE] [-- KELVORN-WORDS...]
//   kelvorn-export [--format FORMAT] [--output FILE|--cgi] [--timeout SECONDS]
//                  {-- KELVORN-WORDS...|--line-test [--wait SECONDS]}
// with -h/--help and --version, and --format=FORMAT, --output=FILE,
// --timeout=SECONDS, --wait=SECONDS; both forms also take --before FILE (an
// earlier line test to compare with), and --line-test takes --save FILE
// (where to keep what it read), each also as NAME=FILE.
#ifndef KELVORN_EXPORT_COMMAND_LINE_H
#define KELVORN_EXPORT_COMMAND_LINE_H

#include "export/pipeline.h"

struct ExportOptions {
    ExportFormat format;
    const char* output;  // the file to replace; null for standard output
    // kelvorn's argument vector: the slot of "--" in this program's, which
    // takes kelvorn's path, then the words after it and the null pointer
    // that ends them. Null to read standard input.
    char** kelvornArgs;
    // Runs the whole line test, waiting `waitSeconds` at most for it.
    bool lineTest;
    int waitSeconds;
    // How long each run of kelvorn may take.
    int timeoutSeconds;
    // Answers as a CGI program: an HTTP header before the document, and a
    // refusal as an answer of its own.
    bool cgi;
    const char* before;  // what kelvorn printed for an earlier line test; null for none
    const char* save;  // the file to replace with what the line test read; null for none
    bool help;
    bool version;
};

// The first line of the help, the one line a wrong command line gets.
extern const char kExportUsage[];
// The rest of the usage that -h and --help print, after that line.
extern const char kExportHelpText[];

// Fills `options` from the argument vector. False on a wrong command line: a
// word that is no option, an option given twice or without its value, an
// unknown format, "--" without a word after it, --wait without --line-test
// or with no whole number of seconds up to a day, --timeout without kelvorn
// to run or with no whole number of seconds from 1 to a day, --cgi with
// --output, --save without --line-test, or --line-test with "--".
bool ParseExportOptions(int argc, char** argv, ExportOptions* options);

#endif
