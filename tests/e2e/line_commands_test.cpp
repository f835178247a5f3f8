// begin, end, connect and configure: the words they send to the driver, and
// when they open the device at all.
#include <gtest/gtest.h>

#include <cstdio>

#include "harness.h"

namespace {

// ENOENT is errno 2, the number that the message and the log line below carry.
const char kMissingDevice[] = "open fail ENOENT\n";
// Expected in the same field of the result as the reports, not in the one for errors.
const char kOpenFailed[] = "ERROR: failed to open /dev/adsl0, errno=2\n";
const char kOpenFailedLog[] = "open /dev/adsl0 errno=2";

// The log line of a request that carries a 32-bit word: BEGIN with 0x00110000 gives "BEGIN
// length=4 value=0x00110000 result=0". For a request made to fail, the caller passes the whole
// ending, such as "result=-1 errno=5".
std::string ImmediateLog(const char* request, uint32_t value, const char* result = "result=0")
{
    // The longest line built here is about 50 characters. snprintf would cut a longer one short,
    // and the comparison with the log would then fail.
    char line[96];
    snprintf(line, sizeof line, "%s length=4 value=0x%08x %s", request, value, result);
    return line;
}

TEST(Begin, SendsTheSettingsWord)
{
    // The upper half records which options were given: 0x00010000 is there without any, --up adds
    // 0x00100000, --modulation 0x00200000, --bitswap 0x00400000 and --sra 0x00800000. The lower
    // half holds the values: bitswap on is 0x20, sra on is 0x40, and the modulation letters add
    // theirs in any order. "a" gives 0x3F, which includes the bitswap bit, so options apply in the
    // order given: "a" then bitswap off leaves 0x1F, while bitswap off then "a" ends at 0x3F.
    // Words after --up and empty words change nothing.
    const struct {
        std::vector<std::string> options;
        uint32_t word;
    } cases[] = {
        {{}, 0x00010000},
        {{"--up"}, 0x00110000},
        {{"--up", "now", "please"}, 0x00110000},
        {{"--modulation", "a"}, 0x0021003F},
        {{"--modulation", "tdlp2em"}, 0x0021019F},
        {{"--modulation", "m2pletd"}, 0x0021019F},
        {{"--modulation", "em"}, 0x00210180},
        {{"--modulation", "a", "--bitswap", "off"}, 0x0061001F},
        {{"--bitswap", "off", "--modulation", "a"}, 0x0061003F},
        {{"--bitswap", "on", "--modulation", "t"}, 0x00610021},
        {{"--modulation", "dl", "--bitswap", "on", "--sra", "on"}, 0x00E1006A},
        {{"--up", "--modulation", "a", "--bitswap", "on", "--sra", "on"}, 0x00F1007F},
        {{"--sra", "off"}, 0x00810000},
        {{"", "--sra", "on", ""}, 0x00810040},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = Join({"begin"}, c.options);
        SCOPED_TRACE(Describe(args));
        ExpectRun(RunTool("", args), {"", "", 0, {kOpenLogLine, ImmediateLog("BEGIN", c.word)}});
    }
}

TEST(Begin, EachCommandBuildsItsOwnWord)
{
    // The second begin opens the device again and its word has no trace of the first: 0x00410000
    // is only the base and bitswap given as off.
    ExpectRun(RunTool("", {"begin", "--modulation", "a", "--sra", "on", "begin", "--bitswap", "off"}),
              {"", "", 0,
               {kOpenLogLine, ImmediateLog("BEGIN", 0x00A1007F), kOpenLogLine, ImmediateLog("BEGIN", 0x00410000)}});
}

// A rejected option ends begin before the device is opened: nothing is
// printed, nothing sent, and a missing device makes no difference.
TEST(Begin, RejectsBeforeOpening)
{
    // Repeated options, missing or surplus values, wrong case and unknown letters or words. The
    // last entry is valid up to its final word, which shows that nothing is sent until all options
    // have been read.
    const std::vector<std::string> rejected[] = {
        {"--up", "--up"},
        {"--modulation", "a", "--modulation", "a"},
        {"--bitswap", "on", "--bitswap", "on"},
        {"--sra", "off", "--sra", "off"},
        {"--modulation"},
        {"--modulation", "a", "d"},
        {"--modulation", "A"},
        {"--modulation", "t-"},
        {"--bitswap", "ON"},
        {"--bitswap"},
        {"--sra", "maybe"},
        {"--sra", "1"},
        {"--up", "--modulation", "a", "--bitswap", "on", "--sra", "no"},
    };
    for (const auto& options : rejected) {
        std::vector<std::string> args = Join({"begin"}, options);
        SCOPED_TRACE(Describe(args));
        // The empty log proves that the device was not opened. With the device missing, the status
        // must still be 104 and not the 1 of a failed open.
        ExpectRun(RunTool("", args), {"", "", 104, {}});
        ExpectRun(RunTool(kMissingDevice, args), {"", "", 104, {}});
    }
}

// Each case is one whole run of the tool: a scenario, the arguments, and the output, errors,
// status and device log expected from it.
class LineCommandTest : public testing::TestWithParam<RunCase> {};

TEST_P(LineCommandTest, Run)
{
    const RunCase& c = GetParam();
    ExpectRun(RunTool(c.scenario, c.args), c.expected);
}

const std::string kUp = ImmediateLog("CONNECT", 1);
const std::string kDown = ImmediateLog("CONNECT", 0);
// END passes a null pointer instead of a word, so its line has no length or value and cannot come
// from ImmediateLog.
const char kEndLog[] = "END null result=0";

// Several commands may share one run, and the first that fails ends it: "end end" on a missing
// device logs a single open. A failed open or request gives status 1, and a rejected option gives
// 104. Only the failed open prints a message. Unlike begin, connect opens the device before it
// looks at its options, so its rejections still log the open. configure neither opens the device
// nor checks its words, but a command name after them is still run.
INSTANTIATE_TEST_SUITE_P(
    BeginEndConnectConfigure, LineCommandTest,
    testing::Values(
        // A value that spells a command name ends begin's words, so
        // --modulation has no value and "help" never runs.
        RunCase{"BeginModulationCutByCommandName", "", {"begin", "--modulation", "help"}, {"", "", 104, {}}},
        RunCase{"BeginOpenFails", kMissingDevice, {"begin", "--sra", "on", "end"},
                 {kOpenFailed, "", 1, {kOpenFailedLog}}},
        RunCase{"BeginRequestFails", "fail BEGIN EIO\n", {"begin", "--up", "end"},
                 {"", "", 1, {kOpenLogLine, ImmediateLog("BEGIN", 0x00110000, "result=-1 errno=5")}}},

        RunCase{"EndSendsNull", "", {"end"}, {"", "", 0, {kOpenLogLine, kEndLog}}},
        RunCase{"EndIgnoresEmptyOption", "", {"end", ""}, {"", "", 0, {kOpenLogLine, kEndLog}}},
        RunCase{"EndThenBegin", "", {"end", "begin", "--up"},
                 {"", "", 0, {kOpenLogLine, kEndLog, kOpenLogLine, ImmediateLog("BEGIN", 0x00110000)}}},
        RunCase{"EndOpenFails", kMissingDevice, {"end", "end"}, {kOpenFailed, "", 1, {kOpenFailedLog}}},
        RunCase{"EndRequestFails", "fail END EBUSY\n", {"end", "end"},
                 {"", "", 1, {kOpenLogLine, "END null result=-1 errno=16"}}},

        RunCase{"ConnectUp", "", {"connect", "--up"}, {"", "", 0, {kOpenLogLine, kUp}}},
        RunCase{"ConnectDown", "", {"connect", "--down"}, {"", "", 0, {kOpenLogLine, kDown}}},
        // Only the first option counts; the rest are not checked at all.
        RunCase{"ConnectUpThenDown", "", {"connect", "--up", "--down"}, {"", "", 0, {kOpenLogLine, kUp}}},
        RunCase{"ConnectDownThenUp", "", {"connect", "--down", "--up"}, {"", "", 0, {kOpenLogLine, kDown}}},
        RunCase{"ConnectUpTwice", "", {"connect", "--up", "--up"}, {"", "", 0, {kOpenLogLine, kUp}}},
        RunCase{"ConnectLaterValuesIgnored", "", {"connect", "--down", "--up", "x", ""},
                 {"", "", 0, {kOpenLogLine, kDown}}},
        // Rejections come after the open and send nothing.
        RunCase{"ConnectNoOption", "", {"connect"}, {"", "", 104, {kOpenLogLine}}},
        RunCase{"ConnectEmptyOption", "", {"connect", "", "--up"}, {"", "", 104, {kOpenLogLine}}},
        RunCase{"ConnectUpWithValue", "", {"connect", "--up", "x", "end"}, {"", "", 104, {kOpenLogLine}}},
        RunCase{"ConnectDownWithValues", "", {"connect", "--down", "1", "2"}, {"", "", 104, {kOpenLogLine}}},
        // The open comes first, so a missing device shows before a bad value.
        RunCase{"ConnectBadValueDeviceMissing", kMissingDevice, {"connect", "--up", "x"},
                 {kOpenFailed, "", 1, {kOpenFailedLog}}},
        RunCase{"ConnectNoOptionDeviceMissing", kMissingDevice, {"connect"},
                 {kOpenFailed, "", 1, {kOpenFailedLog}}},
        RunCase{"ConnectRequestFails", "fail CONNECT EIO\n", {"connect", "--down", "end"},
                 {"", "", 1, {kOpenLogLine, ImmediateLog("CONNECT", 0, "result=-1 errno=5")}}},

        RunCase{"ConfigureAlone", kMissingDevice, {"configure"}, {"", "", 0, {}}},
        RunCase{"ConfigureTakesAnything", kMissingDevice,
                 {"configure", "--modulation", "A", "x", "--bitswap", "--sra", "on", "--sra", "on", ""},
                 {"", "", 0, {}}},
        RunCase{"ConfigureThenEnd", "", {"configure", "--modulation", "a", "end"},
                 {"", "", 0, {kOpenLogLine, kEndLog}}}),
    CaseName());

}  // namespace
