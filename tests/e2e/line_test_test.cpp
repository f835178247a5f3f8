// kelvorn-export --line-test: the showtime figures, the start of the test,
// its state once a second until it completes and its data sets, read as one
// document; a test that does not complete, a kelvorn that fails at any step
// and a signal all write nothing. The simulator's line test completes after
// the number of status requests its scenario names, and the simulator keeps
// kelvorn-export's clock, so that the waits take no time.
#include <signal.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

const char kUsageLine[] =
    "Usage: kelvorn-export [--format json|prometheus|svg|html] [--output FILE] [-- KELVORN-WORDS...]\n";
const char kStatusRequest[] = "DELT_STATUS length=1 buffer result=0";

std::string LineTestScenario(int runningReads)
{
    return ReadFile(ScenarioDir() + "/line-test.scenario") + "delt completes-after " + std::to_string(runningReads) +
           " line-test.count\n";
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

long CountOf(const std::vector<std::string>& lines, const std::string& line)
{
    return std::count(lines.begin(), lines.end(), line);
}

// A run of the whole test on the simulated clock, started at `ticks`.
RunOptions OnTheClock(const std::string& ticks = "0")
{
    RunOptions options;
    options.clockTicks = ticks;
    return options;
}

// The requests of a whole test whose state was asked `statusReads` times.
std::vector<std::string> LineTestRequests(int statusReads)
{
    std::vector<std::string> requests = {kOpenLogLine, kStateRequest, kLineInfoRequest, kErrHistoryRequest,
                                         kOpenLogLine, "DELT_START null result=0"};
    for (int i = 0; i < statusReads; ++i) {
        requests.push_back(kOpenLogLine);
        requests.push_back(kStatusRequest);
    }
    // The record sizes of the data sets.
    const char* const dumps[] = {"GET_ACTPSD length=8", "GET_ACTATP length=8", "GET_HLINSC length=4",
                                 "GET_HLIN length=4104", "GET_QLN length=2052", "GET_SNR length=2052",
                                 "GET_BITS length=514", "GET_GAINS length=1026"};
    requests.push_back(kOpenLogLine);
    for (const char* dump : dumps)
        requests.push_back(std::string(dump) + " buffer result=0");
    return requests;
}

// The simulator's test reads running for the scenario's number of status
// requests after a start, completed after them, and running again after the
// next start; the count holds from one run of kelvorn to the next.
TEST(LineTest, SimulatedTestCompletesAfterItsStatusRequests)
{
    RunOptions options;
    options.scenario = "delt completes-after 1 count\n";
    ToolRun run = RunTool({"delt", "--status", "delt", "--status", "delt", "--start", "delt", "--status"}, options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "DELT: Running.\nDELT: Completed.\nDELT: Running.\n");
    // A state file shared by runs: the model of the exported figures knows
    // only a run's own.
    options.scenario = "delt completes-after 2 " + NewTempFolder("line-test-count") + "/count\n";
    options.readBack = false;
    const char* const states[] = {"DELT: Running.\n", "DELT: Running.\n", "DELT: Completed.\n", "DELT: Completed.\n"};
    for (const char* state : states)
        EXPECT_EQ(RunTool({"delt", "--status"}, options).out, state);
    EXPECT_EQ(RunTool({"delt", "--start", "delt", "--status"}, options).out, "DELT: Running.\n");
}

// The scenario is one loop (sim/README.md): its showtime figures follow
// from its line test's data by the loop model's rules. The bits carry
// 4 kbit/s each; the attainable net rate, at which the rate-adaptive line
// runs, is that less the 16 check bytes of each 255-byte codeword; and the
// attenuation a modem reports
// is |H|^2 averaged over the downstream tones (here from Hlog, whose
// measurement jitter the slack allows).
void ExpectOneLine(const nlohmann::json& doc)
{
    const int kKbpsPerBit = 4;
    const int kCodewordBytes = 255;
    const int kCheckBytes = 16;
    const int kFirstDownstreamTone = 33;
    const double kAttenuationSlackDb = 0.5;
    long bits = 0;
    for (const nlohmann::json& tone : doc["delt"]["bits"])
        bits += tone.get<long>();
    EXPECT_EQ(doc["delt"]["diagnosis"]["bits"]["bits_rate_kbps"], kKbpsPerBit * bits);
    long rate = kKbpsPerBit * bits * (kCodewordBytes - kCheckBytes) / kCodewordBytes;
    EXPECT_EQ(doc["line"]["max_rate_kbps"]["down"], rate);
    EXPECT_EQ(doc["line"]["rate_kbps"]["down"], rate);
    EXPECT_EQ(doc["state"]["rate_kbps"]["down"], rate);
    double power = 0;
    int tones = 0;
    const nlohmann::json& hlog = doc["delt"]["hlog_db"];
    for (size_t k = kFirstDownstreamTone; k < hlog.size(); ++k) {
        power += std::pow(10.0, hlog[k].get<double>() / 10);
        ++tones;
    }
    ASSERT_GT(tones, 0);
    EXPECT_NEAR(doc["line"]["attenuation_db"]["down"].get<double>(), -10 * std::log10(power / tones),
                kAttenuationSlackDb);
}

// The whole test against the simulator: one document of the figures
// before the test, its completed state and its data sets, and the state
// asked once more than the test read running; also when the clock's count
// wraps during the wait.
TEST(LineTest, CompletesAfterTheStatusRequests)
{
    const struct {
        int runningReads;
        std::string clock;
    } cases[] = {{0, "0"}, {2, "0"}, {2, TickBeforeTheWrap()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.runningReads) + " from tick " + c.clock);
        ToolRun run = RunExportOfKelvorn(LineTestScenario(c.runningReads), {"--line-test", "--wait", "30"},
                                         OnTheClock(c.clock));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "") << "no progress where standard error is no terminal";
        EXPECT_EQ(run.requests, LineTestRequests(c.runningReads + 1));
        nlohmann::json doc = nlohmann::json::parse(run.out, nullptr, false);
        ASSERT_TRUE(doc.is_object()) << run.out;
        EXPECT_EQ(doc["state"]["status"], "showtime");
        ExpectOneLine(doc);
        EXPECT_EQ(doc["history"]["intervals"].size(), 96u);
        EXPECT_EQ(doc["delt_status"], "completed");
        EXPECT_EQ(doc["delt"]["snr_db"].size(), 512u);
        EXPECT_TRUE(doc["delt"]["diagnosis"].is_object());
    }
}

