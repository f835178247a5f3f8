/*
 * Splits the argument vector into commands and runs each one as soon as its own words are
 * collected, so earlier commands have already acted when a later one fails. Dispatch looks up the
 * row, StartCommand resets the shared ParsedArgs, CollectOptions fills it and the row's handler
 * receives the option records. wordsUsed then tells Dispatch how far to move on.
 */
#include "cmd/dispatch.h"

#include <cstdio>
#include <cstring>

// The dispatcher's working set for the command being collected.
struct ParsedArgs {
    OptionArg options[MAX_OPTIONS];
    const CommandEntry* entry;
    int32_t optionCount;
    int32_t wordsUsed;
    OptionArg* next;
    // Null until the first option word, which is how a value ahead of any option is detected.
    OptionArg* current;
};

const CommandEntry* FindCommand(const char* word)
{
    for (const CommandEntry* row = CommandTable; row->name[0] != '\0'; ++row) {
        if (strcmp(row->name, word) == 0)
            return row;
    }
    return nullptr;
}

static bool IsOptionOf(const CommandEntry* entry, const char* word)
{
    for (const char* const* option = entry->optionNames; *option != nullptr; ++option) {
        if (strcmp(*option, word) == 0)
            return true;
    }
    return false;
}

static bool IsCommandName(const char* word) { return FindCommand(word) != nullptr; }

WordKind ClassifyWord(const CommandEntry* entry, const char* word)
{
    if (IsOptionOf(entry, word))
        return WORD_OPTION;
    if (IsCommandName(word))
        return WORD_COMMAND;
    return WORD_VALUE;
}

static void StartCommand(ParsedArgs* parsed, const CommandEntry* entry)
{
    // Zeroing every record clears the previous command's leftovers and starts each valueCount at
    // 0; a handler that reads options[0] when no option was given finds a null name.
    memset(parsed->options, 0, sizeof parsed->options);
    parsed->entry = entry;
    parsed->optionCount = 0;
    parsed->wordsUsed = 0;
    parsed->next = parsed->options;
    parsed->current = nullptr;
}

// Collects the words after the command word up to the next command word or
// the end of the line. Returns RET_OK, or the status of a limit that was hit.
static int32_t CollectOptions(ParsedArgs* parsed, char** words, int count)
{
    for (int i = 0; i < count; ++i) {
        const char* word = words[i];
        switch (ClassifyWord(parsed->entry, word)) {
        case WORD_COMMAND:
            // The word is left uncounted, so Dispatch starts the next command at it.
            return RET_OK;
        case WORD_OPTION:
            // Tested before next is used: after 24 options it points one past the array.
            if (parsed->optionCount == MAX_OPTIONS) {
                puts(DISPATCH_TOO_MANY_OPTIONS);
                return RET_TOO_MANY_OPTIONS;
            }
            parsed->current = parsed->next++;
            parsed->current->name = word;
            parsed->optionCount++;
            parsed->wordsUsed++;
            break;
        case WORD_VALUE:
            if (parsed->current == nullptr) {
                puts(DISPATCH_VALUE_FIRST);
                return RET_TOO_MANY_OPTIONS;
            }
            if (parsed->current->valueCount == MAX_OPTION_VALUES) {
                puts(DISPATCH_TOO_MANY_VALUES);
                return RET_TOO_MANY_VALUES;
            }
            parsed->current->values[parsed->current->valueCount++] = word;
            parsed->wordsUsed++;
            break;
        }
    }
    return RET_OK;
}

int32_t Dispatch(int argc, char** argv)
{
    // An argument vector without even the program's name is an empty line.
    if (argc <= 1) {
        QOR_KELVORN_HelpProc(nullptr, 0);
        return RET_OK;
    }

    ParsedArgs parsed;
    char** position = argv + 1;
    int remaining = argc - 1;
    while (remaining > 0) {
        const CommandEntry* entry = FindCommand(*position);
        // Only the first word of the line can fail here, since CollectOptions succeeds only at a
        // command name or the end.
        if (entry == nullptr) {
            fputs("kelvorn: invalid command parameters.\n", stderr);
            return RET_BAD_COMMAND;
        }
        StartCommand(&parsed, entry);
        int32_t status = CollectOptions(&parsed, position + 1, remaining - 1);
        if (status != RET_OK)
            return status;
        status = entry->handler(parsed.options, parsed.optionCount);
        if (status != RET_OK)
            return status;
        // For "begin --up end", wordsUsed is 1, so position moves 2 words on to "end" and
        // remaining drops from 3 to 1.
        position += 1 + parsed.wordsUsed;
        remaining -= 1 + parsed.wordsUsed;
    }
    return RET_OK;
}
