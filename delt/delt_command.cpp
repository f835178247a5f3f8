#include "delt/delt_command.h"

// Not built yet: the command accepts its words and does nothing.
int32_t QOR_KELVORN_DeltProc(OptionArg*, int32_t) { return RET_OK; }
