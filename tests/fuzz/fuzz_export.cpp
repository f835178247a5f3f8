// kelvorn-export's parser and writers on any text, and its command line on
// any words. The input's first byte picks what runs: with its top bit clear
// it picks the output format and the bytes after it are what kelvorn
// printed; with its top bit set the bytes after it are argument words, each
// ended by a NUL, for the command line's parser and the search for kelvorn.
// Every JSON document written must parse as JSON.
// With the bit below the top set, the text is two: the next two bytes give
// the length of the earlier line test (--before), whose bytes come first,
// those of the new test after them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

#include "export/command_line.h"
#include "export/pipeline.h"
#include "export/run/streams.h"

static void FuzzCommandLine(const uint8_t* data, size_t size)
{
    // The words in a heap copy of exactly their bytes, NUL-ended.
    char* words = static_cast<char*>(malloc(size + 1));
    memcpy(words, data, size);
    words[size] = '\0';
    static char name[] = "kelvorn-export";
    std::vector<char*> argv = {name};
    for (size_t at = 0; at < size; at += strlen(words + at) + 1)
        argv.push_back(words + at);
    int argc = static_cast<int>(argv.size());
    argv.push_back(nullptr);
    ExportOptions options;
    bool parsed = ParseExportOptions(argc, argv.data(), &options);
    // kelvorn's argument vector is the end of the vector: "--", at least one
    // word, and the null pointer.
    if (parsed && options.kelvornArgs != nullptr &&
        (strcmp(options.kelvornArgs[0], "--") != 0 || options.kelvornArgs[1] == nullptr ||
         argv[argc] != nullptr))
        abort();
    if (argc > 2) {
        // The first two words as this program's path and as PATH; what is
        // found is a folder and kelvorn's name, within the buffer.
        char found[64];
        if (FindKelvorn(argv[1], argv[2], found, sizeof found) && strstr(found, "/kelvorn") == nullptr)
            abort();
    }
    free(words);
}

// A heap copy of exactly `size` bytes, so that a read past its end is caught.
static char* Copy(const uint8_t* data, size_t size)
{
    char* copy = static_cast<char*>(malloc(size > 0 ? size : 1));
    memcpy(copy, data, size);
    return copy;
}

// The earlier test and the new one, each read as --before and the input.
static void FuzzEarlierTest(const uint8_t* data, size_t size, ExportFormat format, FILE* sink)
{
    if (size < 2)
        return;
    size_t earlierSize = (static_cast<size_t>(data[0]) << 8) | data[1];
    data += 2;
    size -= 2;
    if (earlierSize > size)
        earlierSize = size;
    char* earlierText = Copy(data, earlierSize);
    char* text = Copy(data + earlierSize, size - earlierSize);
    EarlierInput earlier = {"earlier.txt", earlierText, earlierSize};
    ExportError error;
    int checked = CheckEarlier(earlier, &error);
    int status = ExportAfter(text, size - earlierSize, false, &earlier, format, sink, &error);
    // An earlier test refused alone is refused with the new one.
    if (checked != EXPORT_OK && status == EXPORT_OK)
        abort();
    free(text);
    free(earlierText);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* sink = fopen("/dev/null", "w");
    if (size == 0 || sink == nullptr)
        return 0;
    if (data[0] & 0x80) {
        FuzzCommandLine(data + 1, size - 1);
        return 0;
    }
    ExportFormat format = static_cast<ExportFormat>((data[0] & 0x3F) % kExportFormatCount);
    if (data[0] & 0x40) {
        FuzzEarlierTest(data + 1, size - 1, format, sink);
        return 0;
    }
    size_t length = size - 1;
    char* text = Copy(data + 1, length);
    ExportError error;
    if (format != FORMAT_JSON) {
        ExportText(text, length, format, sink, &error);
        free(text);
        return 0;
    }
    char* document = nullptr;
    size_t documentSize = 0;
    FILE* memory = open_memstream(&document, &documentSize);
    if (memory == nullptr)
        abort();
    int status = ExportText(text, length, format, memory, &error);
    fclose(memory);
    if (status == EXPORT_OK && !nlohmann::json::accept(document, document + documentSize))
        abort();
    free(document);
    free(text);
    return 0;
}
