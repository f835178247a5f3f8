// The input as a sequence of kelvorn's reports, in the order printed, told
// apart by their first lines.
#include <cstring>

#include "export/parser.h"

static const struct {
    const char* start;
    bool (*parse)(Parser* p);
} kReports[] = {
    {"kelvorn: ADSL driver and PHY status", ParseInfoReport},
    {"DELT: ", ParseDeltStatus},
    {"ERROR!You must starting DELT test first.", ParseDeltStatus},
    {"ADSL FirmwareVersion : ", ParseVersions},
    {"ADSL DRV: version - ", ParseVersions},
    {"kelvorn version - QOR v", ParseVersions},
};

// What kelvorn prints when a command failed; its figures are incomplete.
static const char kFailures[] =
    "start adsl delt fail.\0Get \0Ambiguous command!\0Too many options\0Invalid option\0ERROR: failed to open \0";

bool ParseNextReport(Parser* p)
{
    for (const auto& report : kReports) {
        if (NextLineStartsWith(p, report.start))
            return report.parse(p);
    }
    for (const char* failure = kFailures; *failure != '\0'; failure = ChoiceAt(failure, 1)) {
        if (NextLineStartsWith(p, failure))
            return Fail(p, p->lineNumber + 1, "kelvorn reported a failure (\"%s...\")", failure);
    }
    return ParseDeltDump(p);
}
