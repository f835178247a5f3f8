// kelvorn-export [--format json|prometheus|svg]: reads what kelvorn printed
// on standard input and writes its figures as data on standard output.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "export/export.h"

// Far more than every report of a long chained command line.
static const size_t kMaxInput = 1024 * 1024;

static const char kUsage[] =
    "Usage: kelvorn-export [--format json|prometheus|svg]\n"
    "Reads the output of kelvorn on standard input and writes its figures on\n"
    "standard output: a JSON document (the default), Prometheus metrics, or an\n"
    "SVG picture of a DELT dump.\n";

static const struct {
    const char* name;
    ExportFormat format;
} kFormats[] = {
    {"json", FORMAT_JSON},
    {"prometheus", FORMAT_PROMETHEUS},
    {"svg", FORMAT_SVG},
};

[[noreturn]] static void End(int status)
{
    errno = 0;
    if (fflush(stdout) != 0 || ferror(stdout)) {
        fprintf(stderr, "kelvorn-export: write error: %s\n", strerror(errno != 0 ? errno : EIO));
        status = EXPORT_SYSTEM_ERROR;
    }
    exit(status);
}

[[noreturn]] static void Refuse(int status, const char* message)
{
    fprintf(stderr, "kelvorn-export: %s\n", message);
    End(status);
}

static bool ParseArguments(int argc, char** argv, ExportFormat* format)
{
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--help") == 0) {
            fputs(kUsage, stdout);
            End(EXPORT_OK);
        }
        if (strcmp(argv[i], "--format") != 0 || i + 1 == argc)
            return false;
        ++i;
        size_t known = 0;
        while (known < 3 && strcmp(argv[i], kFormats[known].name) != 0)
            ++known;
        if (known == 3)
            return false;
        *format = kFormats[known].format;
    }
    return true;
}

// All of standard input, so that nothing is written before it has all been
// understood.
static char* ReadInput(size_t* size)
{
    size_t capacity = 16384;
    char* buffer = static_cast<char*>(malloc(capacity));
    *size = 0;
    while (buffer != nullptr) {
        *size += fread(buffer + *size, 1, capacity - *size, stdin);
        if (ferror(stdin))
            Refuse(EXPORT_SYSTEM_ERROR, "cannot read standard input");
        if (*size > kMaxInput)
            Refuse(EXPORT_BAD_INPUT, "the input is larger than 1 MiB, far more than kelvorn prints");
        if (*size < capacity)
            return buffer;
        capacity = capacity * 2 > kMaxInput ? kMaxInput + 1 : capacity * 2;
        char* larger = static_cast<char*>(realloc(buffer, capacity));
        if (larger == nullptr)
            free(buffer);
        buffer = larger;
    }
    Refuse(EXPORT_SYSTEM_ERROR, "out of memory");
}

int main(int argc, char** argv)
{
    ExportFormat format = FORMAT_JSON;
    if (!ParseArguments(argc, argv, &format)) {
        fputs(kUsage, stderr);
        End(EXPORT_BAD_USAGE);
    }
    size_t size;
    char* input = ReadInput(&size);
    ExportError error;
    int status = ExportText(input, size, format, stdout, &error);
    free(input);
    if (status != EXPORT_OK) {
        if (error.line > 0)
            fprintf(stderr, "kelvorn-export: line %d: %s\n", error.line, error.message);
        else
            fprintf(stderr, "kelvorn-export: %s\n", error.message);
    }
    End(status);
}
