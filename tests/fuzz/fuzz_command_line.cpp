// The whole command line in process: the input's first byte says how many
// argument words follow, NUL-separated; the bytes after them are the
// driver's answers.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    size_t wordCount = data[0] % 64;
    size_t position = 1;
    std::vector<std::vector<char>> words;
    while (words.size() < wordCount && position <= size) {
        const uint8_t* start = data + position;
        const void* nul = memchr(start, 0, size - position);
        size_t length = nul ? static_cast<const uint8_t*>(nul) - start : size - position;
        words.emplace_back(start, start + length);
        words.back().push_back('\0');
        position += length + 1;
    }
    std::vector<char*> argv;
    static char programName[] = "kelvorn";
    argv.push_back(programName);
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    size_t answersAt = position < size ? position : size;
    FuzzDriverReset(data + answersAt, size - answersAt);
    RunToolInProcess(static_cast<int>(argv.size() - 1), argv.data());
    return 0;
}
