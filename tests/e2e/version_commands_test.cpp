// fwversion, driverversion and version: their lines for normal, empty and
// field-filling texts, and their failure messages.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

// Runs the version commands against scripted driver replies and compares the output, the exit
// status and the log of driver calls. The scripts below vary how the text fields are filled, and
// the case tables pair them with command lines and expected results. One parameterised test body
// serves both tables, and a last test does the same with a stored scenario file. The log lines
// carry the record sizes, so a changed record layout shows up here even when the printed text is
// still right.
const char kVersionLog[] = "GET_VERSION length=19 buffer result=0";
const char kDriverVersionLog[] = "GET_DRV_VERSION length=9 buffer result=0";

// In a text line the first number is the offset and the second the field width. The platform text
// has bytes 0 to 9 and the firmware text bytes 10 to 18, together the 19 bytes of GET_VERSION. The
// driver text is a record of its own with 9 bytes.
const char kNormal[] =
    "reply GET_VERSION\n"
    "text 0 10 3.2.1\n"
    "text 10 9 FW2.7.14\n"
    "reply GET_DRV_VERSION\n"
    "text 0 9 1.06.3\n";

// Every text an explicit empty string.
const char kEmpty[] =
    "reply GET_VERSION\n"
    "text 0 10\n"
    "text 10 9\n"
    "reply GET_DRV_VERSION\n"
    "text 0 9\n";

// Each text fills its field with no NUL; the platform text runs straight
// into the firmware text.
const char kFull[] =
    "reply GET_VERSION\n"
    "text 0 10 PLATFORM10\n"
    "text 10 9 FIRMWARE9\n"
    "reply GET_DRV_VERSION\n"
    "text 0 9 DRIVER-V9\n";

// The longest texts that still end with a NUL.
const char kLongest[] =
    "reply GET_VERSION\n"
    "text 0 10 123456789\n"
    "text 10 9 ABCDEFGH\n"
    "reply GET_DRV_VERSION\n"
    "text 0 9 87654321\n";

// Text after a NUL is not part of the text.
const char kAfterNul[] =
    "reply GET_VERSION\n"
    "hex 0 31 2e 30 00 6a 75 6e 6b 21 21\n"
    "hex 10 46 57 00 78 78 78 78 78 78\n"
    "reply GET_DRV_VERSION\n"
    "hex 0 32 00 79 79 79 79 79 79 79\n";

// The driver answers yes and writes nothing: the tool's own cleared buffers
// are what it prints.
const char kUnwritten[] = "reply GET_VERSION\nreply GET_DRV_VERSION\n";

// Needs no members, since each case brings its own script, arguments and expected result.
class VersionCommandTest : public testing::TestWithParam<RunCase> {};

TEST_P(VersionCommandTest, Run)
{
    const RunCase& c = GetParam();
    // The order of the log counts as well as the text, so a command that asks for the wrong record
    // fails even if its output looks right.
    ExpectRun(RunTool(c.scenario, c.args), c.expected);
}

// fwversion and version share this log: both fetch the same record and print different fields of
// it.
const std::vector<std::string> kVersionRequest = {kOpenLogLine, kVersionLog};
const std::vector<std::string> kDriverVersionRequest = {kOpenLogLine, kDriverVersionLog};
// Errno 2 is ENOENT, the error the failing scripts ask for.
const char kOpenFailed[] = "ERROR: failed to open /dev/adsl0, errno=2\n";
// Takes the place of the normal opening line. No request follows it, because there is no open
// device to send one to.
const std::vector<std::string> kOpenFailedLog = {"open /dev/adsl0 errno=2"};

