// fwversion, driverversion and version.
#include "export/parser.h"

static bool ParseVersionLine(Parser* p, const char* format, TextSpan* text)
{
    Capture captures[kMaxCaptures];
    if (!Expect(p, format, nullptr, captures))
        return false;
    p->doc->versions.present = true;
    *text = captures[0].text;
    return true;
}

// fwversion prints the firmware text twice, the second time under the
// driver's label.
bool ParseFirmwareVersion(Parser* p)
{
    TextSpan again;
    TextSpan* firmware = &p->doc->versions.firmware;
    if (!ParseVersionLine(p, "ADSL FirmwareVersion : %s ", firmware) ||
        !ParseVersionLine(p, "ADSL DRV: version : %s", &again))
        return false;
    return SameText(again, *firmware) || FailRepeat(p);
}

bool ParseDriverVersion(Parser* p)
{
    return ParseVersionLine(p, "ADSL DRV: version - %s", &p->doc->versions.driver);
}

bool ParsePlatformVersion(Parser* p)
{
    return ParseVersionLine(p, "kelvorn version - QOR v%s", &p->doc->versions.platform);
}
