// delt's option checks, starting a test, the test state, and which data sets
// --show selects.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

// Runs the delt command against small driver scenarios and compares what it prints, its exit
// status and the log of device opens and requests. The log is what proves that a refused option
// sent nothing to the driver and that a chained command opened the device again. A table covers
// options and chains; two further tests cover the state byte and a device that does not open. The
// constants here are whole expected texts and log lines, shared between the cases.
const char kStart[] = "DELT_START null result=0";
const char kStatus[] = "DELT_STATUS length=1 buffer result=0";
// The blank after the newline is part of the expected text, which ends without a further newline.
const char kNotStarted[] = "ERROR!You must starting DELT test first.\n ";
const char kAmbiguous[] = "Ambiguous command!see cmd help\n\n";

// Every data set with a record the driver leaves all zero: the counts are 0,
// so the per-tone lines hold no values.
const char kZeroDump[] =
    "ACTPSDds=0,ACTPSDus=0,ACTATPds=0,ACTATPus=0,HLINSCds=0\n"
    "HLINpsds=\n"
    "QLNpsds=\n"
    "SNRpsds=\n"
    "BITSpsds=\n"
    "GAINSpsds=\n";
// The order counts. The first three requests supply the single line of totals in kZeroDump, and
// each of the other five supplies one per-tone line. Since the log is compared too, a data set
// that is no longer requested fails even if its empty line is still printed.
const std::vector<std::string> kZeroDumpRequests = {
    kOpenLogLine,
    "GET_ACTPSD length=8 buffer result=0",
    "GET_ACTATP length=8 buffer result=0",
    "GET_HLINSC length=4 buffer result=0",
    "GET_HLIN length=4104 buffer result=0",
    "GET_QLN length=2052 buffer result=0",
    "GET_SNR length=2052 buffer result=0",
    "GET_BITS length=514 buffer result=0",
    "GET_GAINS length=1026 buffer result=0",
};

// The state byte reads 1, a completed test. Cases that must be refused use it as well, so their
// status 104 comes from the options and not from the driver's answer.
const char kCompleted[] = "reply DELT_STATUS\ni8 0 1\n";

class DeltCommandTest : public testing::TestWithParam<RunCase> {};

TEST_P(DeltCommandTest, Run)
{
    const RunCase& c = GetParam();
    ExpectRun(RunTool(c.scenario, c.args), c.expected);
}

