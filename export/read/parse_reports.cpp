// The input as a sequence of kelvorn's reports, in the order printed, told
// apart by their first lines.
#include <cstring>

#include "export/read/parser.h"
#include "cmd/failure_texts.h"
#include "delt/delt_dumps.h"
#include "version/version_report.h"

static const struct {
    const char* start;
    bool (*parse)(Parser* p);
} kReports[] = {
    {STATE_SUMMARY_TITLE, ParseInfoReport},
    {DELT_STATE_PREFIX, ParseDeltStatus},
    {DELT_NOT_STARTED, ParseDeltStatus},
    {FIRMWARE_VERSION_LABEL, ParseVersions},
    {DRIVER_VERSION_LABEL, ParseVersions},
    {PLATFORM_VERSION_LABEL, ParseVersions},
};

// What kelvorn prints when a command failed; its figures are incomplete.
// The dispatcher's "Too many options." begins with its "Too many options".
static const char kFailures[] = DELT_START_FAILED "\0" VERSION_FAILED_PREFIX "\0" DELT_NO_DATA_SET_START
    "\0" DISPATCH_VALUE_FIRST "\0" DISPATCH_TOO_MANY_VALUES "\0" OPEN_FAILED_PREFIX "\0";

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
