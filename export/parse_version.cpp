// fwversion, driverversion and version.
#include <cstring>

#include "export/parser.h"

static bool ParseVersionLine(Parser* p, const char* pattern, TextSpan* version)
{
    Capture text[kMaxCaptures];
    if (!Expect(p, pattern, nullptr, text))
        return false;
    *version = {text[0].text, text[0].size};
    return true;
}

// fwversion prints the firmware text twice, the second time under the
// driver's label.
bool ParseFirmwareVersion(Parser* p)
{
    TextSpan again;
    Versions* versions = &p->doc->versions;
    if (!ParseVersionLine(p, "ADSL FirmwareVersion : %s ", &versions->firmware) ||
        !ParseVersionLine(p, "ADSL DRV: version : %s", &again))
        return false;
    if (again.size != versions->firmware.size || memcmp(again.at, versions->firmware.at, again.size) != 0)
        return Fail(p, p->lineNumber, "expected the firmware version of the line before");
    return true;
}

bool ParseDriverVersion(Parser* p)
{
    return ParseVersionLine(p, "ADSL DRV: version - %s", &p->doc->versions.driver);
}

bool ParsePlatformVersion(Parser* p)
{
    return ParseVersionLine(p, "kelvorn version - QOR v%s", &p->doc->versions.platform);
}
