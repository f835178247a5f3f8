// kelvorn-export [--format json|prometheus|svg]: reads what kelvorn printed
// on standard input and writes its figures as data on standard output.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "export/document.h"
#include "export/export.h"

// Far more than every report of a long chained command line.
static const size_t kMaxInput = 1024 * 1024;

static const char kUsage[] =
    "Usage: kelvorn-export [--format json|prometheus|svg] < kelvorn-output\n";

// Indexed by ExportFormat.
static const char kFormats[] = "json\0prometheus\0svg\0";
static const int kFormatCount = 3;

// A document that did not reach its reader is a failure.
static int End(int status)
{
    if (fflush(stdout) == 0 && !ferror(stdout))
        return status;
    fputs("kelvorn-export: cannot write standard output\n", stderr);
    return EXPORT_SYSTEM_ERROR;
}

int main(int argc, char** argv)
{
    if (argc == 2 && strcmp(argv[1], "--help") == 0) {
        fputs(kUsage, stdout);
        return End(EXPORT_OK);
    }
    int format = argc == 1 ? FORMAT_JSON : kFormatCount;
    if (argc == 3 && strcmp(argv[1], "--format") == 0) {
        for (format = 0; format < kFormatCount && strcmp(argv[2], ChoiceAt(kFormats, format)) != 0; ++format) {
        }
    }
    if (format == kFormatCount) {
        fputs(kUsage, stderr);
        return EXPORT_BAD_USAGE;
    }
    // All of the input, so that nothing is written before all of it has
    // been understood.
    char* input = static_cast<char*>(malloc(kMaxInput + 1));
    size_t size = input != nullptr ? fread(input, 1, kMaxInput + 1, stdin) : 0;
    ExportError error = {0, "the input is larger than 1 MiB, far more than kelvorn prints"};
    int status = EXPORT_BAD_INPUT;
    if (input == nullptr || ferror(stdin)) {
        snprintf(error.message, sizeof error.message, input == nullptr ? "out of memory" : "cannot read standard input");
        status = EXPORT_SYSTEM_ERROR;
    } else if (size <= kMaxInput) {
        status = ExportText(input, size, static_cast<ExportFormat>(format), stdout, &error);
    }
    free(input);
    // The line number is left out where it is 0.
    if (status != EXPORT_OK)
        fprintf(stderr, error.line > 0 ? "kelvorn-export: line %d: %s\n" : "kelvorn-export: %.0d%s\n", error.line,
                error.message);
    return End(status);
}