// Status 104 goes with a refused command line, and the log then ends at the open. Status 1 goes
// with a request that failed, which is logged with its errno: EIO as 5, EBUSY as 16. In
// StatusThenStart the "x" would be refused after a leading --start, but nothing behind the first
// option is examined. ChainedCommands shows two open lines, one for each delt.
INSTANTIATE_TEST_SUITE_P(
    Options, DeltCommandTest,
    testing::Values(
        // The device is opened before any option is looked at.
        RunCase{"NoOption", kCompleted, {"delt"}, {"", "", 104, {kOpenLogLine}}},
        RunCase{"EmptyOption", kCompleted, {"delt", ""}, {"", "", 104, {kOpenLogLine}}},
        RunCase{"StartTakesNoValue", kCompleted, {"delt", "--start", "now"}, {"", "", 104, {kOpenLogLine}}},
        RunCase{"StatusTakesNoValue", kCompleted, {"delt", "--status", "now"}, {"", "", 104, {kOpenLogLine}}},
        RunCase{"Start", kCompleted, {"delt", "--start"}, {"", "", 0, {kOpenLogLine, kStart}}},
        RunCase{"StartFails", "fail DELT_START EIO\n", {"delt", "--start"},
                 {"start adsl delt fail.\n", "", 1, {kOpenLogLine, "DELT_START null result=-1 errno=5"}}},
        RunCase{"StatusFails", "fail DELT_STATUS EBUSY\n", {"delt", "--status"},
                 {"", "", 1, {kOpenLogLine, "DELT_STATUS length=1 buffer result=-1 errno=16"}}},
        // Only the first option counts.
        RunCase{"StartThenStatus", kCompleted, {"delt", "--start", "--status"}, {"", "", 0, {kOpenLogLine, kStart}}},
        RunCase{"StatusThenStart", kCompleted, {"delt", "--status", "--start", "x"},
                 {"DELT: Completed.\n", "", 0, {kOpenLogLine, kStatus}}},
        RunCase{"ShowThenStart", "", {"delt", "--show", "--start"}, {kZeroDump, "", 0, kZeroDumpRequests}},
        // The empty word is an option of its own, so --show has no value.
        RunCase{"ShowThenEmptyWord", "", {"delt", "--show", ""}, {kZeroDump, "", 0, kZeroDumpRequests}},
        RunCase{"ShowTwoNames", "", {"delt", "--show", "qln", "snr"}, {kAmbiguous, "", 104, {kOpenLogLine}}},
        RunCase{"ShowSameNameTwice", "", {"delt", "--show", "gains", "gains"}, {kAmbiguous, "", 104, {kOpenLogLine}}},
        RunCase{"ShowIsCaseSensitive", "", {"delt", "--show", "QLN"}, {kAmbiguous, "", 104, {kOpenLogLine}}},
        RunCase{"ShowPrefixOfAName", "", {"delt", "--show", "hlinsc"}, {kAmbiguous, "", 104, {kOpenLogLine}}},
        RunCase{"ShowUnknownName", "", {"delt", "--show", "psd"}, {kAmbiguous, "", 104, {kOpenLogLine}}},
        // Each delt on the line opens the device anew; a failure ends the line.
        RunCase{"ChainedCommands", kCompleted, {"delt", "--start", "delt", "--status"},
                 {"DELT: Completed.\n", "", 0, {kOpenLogLine, kStart, kOpenLogLine, kStatus}}},
        RunCase{"FailureEndsTheLine", "fail DELT_START EIO\n", {"delt", "--start", "delt", "--status"},
                 {"start adsl delt fail.\n", "", 1, {kOpenLogLine, "DELT_START null result=-1 errno=5"}}},
        RunCase{"AmbiguityEndsTheLine", kCompleted, {"delt", "--show", "a", "b", "delt", "--status"},
                 {kAmbiguous, "", 104, {kOpenLogLine}}}),
    CaseName());

TEST(DeltStatus, StateByteToText)
{
    // The byte is read as a state, not as a flag: 0 is running, 1 is completed, and any other
    // value tried here, including both ends of the signed range, gives the not-started text. "u8 0
    // 255" stores the same bits as a signed -1.
    const struct {
        const char* reply;  // field lines for DELT_STATUS
        const char* text;
    } cases[] = {
        {"i8 0 0", "DELT: Running.\n"},
        {"i8 0 1", "DELT: Completed.\n"},
        {"i8 0 2", kNotStarted},
        {"u8 0 255", kNotStarted},
        {"i8 0 127", kNotStarted},
        {"i8 0 -128", kNotStarted},
        // The byte is cleared before the request.
        {"", "DELT: Running.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // The exit status is 0 for each state, also when no test was started: the request itself
        // succeeded, and only the text tells the states apart.
        ExpectRun(RunTool(std::string("reply DELT_STATUS\n") + c.reply + "\n", {"delt", "--status"}),
                  {c.text, "", 0, {kOpenLogLine, kStatus}});
    }
}

TEST(DeltDeviceOpen, FailureComesBeforeTheOptions)
{
    // With a device that opens, the first, third and fourth of these lines would end with status
    // 104. Here each gives the open error and status 1, which shows that the open comes first. The
    // last line chains two commands, yet one open is logged, because the first failure ends the
    // line.
    const std::vector<std::string> lines[] = {
        {"delt"},
        {"delt", "--start"},
        {"delt", "--status", "now"},
        {"delt", "--show", "qln", "snr"},
        {"delt", "--show", "delt", "--start"},
    };
    for (const auto& args : lines) {
        // A bare "delt" has no second word to name the case by.
        SCOPED_TRACE(args.size() > 1 ? args[1] : "no option");
        ExpectRun(RunTool("open fail ENOENT\n", args),
                  {"ERROR: failed to open /dev/adsl0, errno=2\n", "", 1, {"open /dev/adsl0 errno=2"}});
    }
}

}  // namespace
