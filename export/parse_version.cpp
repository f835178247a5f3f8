// fwversion, driverversion and version.
#include "export/parser.h"

// fwversion prints the firmware text twice, the second time under the
// driver's label.
bool ParseVersions(Parser* p)
{
    Versions* versions = &p->doc->versions;
    versions->present = true;
    Capture texts[kMaxCaptures], again[kMaxCaptures];
    // This only looks at the line and leaves it in place, so Expect still reads it whole.
    if (NextLineStartsWith(p, "kelvorn")) {
        if (!Expect(p, "kelvorn version - QOR v%s", nullptr, texts))
            return false;
        versions->platform = texts[0].text;
    } else if (NextLineStartsWith(p, "ADSL DRV")) {
        if (!Expect(p, "ADSL DRV: version - %s", nullptr, texts))
            return false;
        versions->driver = texts[0].text;
    } else {
        // The blank after %s stays outside the capture: "ADSL FirmwareVersion : X " gives "X",
        // which can equal the second line's text, printed without that blank.
        if (!Expect(p, "ADSL FirmwareVersion : %s ", nullptr, texts) ||
            !Expect(p, "ADSL DRV: version : %s", nullptr, again))
            return false;
        versions->firmware = texts[0].text;
        // The repeated text is only compared, never stored as the driver's version.
        return SameText(again[0].text, texts[0].text) || FailRepeat(p);
    }
    return true;
}
