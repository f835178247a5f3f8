/*
 * Prints the fixed usage text on standard error, so that standard output receives nothing from the
 * help command.
 */
#include <cstdio>

#include "cmd/command.h"

static const char kUsageText[] =
    "Usage: kelvorn begin\n"
    "                 [--up]\n"
    "                 [--modulation {a|d|l|t|2|p|e|m}]\n"
    "                 [--bitswap {on|off}]\n"
    "                 [--sra {on|off}]\n"
    "       kelvorn end\n"
    "       kelvorn connect [--up] [--down]\n"
    "       kelvorn info [--state] [--show] [--stats]\n"
    "       kelvorn fwversion\n"
    "       kelvorn driverversion\n"
    "       kelvorn version\n"
    "       kelvorn delt [--start] [--status] [--show {actpsd|actatp|hlinscale|hlin|qln|snr|bits|gains}]\n"
    "       kelvorn help\n";

// Serves the "help" row and the empty command line alike.
int32_t QOR_KELVORN_HelpProc(OptionArg*, int32_t)
{
    // The RET_OK that follows lets Dispatch go on: in "kelvorn help version" the version command
    // still runs.
    fputs(kUsageText, stderr);
    return RET_OK;
}