// fwversion prints the firmware text twice, with a blank before the first line end only. The
// full-field cases show that printing has to be bounded by the field width: reading on to a NUL
// would turn PLATFORM10 into PLATFORM10FIRMWARE9. The longest cases sit one character below that
// limit, 9 for the platform and 8 for the others. An empty argument after version changes nothing.
// With three commands in a row the log holds three openings, so a command does not reuse the
// device or the record of the one before.
INSTANTIATE_TEST_SUITE_P(
    Texts, VersionCommandTest,
    testing::Values(
        RunCase{"FirmwareNormal", kNormal, {"fwversion"},
                    {"ADSL FirmwareVersion : FW2.7.14 \nADSL DRV: version : FW2.7.14\n", "", 0, kVersionRequest}},
        RunCase{"PlatformNormal", kNormal, {"version"}, {"kelvorn version - QOR v3.2.1\n", "", 0, kVersionRequest}},
        RunCase{"DriverNormal", kNormal, {"driverversion"},
                    {"ADSL DRV: version - 1.06.3\n", "", 0, kDriverVersionRequest}},
        RunCase{"EmptyOptionIgnored", kNormal, {"version", ""},
                    {"kelvorn version - QOR v3.2.1\n", "", 0, kVersionRequest}},
        // Each command sends its own request, also for the same record.
        RunCase{"AllThreeInARow", kNormal, {"fwversion", "version", "driverversion"},
                    {"ADSL FirmwareVersion : FW2.7.14 \nADSL DRV: version : FW2.7.14\n"
                     "kelvorn version - QOR v3.2.1\n"
                     "ADSL DRV: version - 1.06.3\n",
                     "", 0,
                     {kOpenLogLine, kVersionLog, kOpenLogLine, kVersionLog, kOpenLogLine, kDriverVersionLog}}},

        RunCase{"FirmwareEmpty", kEmpty, {"fwversion"},
                    {"ADSL FirmwareVersion :  \nADSL DRV: version : \n", "", 0, kVersionRequest}},
        RunCase{"PlatformEmpty", kEmpty, {"version"}, {"kelvorn version - QOR v\n", "", 0, kVersionRequest}},
        RunCase{"DriverEmpty", kEmpty, {"driverversion"}, {"ADSL DRV: version - \n", "", 0, kDriverVersionRequest}},

        RunCase{"FirmwareFillsField", kFull, {"fwversion"},
                    {"ADSL FirmwareVersion : FIRMWARE9 \nADSL DRV: version : FIRMWARE9\n", "", 0, kVersionRequest}},
        RunCase{"PlatformFillsField", kFull, {"version"},
                    {"kelvorn version - QOR vPLATFORM10\n", "", 0, kVersionRequest}},
        RunCase{"DriverFillsField", kFull, {"driverversion"},
                    {"ADSL DRV: version - DRIVER-V9\n", "", 0, kDriverVersionRequest}},

        RunCase{"FirmwareLongest", kLongest, {"fwversion"},
                    {"ADSL FirmwareVersion : ABCDEFGH \nADSL DRV: version : ABCDEFGH\n", "", 0, kVersionRequest}},
        RunCase{"PlatformLongest", kLongest, {"version"},
                    {"kelvorn version - QOR v123456789\n", "", 0, kVersionRequest}},
        RunCase{"DriverLongest", kLongest, {"driverversion"},
                    {"ADSL DRV: version - 87654321\n", "", 0, kDriverVersionRequest}},

        RunCase{"FirmwareStopsAtNul", kAfterNul, {"fwversion"},
                    {"ADSL FirmwareVersion : FW \nADSL DRV: version : FW\n", "", 0, kVersionRequest}},
        RunCase{"PlatformStopsAtNul", kAfterNul, {"version"},
                    {"kelvorn version - QOR v1.0\n", "", 0, kVersionRequest}},
        RunCase{"DriverStopsAtNul", kAfterNul, {"driverversion"},
                    {"ADSL DRV: version - 2\n", "", 0, kDriverVersionRequest}},

        RunCase{"FirmwareUnwritten", kUnwritten, {"fwversion"},
                    {"ADSL FirmwareVersion :  \nADSL DRV: version : \n", "", 0, kVersionRequest}},
        RunCase{"PlatformUnwritten", kUnwritten, {"version"},
                    {"kelvorn version - QOR v\n", "", 0, kVersionRequest}},
        RunCase{"DriverUnwritten", kUnwritten, {"driverversion"},
                    {"ADSL DRV: version - \n", "", 0, kDriverVersionRequest}}),
    CaseName());

// Most cases name a second command whose request must be absent from the log, which proves that
// the run stopped. The failure messages are expected in the same text as normal output, and the
// exit status is 1 for a failed open and a failed request alike. FailureAfterOutput appends a fail
// line to a script that already has a reply for that request, so it relies on the fail line
// winning. The conversion to std::string is needed there because two character arrays cannot be
// added.
INSTANTIATE_TEST_SUITE_P(
    Failures, VersionCommandTest,
    testing::Values(
        // A failure ends the line: the command after it does not run.
        RunCase{"FirmwareRequestFails", "fail GET_VERSION EIO\n", {"fwversion", "driverversion"},
                    {"Get fwversion failed\n", "", 1, {kOpenLogLine, "GET_VERSION length=19 buffer result=-1 errno=5"}}},
        RunCase{"PlatformRequestFails", "fail GET_VERSION EIO\n", {"version", "driverversion"},
                    {"Get version failed\n", "", 1, {kOpenLogLine, "GET_VERSION length=19 buffer result=-1 errno=5"}}},
        RunCase{"DriverRequestFails", "fail GET_DRV_VERSION ENODEV\n", {"driverversion", "version"},
                    {"Get driverversion failed\n", "", 1,
                     {kOpenLogLine, "GET_DRV_VERSION length=9 buffer result=-1 errno=19"}}},
        // What was printed before the failure stays printed.
        RunCase{"FailureAfterOutput", std::string(kNormal) + "fail GET_DRV_VERSION EIO\n", {"version", "driverversion"},
                    {"kelvorn version - QOR v3.2.1\nGet driverversion failed\n", "", 1,
                     {kOpenLogLine, kVersionLog, kOpenLogLine, "GET_DRV_VERSION length=9 buffer result=-1 errno=5"}}},
        RunCase{"FirmwareOpenFails", "open fail ENOENT\n", {"fwversion", "version"},
                    {kOpenFailed, "", 1, kOpenFailedLog}},
        RunCase{"PlatformOpenFails", "open fail ENOENT\n", {"version", "fwversion"},
                    {kOpenFailed, "", 1, kOpenFailedLog}},
        RunCase{"DriverOpenFails", "open fail ENOENT\n", {"driverversion", "version"},
                    {kOpenFailed, "", 1, kOpenFailedLog}}),
    CaseName());

// The ready scenario with a router's version texts.
TEST(VersionScenario, PrintsItsTexts)
{
    std::string scenario = ReadFile(ScenarioDir() + "/versions.scenario");
    // Stops here if no script was read, so that a problem with the file is not taken for wrong
    // output.
    ASSERT_FALSE(scenario.empty());
    // Runs all three commands in one call, so the expected text is their outputs joined in command
    // order, and the device is opened before each request.
    ExpectRun(RunTool(scenario, {"version", "fwversion", "driverversion"}),
              {"kelvorn version - QOR v4.12.3\n"
               "ADSL FirmwareVersion : D7.2.113 \nADSL DRV: version : D7.2.113\n"
               "ADSL DRV: version - 2.8.0\n",
               "", 0,
               {kOpenLogLine, kVersionLog, kOpenLogLine, kVersionLog, kOpenLogLine, kDriverVersionLog}});
}

}  // namespace
