// Shared types of the command front end: limits, status codes, the option
// records handed to every handler, and the command table row.
#ifndef KELVORN_CMD_COMMAND_H
#define KELVORN_CMD_COMMAND_H

#include <cstdint>

enum : int {
    COMMAND_NAME_SIZE = 16,
    MAX_OPTIONS = 24,
    MAX_OPTION_VALUES = 24,
};

// Returned by handlers and used as the process exit status.
enum : int32_t {
    RET_OK = 0,
    RET_DRIVER_ERROR = 1,
    RET_BAD_COMMAND = 102,
    RET_TOO_MANY_VALUES = 103,
    RET_BAD_PARAMETER = 104,
    RET_TOO_MANY_OPTIONS = 105,
};

// One option word with the value words that followed it. Everything points
// into the argument vector; nothing is copied.
struct OptionArg {
    const char* name;
    const char* values[MAX_OPTION_VALUES];
    int32_t valueCount;
};

// Handlers get the first record and the number in use; the records after the
// last one in use are all zero.
typedef int32_t (*CommandHandler)(OptionArg* options, int32_t optionCount);

struct CommandEntry {
    char name[COMMAND_NAME_SIZE];
    // Ends at the first null slot, so a row names at most MAX_OPTIONS - 1 words.
    const char* optionNames[MAX_OPTIONS];
    CommandHandler handler;
};

// The command table: a row per command word with the option words collected
// for it and its handler, ended by an all-zero row.
extern const CommandEntry CommandTable[];

int32_t QOR_KELVORN_HelpProc(OptionArg* options, int32_t optionCount);

#endif