// The page of the whole test, written whole to --output.
TEST(LineTest, WritesTheChosenFormatToTheOutput)
{
    std::string folder = NewTempFolder("line-test-output");
    std::string path = folder + "/report.html";
    RunOptions options = OnTheClock();
    options.environment = {"SOURCE_DATE_EPOCH=1766300000"};
    ToolRun run = RunExportOfKelvorn(LineTestScenario(1), {"--format", "html", "--output", path, "--line-test"},
                                     options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    std::string page = ReadFile(path);
    for (const char* id : {"findings", "state", "line", "history", "delt"})
        EXPECT_NE(page.find(std::string("<section id=\"") + id + "\">"), std::string::npos) << id;
    EXPECT_NE(page.find("<p>Test state: completed.</p>"), std::string::npos);
}

// What makes the test fail writes nothing, says why and ends with status 4:
// a kelvorn that fails at any step (what it printed goes to standard error
// first), a test that does not start, one that does not complete in time
// (asked at once and after each second of the wait, 120 s without --wait).
TEST(LineTest, FailuresWriteNothing)
{
    const std::string slow = LineTestScenario(1000);
    const struct {
        const char* name;
        std::string scenario;
        std::vector<std::string> wait;
        // The step of kelvorn that fails, whose output comes first; none
        // where kelvorn did not fail.
        std::vector<std::string> failingStep;
        std::string err;
        int statusReads;
        // Too many runs of kelvorn for an emulator.
        bool onlyNatively;
        // Where the simulated clock starts.
        std::string clock = "0";
    } cases[] = {
        {"device missing", "open fail ENOENT\n", {}, {"info", "--stats"},
         "kelvorn-export: kelvorn info --stats: kelvorn ended with status 1\n", 0, false},
        {"history request failed", LineTestScenario(0) + "fail GET_ERR_HISTORY EIO\n", {}, {"info", "--stats"},
         "kelvorn-export: kelvorn info --stats: kelvorn ended with status 1\n", 0, false},
        {"start refused", LineTestScenario(0) + "fail DELT_START EIO\n", {}, {"delt", "--start"},
         "kelvorn-export: kelvorn delt --start: kelvorn ended with status 1\n", 0, false},
        {"state request failed", LineTestScenario(0) + "fail DELT_STATUS EIO\n", {}, {"delt", "--status"},
         "kelvorn-export: kelvorn delt --status: kelvorn ended with status 1\n", 0, false},
        {"data set failed", LineTestScenario(0) + "fail GET_BITS EIO\n", {}, {"delt", "--show"},
         "kelvorn-export: kelvorn delt --show: kelvorn ended with status 1\n", 1, false},
        {"not started", ReadFile(ScenarioDir() + "/delt-not-started.scenario"), {}, {},
         "kelvorn-export: kelvorn delt --status: the line test did not start; nothing written\n", 1, false},
        {"not completed in time", slow, {"--wait", "1"}, {},
         "kelvorn-export: the line test did not complete within 1 s; nothing written\n", 2, false},
        {"not completed in time, the clock's count wrapping", slow, {"--wait", "1"}, {},
         "kelvorn-export: the line test did not complete within 1 s; nothing written\n", 2, false,
         TickBeforeTheWrap()},
        {"no wait", slow, {"--wait=0"}, {},
         "kelvorn-export: the line test did not complete within 0 s; nothing written\n", 1, false},
        {"the wait's default", slow, {}, {},
         "kelvorn-export: the line test did not complete within 120 s; nothing written\n", 121, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.onlyNatively && TargetIsEmulated())
            continue;
        std::string err = c.err;
        if (!c.failingStep.empty()) {
            ToolRun direct = RunTool(c.scenario, c.failingStep);
            ASSERT_EQ(direct.status, 1) << direct.out;
            err = direct.out + err;
        }
        std::string folder = NewTempFolder(std::string("line-test-") + std::to_string(&c - cases));
        std::string path = folder + "/report.json";
        WriteFile(path, "the earlier report\n");
        std::vector<std::string> args = {"--output", path, "--line-test"};
        args.insert(args.end(), c.wait.begin(), c.wait.end());
        ToolRun run = RunExportOfKelvorn(c.scenario, args, OnTheClock(c.clock));
        EXPECT_EQ(run.status, 4);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, err);
        EXPECT_EQ(ReadFile(path), "the earlier report\n");
        EXPECT_EQ(Listing(folder), std::vector<std::string>{"report.json"}) << "a temporary file left behind";
        EXPECT_EQ(CountOf(run.requests, kStatusRequest), c.statusReads);
    }
}

