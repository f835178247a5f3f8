#include "version/version_commands.h"

// Not built yet: these commands accept their words and do nothing.
int32_t QOR_KELVORN_FirmwareVersionProc(OptionArg*, int32_t) { return RET_OK; }
int32_t QOR_KELVORN_DriverVersionProc(OptionArg*, int32_t) { return RET_OK; }
int32_t QOR_KELVORN_VersionProc(OptionArg*, int32_t) { return RET_OK; }
