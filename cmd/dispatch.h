// Cuts one command line into commands and runs their handlers in order.
#ifndef KELVORN_CMD_DISPATCH_H
#define KELVORN_CMD_DISPATCH_H

#include <cstdint>

#include "cmd/command.h"
// The messages printed when a limit is hit.
#include "cmd/failure_texts.h"

enum WordKind {
    WORD_OPTION,
    WORD_COMMAND,
    WORD_VALUE,
};

// The row whose name equals the word, or null.
const CommandEntry* FindCommand(const char* word);

// How a word after the command word of `entry` is taken: one of the row's
// option words first, then any command name, else a value.
WordKind ClassifyWord(const CommandEntry* entry, const char* word);

// Runs the whole command line and returns the exit status: that of the first
// command that failed or limit that was hit, which ends the line, or RET_OK.
int32_t Dispatch(int argc, char** argv);

#endif
