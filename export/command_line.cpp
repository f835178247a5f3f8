#include "export/command_line.h"

#include <cstdlib>
#include <cstring>

#include "export/run/streams.h"

const char kExportUsage[] = "Usage: kelvorn-export [--format json|prometheus|svg|html] [--output FILE] [-- KELVORN-WORDS...]\n";

const char kExportHelpText[] =
    "       kelvorn-export [--format FORMAT] [--output FILE|--cgi] [--timeout SECONDS]\n"
    "                      [--before FILE] -- KELVORN-WORDS...\n"
    "       kelvorn-export [--format FORMAT] [--output FILE|--cgi] [--timeout SECONDS]\n"
    "                      [--before FILE] --line-test [--wait SECONDS] [--save FILE]\n"
    "       kelvorn-export -h|--help|--version\n";

// The line test's wait: two minutes unless asked; it and a run of kelvorn
// a day at most.
static const int kDefaultWaitSeconds = 120;
static const long kMostSeconds = 24 * 3600;

// Whether `word` is the option `name`, alone or as "name=VALUE".
static bool IsOption(const char* word, const char* name)
{
    size_t length = strlen(name);
    return strlen(word) >= length && memcmp(word, name, length) == 0 && (word[length] == '\0' || word[length] == '=');
}

// The value of the option `name` at argv[*at]: the rest of the word after
// "name=", or else the next word, which it takes. Null when the value is
// missing or empty.
static const char* OptionValue(const char* name, int argc, char* const* argv, int* at)
{
    size_t length = strlen(name);
    const char* word = argv[*at];
    const char* value = nullptr;
    if (word[length] == '=') {
        value = word + length + 1;
    } else if (word[length] == '\0' && *at + 1 < argc) {
        *at += 1;
        value = argv[*at];
    }
    if (value != nullptr && *value == '\0')
        return nullptr;
    return value;
}

// The ExportFormat of `name`, or -1.
static int FormatNamed(const char* name)
{
    for (int format = 0; format < kExportFormatCount; ++format) {
        if (strcmp(name, kExportFormats[format].name) == 0)
            return format;
    }
    return -1;
}

// The seconds of --wait or --timeout: a whole number from `least` to a
// day; -1 for any other.
static int Seconds(const char* value, long least)
{
    if (value == nullptr || *value < '0' || *value > '9')
        return -1;
    char* end;
    long seconds = strtol(value, &end, 10);
    if (*end != '\0' || seconds < least || seconds > kMostSeconds)
        return -1;
    return static_cast<int>(seconds);
}

// The value of a seconds option, given once; false when it is wrong.
static bool TakeSeconds(const char* name, long least, int argc, char* const* argv, int* at, int* seconds)
{
    if (*seconds >= 0)
        return false;
    *seconds = Seconds(OptionValue(name, argc, argv, at), least);
    return *seconds >= 0;
}

// What the options ask of each other, once all are read: --wait belongs to
// the line test, --timeout to a run of kelvorn, and --cgi answers on
// standard output.
static bool OptionsAgree(ExportOptions* options)
{
    bool runsKelvorn = (options->kelvornArgs != nullptr) != options->lineTest;
    bool agree = (runsKelvorn || options->timeoutSeconds < 0) && (options->lineTest || options->waitSeconds < 0) &&
                 !(options->kelvornArgs != nullptr && options->lineTest) && !(options->cgi && options->output != nullptr) &&
                 (options->lineTest || options->save == nullptr);
    if (options->waitSeconds < 0)
        options->waitSeconds = kDefaultWaitSeconds;
    if (options->timeoutSeconds < 0)
        options->timeoutSeconds = kDefaultKelvornSeconds;
    return agree;
}

// The file an option names, once at most.
static bool TakeFile(const char* name, int argc, char* const* argv, int* at, const char** file)
{
    if (*file != nullptr)
        return false;
    *file = OptionValue(name, argc, argv, at);
    return *file != nullptr;
}

bool ParseExportOptions(int argc, char** argv, ExportOptions* options)
{
    memset(options, 0, sizeof *options);
    options->format = FORMAT_JSON;
    options->waitSeconds = -1;
    options->timeoutSeconds = -1;
    bool formatGiven = false;
    for (int at = 1; at < argc; ++at) {
        const char* word = argv[at];
        if (strcmp(word, "--") == 0) {
            options->kelvornArgs = &argv[at];
            return at + 1 < argc && OptionsAgree(options);
        }
        if (strcmp(word, "-h") == 0 || strcmp(word, "--help") == 0) {
            options->help = true;
        } else if (strcmp(word, "--version") == 0) {
            options->version = true;
        } else if (IsOption(word, "--format")) {
            const char* name = OptionValue("--format", argc, argv, &at);
            int format = -1;
            if (name != nullptr)
                format = FormatNamed(name);
            if (formatGiven || format < 0)
                return false;
            options->format = static_cast<ExportFormat>(format);
            formatGiven = true;
        } else if (strcmp(word, "--line-test") == 0) {
            if (options->lineTest)
                return false;
            options->lineTest = true;
        } else if (strcmp(word, "--cgi") == 0) {
            if (options->cgi)
                return false;
            options->cgi = true;
        } else if (IsOption(word, "--wait")) {
            if (!TakeSeconds("--wait", 0, argc, argv, &at, &options->waitSeconds))
                return false;
        } else if (IsOption(word, "--timeout")) {
            if (!TakeSeconds("--timeout", 1, argc, argv, &at, &options->timeoutSeconds))
                return false;
        } else if (IsOption(word, "--output")) {
            if (!TakeFile("--output", argc, argv, &at, &options->output))
                return false;
        } else if (IsOption(word, "--before")) {
            if (!TakeFile("--before", argc, argv, &at, &options->before))
                return false;
        } else if (IsOption(word, "--save")) {
            if (!TakeFile("--save", argc, argv, &at, &options->save))
                return false;
        } else {
            return false;
        }
    }
    return OptionsAgree(options);
}
