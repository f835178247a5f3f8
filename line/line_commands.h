/*
 * Declares command handlers that share one signature; ConnectProc reads options[0] without
 * consulting the count, so it needs at least one option.
 */
#ifndef KELVORN_LINE_LINE_COMMANDS_H
#define KELVORN_LINE_LINE_COMMANDS_H

#include "cmd/command.h"

int32_t QOR_KELVORN_BeginProc(OptionArg* options, int32_t optionCount);
int32_t QOR_KELVORN_EndProc(OptionArg* options, int32_t optionCount);
int32_t QOR_KELVORN_ConnectProc(OptionArg* options, int32_t optionCount);
int32_t QOR_KELVORN_ConfigProc(OptionArg* options, int32_t optionCount);

#endif
