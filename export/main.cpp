// kelvorn-export: reads what kelvorn printed, on standard input or from
// running kelvorn itself, and writes its figures as data on standard output
// or to a file it replaces whole. Nothing is written unless all of the
// input was understood and kelvorn, when it ran, succeeded; but metrics say
// that kelvorn failed, so that its old figures do not stand for the line.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "export/cgi.h"
#include "export/command_line.h"
#include "export/pipeline.h"
#include "export/run/line_test_run.h"
#include "export/run/streams.h"
#include "export/write/writers.h"

// Far more than every report of a long chained command line.
static const size_t kMaxInput = 1024 * 1024;

// A document that did not reach its reader is a failure; a run that failed
// already keeps its status.
static int End(int status)
{
    if (fflush(stdout) == 0 && !ferror(stdout))
        return status;
    fputs("kelvorn-export: cannot write standard output\n", stderr);
    if (status != EXPORT_OK)
        return status;
    return EXPORT_SYSTEM_ERROR;
}

// All of the input, so that nothing is written before all of it has been
// understood; one byte more than the limit shows that it is too large.
// `kelvornFailed` tells a kelvorn that failed or could not be run from the
// other failures.
static int ReadInput(const ExportOptions& options, char* input, size_t* size, bool* kelvornFailed,
                     ExportError* error)
{
    if (options.lineTest) {
        int status = RunLineTest(options.waitSeconds, input, kMaxInput + 1, size, error);
        if (status != EXPORT_OK)
            return status;
    } else if (options.kelvornArgs != nullptr) {
        int status = RunKelvorn(options.kelvornArgs, input, kMaxInput + 1, size, error);
        *kelvornFailed = status != EXPORT_OK;
        if (status != EXPORT_OK)
            return status;
    } else {
        long got = ReadAll(stdin, input, kMaxInput + 1);
        if (got < 0) {
            snprintf(error->message, sizeof error->message, "cannot read standard input: %s", strerror(errno));
            return EXPORT_SYSTEM_ERROR;
        }
        *size = static_cast<size_t>(got);
    }
    if (*size > kMaxInput) {
        snprintf(error->message, sizeof error->message, "the input is larger than 1 MiB, far more than kelvorn prints");
        return EXPORT_BAD_INPUT;
    }
    return EXPORT_OK;
}

// The earlier line test of --before, read whole and checked before the
// input is read, so that a wrong file is refused before a line test takes
// the line down. The file must not be the standard input the new test is
// read from.
static int ReadEarlier(const ExportOptions& options, char* text, EarlierInput* earlier, ExportError* error)
{
    earlier->name = options.before;
    earlier->text = text;
    struct stat file, input;
    bool fromStdin = !options.lineTest && options.kelvornArgs == nullptr;
    if (fromStdin && stat(options.before, &file) == 0 && fstat(STDIN_FILENO, &input) == 0 &&
        file.st_dev == input.st_dev && file.st_ino == input.st_ino) {
        error->file = options.before;
        snprintf(error->message, sizeof error->message, "%s", "is the input itself: --before takes an earlier test");
        return EXPORT_BAD_INPUT;
    }
    FILE* stream = fopen(options.before, "r");
    long got = -1;
    if (stream != nullptr) {
        got = ReadAll(stream, text, kMaxInput + 1);
        fclose(stream);
    }
    if (got < 0) {
        snprintf(error->message, sizeof error->message, "cannot read --before %.80s: %s", options.before,
                 strerror(errno));
        return EXPORT_SYSTEM_ERROR;
    }
    earlier->size = static_cast<size_t>(got);
    if (earlier->size > kMaxInput) {
        error->file = options.before;
        snprintf(error->message, sizeof error->message, "is larger than 1 MiB, far more than kelvorn prints");
        return EXPORT_BAD_INPUT;
    }
    return CheckEarlier(*earlier, error);
}

// Keeps what the line test read in the file of --save, replaced whole once
// the document is written; on a failure the file stays as it was. Its
// temporary file is made before the test, so that a name that cannot be
// written is refused before the test takes the line down.
static int SaveLineTest(int status, const char* input, size_t size, OutputFile* save, ExportError* error)
{
    if (status != EXPORT_OK) {
        DiscardOutputFile(save);
        return status;
    }
    fwrite(input, 1, size, save->stream);
    return CommitOutputFile(save, error);
}

// The document of the input read, or (with a null `input`) of a kelvorn run
// that failed.
static int ExportTo(const ExportOptions& options, const char* input, size_t size, const EarlierInput* earlier,
                    FILE* out, ExportError* error)
{
    if (input == nullptr)
        return ExportFailedRun(options.format, out, error);
    return ExportAfter(input, size, options.kelvornArgs != nullptr, earlier, options.format, out, error);
}

static int WriteDocument(const ExportOptions& options, const char* input, size_t size, const EarlierInput* earlier,
                         ExportError* error)
{
    if (options.output == nullptr)
        return ExportTo(options, input, size, earlier, stdout, error);
    OutputFile file;
    int status = OpenOutputFile(options.output, &file, error);
    if (status != EXPORT_OK)
        return status;
    status = ExportTo(options, input, size, earlier, file.stream, error);
    if (status != EXPORT_OK) {
        DiscardOutputFile(&file);
        return status;
    }
    return CommitOutputFile(&file, error);
}

