#include "line/line_commands.h"

// Not built yet: these commands accept their words and do nothing.
int32_t QOR_KELVORN_BeginProc(OptionArg*, int32_t) { return RET_OK; }
int32_t QOR_KELVORN_EndProc(OptionArg*, int32_t) { return RET_OK; }
int32_t QOR_KELVORN_ConnectProc(OptionArg*, int32_t) { return RET_OK; }
int32_t QOR_KELVORN_ConfigProc(OptionArg*, int32_t) { return RET_OK; }