// A signal ends the wait: nothing written, and the status a shell gives a
// program that the signal ended. The wait is real here, so that the signal,
// sent as soon as the test's state was first asked, finds it under way.
TEST(LineTest, InterruptedWritesNothing)
{
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        std::string folder = NewTempFolder("line-test-signal-" + std::to_string(signal));
        std::string path = folder + "/report.html";
        RunOptions options;
        options.signalAtRequest = kStatusRequest;
        options.signalToSend = signal;
        ToolRun run = RunExportOfKelvorn(LineTestScenario(1000), {"--format", "html", "--line-test", "--output", path},
                                         options);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.status, 128 + signal);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "kelvorn-export: interrupted by signal " + std::to_string(signal) +
                               " while the line test ran; nothing written\n");
        EXPECT_EQ(Listing(folder), std::vector<std::string>{});
        EXPECT_GE(CountOf(run.requests, kStatusRequest), 1);
        EXPECT_EQ(CountOf(run.requests, "GET_QLN length=2052 buffer result=0"), 0);
    }
}

// On a terminal, one line written over each second: the test's state and
// the seconds it has run, then a line end before anything else is said.
TEST(LineTest, ProgressOnATerminalOnly)
{
    RunOptions options = OnTheClock();
    options.stderrOnTerminal = true;
    ToolRun run = RunExportOfKelvorn(LineTestScenario(2), {"--line-test"}, options);
    ASSERT_EQ(run.status, 0) << run.err;
    // The terminal writes each line end as "\r\n".
    ASSERT_GE(run.err.size(), 2u);
    EXPECT_EQ(run.err.substr(run.err.size() - 2), "\r\n");
    std::vector<std::string> states;
    std::vector<long> seconds;
    size_t at = 0;
    while (at < run.err.size() - 2) {
        const std::string prefix = "\rkelvorn-export: line test ";
        ASSERT_EQ(run.err.compare(at, prefix.size(), prefix), 0) << run.err;
        size_t comma = run.err.find(", ", at);
        size_t unit = run.err.find(" s ", comma);
        ASSERT_NE(unit, std::string::npos) << run.err;
        states.push_back(run.err.substr(at + prefix.size(), comma - at - prefix.size()));
        seconds.push_back(std::stol(run.err.substr(comma + 2, unit - comma - 2)));
        at = unit + 3;
    }
    EXPECT_EQ(states, (std::vector<std::string>{"running", "running", "completed"}));
    ASSERT_EQ(seconds.size(), 3u);
    // A state asked after each second slept.
    EXPECT_EQ(seconds, (std::vector<long>{0, 1, 2}));
}

// --line-test runs kelvorn itself, so it takes no kelvorn words; --wait
// belongs to it and takes whole seconds up to a day.
TEST(LineTest, CommandLineRefused)
{
    const std::vector<std::vector<std::string>> lines = {
        {"--line-test", "--", "info", "--stats"},
        {"--wait", "5"},
        {"--wait", "5", "--", "delt", "--status"},
        {"--line-test", "--line-test"},
        {"--line-test", "--wait", "5", "--wait", "6"},
        {"--line-test", "--wait"},
        {"--line-test", "--wait", ""},
        {"--line-test", "--wait", "x"},
        {"--line-test", "--wait", "-1"},
        {"--line-test", "--wait", "+1"},
        {"--line-test", "--wait", "1.5"},
        {"--line-test", "--wait", "86401"},
        {"--line-test", "--wait=99999999999999999999"},
    };
    for (const auto& args : lines) {
        std::string line;
        for (const std::string& word : args)
            line += " " + word;
        SCOPED_TRACE(line);
        ExpectRun(RunExportOfKelvorn("", args), {"", kUsageLine, 3, {}});
    }
}

}  // namespace
