// A run of kelvorn that cannot hang, whatever kelvorn-export inherits: a
// parent that ignores SIGCHLD, a limit of open files, a driver that never
// answers. Each run ends in its time with the status and message of what
// went wrong, and the metrics say kelvorn_up 0 where kelvorn did not give
// the line's figures.
#include <dirent.h>
#include <sys/time.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "export_model.h"
#include "harness.h"

namespace {

using Json = nlohmann::json;

// A shell that sets up what the run inherits, then becomes the run. Bash:
// dash keeps SIGCHLD to itself and leaves an ignored one to its default.
// Descriptors a test runner leaves open (a job server's) are closed first,
// so that a limit of open files means what it says.
std::vector<std::string> Launcher(const std::string& setup)
{
    const std::string closeInherited =
        "for fd in $(ls /proc/$$/fd); do [ \"$fd\" -gt 2 ] && eval \"exec $fd>&-\"; done; ";
    return {"/bin/bash", "-c", closeInherited + setup + "; exec \"$@\"", "launcher"};
}

std::string Scenario(const char* name) { return ReadFile(ScenarioDir() + "/" + name); }

// A scenario whose driver hangs in `request` for far longer than any test.
std::string Hanging(const char* request, const std::string& scenario)
{
    return "hang " + std::string(request) + " 3600\n" + scenario;
}

// The processes that still hold `text` in their environment (the
// scenario's path, which every kelvorn of one run inherits).
int ProcessesWith(const std::string& text)
{
    int count = 0;
    DIR* proc = opendir("/proc");
    for (dirent* entry = proc ? readdir(proc) : nullptr; entry != nullptr; entry = readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        std::ifstream environ(std::string("/proc/") + entry->d_name + "/environ");
        std::string variables((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
        if (variables.find(text) != std::string::npos)
            ++count;
    }
    if (proc != nullptr)
        closedir(proc);
    return count;
}

double Now()
{
    timeval now;
    gettimeofday(&now, nullptr);
    return now.tv_sec + now.tv_usec / 1e6;
}

bool NativeAndBare() { return !TargetIsEmulated() && getenv("KELVORN_WRAPPER") == nullptr; }

}  // namespace

// What a parent may leave behind: kelvorn-export sets what it relies on,
// or says plainly what it cannot do.
TEST(KelvornRunInherits, TheParentsSettings)
{
    const struct {
        const char* name;
        const char* setup;
        // Only where the program runs on its own: an emulator or valgrind
        // needs descriptors of its own.
        bool nativeOnly;
        const char* format;
        bool goodRun;  // the document of the run; else `out` and `err`
        std::string out;
        std::string err;
        int status;
    } cases[] = {
        // The system would reap kelvorn unasked, and its status would be lost.
        {"SIGCHLD ignored", "trap '' CHLD", false, "json", true, "", "", 0},
        {"SIGCHLD ignored, metrics", "trap '' CHLD", false, "prometheus", true, "", "", 0},
        // No descriptor left for the pipe: the run fails as a system error,
        // not as kelvorn's empty output refused.
        {"four open files", "ulimit -n 4", true, "prometheus", false, KelvornUpMetrics(0),
         "kelvorn-export: cannot run kelvorn: Too many open files\n", 1},
        {"four open files, JSON", "ulimit -n 4", true, "json", false, "",
         "kelvorn-export: cannot run kelvorn: Too many open files\n", 1},
    };
    const std::string scenario = Scenario("showtime-fast.scenario");
    const std::vector<std::string> words = {"info", "--stats"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.nativeOnly && !NativeAndBare())
            continue;
        RunOptions options;
        options.launcher = Launcher(c.setup);
        ToolRun run = RunExportOfKelvorn(scenario, Joined({"--format", c.format}, words), options);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (!c.goodRun) {
            EXPECT_EQ(run.out, c.out);
            EXPECT_EQ(run.err, c.err);
            continue;
        }
        EXPECT_EQ(run.err, "");
        if (std::string(c.format) == "json") {
            Json expected;
            ASSERT_TRUE(ExpectedDocument(scenario, words, TargetIsBigEndian(), &expected));
            Json actual = Json::parse(run.out, nullptr, false);
            TakeUnknownFigures(scenario, actual, &expected);
            EXPECT_TRUE(actual == expected) << run.out;
        } else {
            EXPECT_EQ(run.out.compare(0, KelvornUpMetrics(1).size(), KelvornUpMetrics(1)), 0) << run.out;
        }
    }
}

// A driver that never answers: --timeout ends kelvorn (killed, reaped,
// none left running), and the run counts as kelvorn's failure.
TEST(KelvornRunInherits, AHungKelvornIsEndedInItsTime)
{
    const std::string interleaved = Scenario("showtime-interleaved.scenario");
    const struct {
        const char* name;
        std::string scenario;
        std::vector<std::string> args;
        std::string out;
        std::string says;  // the message's end
        const char* hungIn;  // the request the simulator logs as hanging
    } cases[] = {
        {"metrics, in the line detail", Hanging("GET_LINE_INFO", interleaved),
         {"--format", "prometheus", "--timeout", "1", "--", "info", "--stats"}, KelvornUpMetrics(0),
         "kelvorn-export: kelvorn did not finish within 1 s (--timeout) and was killed\n", "GET_LINE_INFO hangs 3600 s"},
        {"JSON, in the first request", Hanging("GET_STATE", interleaved),
         {"--timeout=2", "--", "info", "--state"}, "",
         "kelvorn-export: kelvorn did not finish within 2 s (--timeout) and was killed\n", "GET_STATE hangs 3600 s"},
        // The limit is each run's; the line test's own wait is another.
        {"a step of the line test", Hanging("DELT_STATUS", Scenario("line-test.scenario")),
         {"--timeout", "1", "--line-test", "--wait", "600"}, "",
         "kelvorn-export: kelvorn delt --status: kelvorn did not finish within 1 s (--timeout) and was killed\n",
         "DELT_STATUS hangs 3600 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        options.timeoutSeconds = 120;
        double start = Now();
        ToolRun run = RunExportOfKelvorn(c.scenario, c.args, options);
        double took = Now() - start;
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 4);
        EXPECT_EQ(run.out, c.out);
        ASSERT_GE(run.err.size(), c.says.size()) << run.err;
        EXPECT_EQ(run.err.substr(run.err.size() - c.says.size()), c.says);
        // Its time and little more, however slow the target; never the
        // driver's hour.
        EXPECT_LT(took, 60) << run.err;
        EXPECT_NE(std::find(run.requests.begin(), run.requests.end(), c.hungIn), run.requests.end());
    }
}

// Nothing of a killed kelvorn stays: every process that inherited the
// run's scenario has ended by the time kelvorn-export has.
TEST(KelvornRunInherits, AKilledKelvornLeavesNoProcess)
{
    std::string folder = NewTempFolder("hung-kelvorn");
    std::string marker = folder + "/marker.scenario";
    RunOptions options;
    options.environment = {"KELVORN_TEST_MARKER=" + marker};
    ToolRun run = RunExportOfKelvorn(Hanging("GET_STATE", Scenario("showtime-fast.scenario")),
                                     {"--format", "prometheus", "--timeout", "1", "--", "info", "--state"}, options);
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_EQ(run.out, KelvornUpMetrics(0));
    EXPECT_EQ(ProcessesWith("KELVORN_TEST_MARKER=" + marker), 0);
}

// The command line of --timeout: whole seconds from 1 to a day, once, and
// only where kelvorn runs.
TEST(KelvornRunInherits, TimeoutOnTheCommandLine)
{
    const std::vector<std::vector<std::string>> wrong = {
        {"--timeout", "0", "--", "info"},
        {"--timeout", "86401", "--", "info"},
        {"--timeout", "-1", "--", "info"},
        {"--timeout", "1.5", "--", "info"},
        {"--timeout", "", "--", "info"},
        {"--timeout", "--", "info"},
        {"--timeout", "5", "--timeout", "5", "--", "info"},
        // Nothing to run: the pipe form reads what another kelvorn printed.
        {"--timeout", "5"},
        {"--cgi", "--output", "/tmp/x", "--", "info"},
        {"--cgi", "--cgi", "--", "info"},
    };
    for (const auto& args : wrong) {
        SCOPED_TRACE(Describe(args));
        ToolRun run = RunExport("", args);
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(run.err.compare(0, 22, "Usage: kelvorn-export "), 0) << run.err;
    }
    // A day is the most.
    ToolRun day = RunExportOfKelvorn(Scenario("showtime-fast.scenario"),
                                     {"--timeout", "86400", "--format", "prometheus", "--", "info", "--state"});
    EXPECT_EQ(day.status, 0) << day.err;
}
