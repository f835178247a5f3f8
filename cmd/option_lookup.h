// How a handler finds an option word in a table of its own.
#ifndef KELVORN_CMD_OPTION_LOOKUP_H
#define KELVORN_CMD_OPTION_LOOKUP_H

#include <cstddef>
#include <cstring>

// The row of `table` whose `word` equals `word`, or null. A null word (the
// command was given no option) matches no row.
template <typename Row, size_t RowCount>
const Row* FindOption(const char* word, const Row (&table)[RowCount])
{
    if (word == nullptr)
        return nullptr;
    for (const Row& row : table) {
        if (strcmp(row.word, word) == 0)
            return &row;
    }
    return nullptr;
}

#endif
