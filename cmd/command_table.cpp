#include "cmd/command.h"
#include "delt/delt_command.h"
#include "info/info_command.h"
#include "line/line_commands.h"
#include "version/version_commands.h"

// The map of the tool: which words each command takes and which code runs it.
// Every list ends with the empty word "" before its null slot, so an empty
// argument word is an option word of every command.
const CommandEntry CommandTable[] = {
    {"begin", {"--up", "--modulation", "--bitswap", "--sra", ""}, QOR_KELVORN_BeginProc},
    {"end", {""}, QOR_KELVORN_EndProc},
    {"connect", {"--up", "--down", ""}, QOR_KELVORN_ConnectProc},
    {"configure", {"--modulation", "--bitswap", "--sra", ""}, QOR_KELVORN_ConfigProc},
    {"info", {"--state", "--show", "--stats", "--relink", ""}, QOR_KELVORN_InfoProc},
    {"delt", {"--start", "--status", "--show", ""}, QOR_KELVORN_DeltProc},
    {"fwversion", {""}, QOR_KELVORN_FirmwareVersionProc},
    {"driverversion", {""}, QOR_KELVORN_DriverVersionProc},
    {"version", {""}, QOR_KELVORN_VersionProc},
    {"help", {""}, QOR_KELVORN_HelpProc},
    {},
};
