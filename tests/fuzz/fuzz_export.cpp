// kelvorn-export's parser and writers on any text: the input's first byte
// picks the output format, the bytes after it are what kelvorn printed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "export/export.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* sink = fopen("/dev/null", "w");
    if (size == 0 || sink == nullptr)
        return 0;
    // A heap copy of exactly the text, so that a read past its end is caught.
    size_t length = size - 1;
    char* text = static_cast<char*>(malloc(length > 0 ? length : 1));
    memcpy(text, data + 1, length);
    ExportError error;
    ExportText(text, length, static_cast<ExportFormat>(data[0] % 3), sink, &error);
    free(text);
    return 0;
}