// The message of a failure, with its line where it has one.
static void Complain(FILE* to, int status, const ExportError& error)
{
    if (status != EXPORT_OK && error.file != nullptr && error.line > 0)
        fprintf(to, "kelvorn-export: %s: line %d: %s\n", error.file, error.line, error.message);
    else if (status != EXPORT_OK && error.file != nullptr)
        fprintf(to, "kelvorn-export: %s: %s\n", error.file, error.message);
    else if (status != EXPORT_OK && error.line > 0)
        fprintf(to, "kelvorn-export: line %d: %s\n", error.line, error.message);
    else if (status != EXPORT_OK)
        fprintf(to, "kelvorn-export: %s\n", error.message);
}

// The answer of a CGI run: the document after its header, or a refusal
// (status 500, the reason in its body). A kelvorn that failed is the
// metrics' kelvorn_up 0 under status 200, since the router answered and its
// line did not. A document is written once it is known to be whole: first
// where nothing sees it, since a refusal needs a header of its own.
static int Answer(const ExportOptions& options, int status, const char* input, size_t size,
                  const EarlierInput* earlier, bool kelvornFailed, ExportError* error)
{
    Complain(stderr, status, *error);
    int answer = status;
    if (status == EXPORT_OK || (kelvornFailed && kExportFormats[options.format].writesFailedRun)) {
        if (status != EXPORT_OK)
            input = nullptr;
        FILE* unseen = fopen("/dev/null", "w");
        answer = EXPORT_SYSTEM_ERROR;
        error->line = 0;
        snprintf(error->message, sizeof error->message, "cannot open /dev/null: %s", strerror(errno));
        if (unseen != nullptr) {
            answer = ExportTo(options, input, size, earlier, unseen, error);
            fclose(unseen);
        }
        Complain(stderr, answer, *error);
    }
    if (answer != EXPORT_OK) {
        WriteCgiRefusalHeader(stdout);
        Complain(stdout, answer, *error);
        return answer;
    }
    WriteCgiHeader(options.format, stdout);
    ExportTo(options, input, size, earlier, stdout, error);
    return status;
}

int main(int argc, char** argv)
{
    ExportOptions options;
    if (!ParseExportOptions(argc, argv, &options)) {
        fputs(kExportUsage, stderr);
        if (options.cgi) {
            WriteCgiRefusalHeader(stdout);
            fputs(kExportUsage, stdout);
        }
        return End(EXPORT_BAD_USAGE);
    }
    if (options.help) {
        fputs(kExportUsage, stdout);
        fputs(kExportHelpText, stdout);
        return End(EXPORT_OK);
    }
    if (options.version) {
        fprintf(stdout, "kelvorn-export, JSON schema %d\n", kSchemaVersion);
        return End(EXPORT_OK);
    }
    LimitKelvornRuns(options.timeoutSeconds);
    ExportError error = {0, "", nullptr};
    int status = EXPORT_SYSTEM_ERROR;
    size_t size = 0;
    bool kelvornFailed = false;
    char* input = static_cast<char*>(malloc(kMaxInput + 1));
    EarlierInput earlier = {nullptr, nullptr, 0};
    char* earlierText = nullptr;
    if (options.before != nullptr)
        earlierText = static_cast<char*>(malloc(kMaxInput + 1));
    if (input == nullptr || (options.before != nullptr && earlierText == nullptr))
        snprintf(error.message, sizeof error.message, "out of memory");
    else
        status = EXPORT_OK;
    OutputFile save;
    bool saving = false;
    if (status == EXPORT_OK && options.save != nullptr) {
        status = OpenOutputFile(options.save, &save, &error);
        saving = status == EXPORT_OK;
    }
    if (status == EXPORT_OK && options.before != nullptr)
        status = ReadEarlier(options, earlierText, &earlier, &error);
    if (status == EXPORT_OK)
        status = ReadInput(options, input, &size, &kelvornFailed, &error);
    const EarlierInput* before = nullptr;
    if (options.before != nullptr)
        before = &earlier;
    if (options.cgi) {
        status = Answer(options, status, input, size, before, kelvornFailed, &error);
        if (saving)
            SaveLineTest(status, input, size, &save, &error);
        free(earlierText);
        free(input);
        return End(status);
    }
    if (status == EXPORT_OK)
        status = WriteDocument(options, input, size, before, &error);
    if (saving)
        status = SaveLineTest(status, input, size, &save, &error);
    free(earlierText);
    free(input);
    Complain(stderr, status, error);
    // kelvorn's failure is the status; a document that cannot say so is
    // one more message.
    if (kelvornFailed && kExportFormats[options.format].writesFailedRun) {
        ExportError writeError = {0, "", nullptr};
        Complain(stderr, WriteDocument(options, nullptr, 0, nullptr, &writeError), writeError);
    }
    return End(status);
}
