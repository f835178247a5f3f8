/*
 * Declares the info command's handler, which answers with a RET_ code.
 */
#ifndef KELVORN_INFO_INFO_COMMAND_H
#define KELVORN_INFO_INFO_COMMAND_H

#include "cmd/command.h"

int32_t QOR_KELVORN_InfoProc(OptionArg* options, int32_t optionCount);

#endif
