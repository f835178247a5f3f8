/*
 * Declares the handler that the command table runs for "delt".
 */
#ifndef KELVORN_DELT_DELT_COMMAND_H
#define KELVORN_DELT_DELT_COMMAND_H

#include "cmd/command.h"

int32_t QOR_KELVORN_DeltProc(OptionArg* options, int32_t optionCount);

#endif
