// fwversion, driverversion and version.
#include "export/read/parser.h"
#include "version/version_report.h"

// fwversion prints the firmware text twice, the second time under the
// driver's label. The texts are read without the precision kelvorn bounds
// them with.
bool ParseVersions(Parser* p)
{
    Versions* versions = &p->doc->versions;
    versions->present = true;
    Capture texts[kMaxCaptures];
    if (NextLineStartsWith(p, PLATFORM_VERSION_LABEL)) {
        if (!ExpectPrinted(p, PLATFORM_VERSION_LINE("%s"), nullptr, texts))
            return false;
        versions->platform = texts[0].text;
        return true;
    }
    if (NextLineStartsWith(p, DRIVER_VERSION_LABEL)) {
        if (!ExpectPrinted(p, DRIVER_VERSION_LINE("%s"), nullptr, texts))
            return false;
        versions->driver = texts[0].text;
        return true;
    }
    if (!ExpectPrinted(p, FIRMWARE_VERSION_LINE("%s") FIRMWARE_AGAIN_LINE("%s"), nullptr, texts))
        return false;
    versions->firmware = texts[0].text;
    if (!SameText(texts[1].text, texts[0].text))
        return FailRepeat(p);
    return true;
}
