// The command front end: word classification, limits, chaining, the usage
// text and the exit statuses, seen from outside the process.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

const char kUsage[] =
    "Usage: kelvorn begin\n"
    "                 [--up]\n"
    "                 [--modulation {a|d|l|t|2|p|e|m}]\n"
    "                 [--bitswap {on|off}]\n"
    "                 [--sra {on|off}]\n"
    "       kelvorn end\n"
    "       kelvorn connect [--up] [--down]\n"
    "       kelvorn info [--state] [--show] [--stats]\n"
    "       kelvorn fwversion\n"
    "       kelvorn driverversion\n"
    "       kelvorn version\n"
    "       kelvorn delt [--start] [--status] [--show {actpsd|actatp|hlinscale|hlin|qln|snr|bits|gains}]\n"
    "       kelvorn help\n";

const char kBadCommand[] = "kelvorn: invalid command parameters.\n";
const char kIdleLine[] = "reply GET_STATE\ntext 0 16 IDLE\n";
const char kIdleState[] = "kelvorn: ADSL driver and PHY status\nStatus: Idle\n\n";

std::vector<std::string> Repeat(const std::string& word, int count)
{
    return std::vector<std::string>(count, word);
}

std::vector<std::string> Values(int count)
{
    std::vector<std::string> values;
    for (int i = 1; i <= count; ++i)
        values.push_back("v" + std::to_string(i));
    return values;
}

struct DispatchCase {
    const char* name;
    std::vector<std::string> args;
    Expected expected;
};

class DispatchTest : public testing::TestWithParam<DispatchCase> {};

TEST_P(DispatchTest, Run)
{
    const DispatchCase& c = GetParam();
    ExpectRun(RunTool(kIdleLine, c.args), c.expected);
}

const std::vector<std::string> kOneState = {kOpenLogLine, kStateRequest};

INSTANTIATE_TEST_SUITE_P(
    FrontEnd, DispatchTest,
    testing::Values(
        DispatchCase{"EmptyLinePrintsUsage", {}, {"", kUsage, 0, {}}},
        DispatchCase{"HelpPrintsUsage", {"help"}, {"", kUsage, 0, {}}},
        DispatchCase{"HelpTwice", {"help", "help"}, {"", std::string(kUsage) + kUsage, 0, {}}},
        DispatchCase{"HelpTakesNoValue", {"help", "me"}, {"Too many options\n", "", 105, {}}},
        DispatchCase{"CommandIsCaseSensitive", {"Help"}, {"", kBadCommand, 102, {}}},
        DispatchCase{"UnknownCommand", {"frobnicate", "--state"}, {"", kBadCommand, 102, {}}},
        DispatchCase{"EmptyFirstWord", {""}, {"", kBadCommand, 102, {}}},
        DispatchCase{"ValueBeforeOption", {"info", "foo"}, {"Too many options\n", "", 105, {}}},
        DispatchCase{"ValueForOptionlessCommand", {"version", "foo"}, {"Too many options\n", "", 105, {}}},
        DispatchCase{"EndTakesNoValue", {"end", "now"}, {"Too many options\n", "", 105, {}}},
        // configure takes begin's settings options, --up not among them, does
        // nothing with them and never opens the device.
        DispatchCase{"ConfigureTakesBitswap", {"configure", "--bitswap", "on"}, {"", "", 0, {}}},
        DispatchCase{"ConfigureTakesEachOption", {"configure", "--modulation", "a", "--bitswap", "off", "--sra", "on"},
                     {"", "", 0, {}}},
        DispatchCase{"ConfigureHasNoUp", {"configure", "--up"}, {"Too many options\n", "", 105, {}}},
        // "" is an option word of every command: info gets it as its first
        // record and rejects it after opening the device.
        DispatchCase{"EmptyWordIsAnOption", {"info", ""}, {"", "", 104, {kOpenLogLine}}},
        // ... and never a value: "--state" keeps no values and "" is a second,
        // ignored record.
        DispatchCase{"EmptyWordIsNoValue", {"info", "--state", ""}, {kIdleState, "", 0, kOneState}},
        // An option word of the command is never a value of the one before.
        DispatchCase{"OptionWordIsNoValue", {"info", "--state", "--show"}, {kIdleState, "", 0, kOneState}},
        DispatchCase{"ValuesGoToTheirOption", {"info", "--state", "x"}, {"", "", 104, {kOpenLogLine}}},
        DispatchCase{"TwentyFourOptions", Join({"info"}, Repeat("--state", 24)), {kIdleState, "", 0, kOneState}},
        DispatchCase{"TwentyFifthOption", Join({"info"}, Repeat("--state", 25)), {"Too many options.\n", "", 105, {}}},
        DispatchCase{"TwentyFourValues", Join({"info", "--state"}, Values(24)), {"", "", 104, {kOpenLogLine}}},
        DispatchCase{"TwentyFifthValue", Join({"info", "--state"}, Values(25)), {"Invalid option\n", "", 103, {}}},
        DispatchCase{"ChainedCommandsRunInOrder", {"info", "--state", "info", "--state"},
                     {std::string(kIdleState) + kIdleState, "", 0,
                      {kOpenLogLine, kStateRequest, kOpenLogLine, kStateRequest}}},
        // A value that spells a command name ends the command before it.
        DispatchCase{"CommandNameEndsCommand", {"info", "--state", "help"}, {kIdleState, kUsage, 0, kOneState}},
        DispatchCase{"NonZeroStatusStopsTheLine", {"info", "--relink", "help"}, {"", "", 104, {kOpenLogLine}}},
        DispatchCase{"LimitAfterEarlierCommandsRan", {"info", "--state", "info", "foo"},
                     {std::string(kIdleState) + "Too many options\n", "", 105, kOneState}},
        DispatchCase{"ValuesOfIgnoredOptionsAreCollected", {"help", "info", "--state", "--show", "x", "y", "help"},
                     {kIdleState, std::string(kUsage) + kUsage, 0, kOneState}}),
    [](const testing::TestParamInfo<DispatchCase>& info) { return std::string(info.param.name); });

