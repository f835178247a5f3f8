/*
 * Command handlers that request version records from the ADSL driver and print their text.
 */
#ifndef KELVORN_VERSION_VERSION_COMMANDS_H
#define KELVORN_VERSION_VERSION_COMMANDS_H

#include "cmd/command.h"

/* Ignores both parameters, so options may be null. */
int32_t QOR_KELVORN_FirmwareVersionProc(OptionArg* options, int32_t optionCount);
int32_t QOR_KELVORN_DriverVersionProc(OptionArg* options, int32_t optionCount);
int32_t QOR_KELVORN_VersionProc(OptionArg* options, int32_t optionCount);

#endif