TEST(DeviceOpen, FailureEndsTheLineWithStatusOne)
{
    struct {
        const char* errnoName;
        int errnoValue;
        std::vector<std::string> args;
    } cases[] = {
        {"ENOENT", 2, {"info", "--state", "help"}},
        {"EACCES", 13, {"info", "--stats"}},
        // The open comes before the option checks.
        {"ENOENT", 2, {"info", "--relink"}},
        {"ENOENT", 2, {"info"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errnoName);
        std::string message = "ERROR: failed to open /dev/adsl0, errno=" + std::to_string(c.errnoValue) + "\n";
        ToolRun run = RunTool(std::string("open fail ") + c.errnoName + "\n", c.args);
        ExpectRun(run, {message, "", 1, {"open /dev/adsl0 errno=" + std::to_string(c.errnoValue)}});
    }
}

TEST(DeviceOpen, MissingDeviceNodeWithoutSimulatedDriver)
{
    // The simulator passes everything through when it has no scenario; this
    // machine has no /dev/adsl0, so the C library's own error shows.
    RunOptions options;
    options.withScenario = false;
    ToolRun run = RunTool({"info", "--state"}, options);
    ExpectRun(run, {"ERROR: failed to open /dev/adsl0, errno=2\n", "", 1, {}});
}

// A driver that answers every command that opens the device.
const char kEveryAnswer[] =
    "reply GET_STATE\ntext 0 16 IDLE\n"
    "reply DELT_STATUS\ni8 0 1\n"
    "reply GET_VERSION\ntext 0 10 3.2.1\ntext 10 9 FW2.7.14\n"
    "reply GET_DRV_VERSION\ntext 0 9 1.06.3\n";

TEST(DeviceOpen, DescriptorZeroIsAnOpenDevice)
{
    // With standard input closed the device's stream gets descriptor 0, and
    // each command must use it like any other.
    const struct {
        std::vector<std::string> args;
        std::string out;
        std::string request;
    } cases[] = {
        {{"begin"}, "", "BEGIN length=4 value=0x00010000 result=0"},
        {{"end"}, "", "END null result=0"},
        {{"connect", "--up"}, "", "CONNECT length=4 value=0x00000001 result=0"},
        {{"info", "--state"}, kIdleState, kStateRequest},
        {{"delt", "--status"}, "DELT: Completed.\n", "DELT_STATUS length=1 buffer result=0"},
        {{"fwversion"}, "ADSL FirmwareVersion : FW2.7.14 \nADSL DRV: version : FW2.7.14\n",
         "GET_VERSION length=19 buffer result=0"},
        {{"driverversion"}, "ADSL DRV: version - 1.06.3\n", "GET_DRV_VERSION length=9 buffer result=0"},
        {{"version"}, "kelvorn version - QOR v3.2.1\n", "GET_VERSION length=19 buffer result=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        RunOptions options;
        options.scenario = kEveryAnswer;
        options.closeStdin = true;
        ExpectRun(RunTool(c.args, options), {c.out, "", 0, {kOpenLogLine, c.request}});
    }
}

TEST(WriteError, FullDiskIsReportedAndFailsTheRun)
{
    RunOptions options;
    options.scenario = kIdleLine;
    options.stdoutPath = "/dev/full";
    ToolRun run = RunTool({"info", "--state"}, options);
    ExpectRun(run, {"", "kelvorn: write error: No space left on device\n", 1, kOneState});
}

TEST(WriteError, NonZeroStatusIsKept)
{
    RunOptions options;
    options.scenario = kIdleLine;
    options.stdoutPath = "/dev/full";
    ToolRun run = RunTool({"info", "--state", "info", "--relink"}, options);
    ExpectRun(run, {"", "kelvorn: write error: No space left on device\n", 104,
                    {kOpenLogLine, kStateRequest, kOpenLogLine}});
}

TEST(WriteError, LineWrittenToAHungUpTerminal)
{
    // Output to a terminal goes out line by line, so the write that fails is
    // one of the report's own and the flush at the end has nothing left to
    // write: only the stream's error indicator still tells.
    const struct {
        std::vector<std::string> args;
        Expected expected;
    } cases[] = {
        {{"version"},
         {"", "kelvorn: write error: Input/output error\n", 1, {kOpenLogLine, "GET_VERSION length=19 buffer result=0"}}},
        {{"info", "--state", "info", "--relink"},
         {"", "kelvorn: write error: Input/output error\n", 104, {kOpenLogLine, kStateRequest, kOpenLogLine}}},
        // The usage text goes to standard error; nothing is written to the terminal.
        {{"help"}, {"", kUsage, 0, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " (" + std::to_string(c.args.size()) + " words)");
        RunOptions options;
        options.scenario = kEveryAnswer;
        options.stdoutOnHungUpTerminal = true;
        ExpectRun(RunTool(c.args, options), c.expected);
    }
}

TEST(WriteError, NothingWrittenIsNoError)
{
    RunOptions options;
    options.stdoutPath = "/dev/full";
    ToolRun run = RunTool({"help"}, options);
    ExpectRun(run, {"", kUsage, 0, {}});
}

}  // namespace
