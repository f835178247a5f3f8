// kelvorn-export against the real reports: kelvorn runs every ready scenario
// under the simulator, kelvorn-export reads what it printed, and the figures
// must be those the scenario put into the records. The metrics pass
// promtool, the pictures are well-formed and render.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "export_model.h"
#include "harness.h"

namespace {

using nlohmann::json;

// Every report, chained; --show for its own mode names and handshake; and
// every data set named alone.
const std::vector<std::vector<std::string>> kLines = {
    {"info", "--stats", "delt", "--status", "delt", "--show", "fwversion", "driverversion", "version"},
    {"info", "--show"},
    {"info", "--state"},
    {"delt", "--show", "actpsd", "delt", "--show", "actatp", "delt", "--show", "hlinscale", "delt", "--show", "hlin",
     "delt", "--show", "qln", "delt", "--show", "snr", "delt", "--show", "bits", "delt", "--show", "gains"},
};

std::string Words(const std::vector<std::string>& args)
{
    std::string line;
    for (const std::string& word : args)
        line += " " + word;
    return line;
}

// What kelvorn printed for `args`, which must succeed.
std::string KelvornOutput(const std::string& scenario, const std::vector<std::string>& args)
{
    ToolRun run = RunTool(scenario, args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return run.out;
}

TEST(ExportRoundTrip, EveryReadyScenario)
{
    std::vector<std::string> names = ReadyScenarios();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        std::string scenario = ReadFile(ScenarioDir() + "/" + name);
        for (const auto& args : kLines) {
            SCOPED_TRACE(name + ":" + Words(args));
            ToolRun exported = RunExport(KelvornOutput(scenario, args), {});
            ASSERT_EQ(exported.status, 0) << exported.err;
            EXPECT_EQ(exported.err, "");
            json expected;
            ASSERT_TRUE(ExpectedDocument(scenario, args, TargetIsBigEndian(), &expected));
            json actual = json::parse(exported.out);
            TakeUnknownFigures(scenario, actual, &expected);
            EXPECT_TRUE(actual == expected) << json::diff(actual, expected).dump(1);
        }
    }
}

// Runs a host tool on `text` and returns its exit status.
int HostTool(const std::string& command, const std::string& text, const std::string& suffix)
{
    // One name per process: the host, ASan and MIPS suites run side by side.
    std::string path = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/kelvorn-export-test-" +
                       std::to_string(getpid()) + suffix;
    std::ofstream(path, std::ios::binary) << text;
    std::string line = command;
    size_t at = line.find("FILE");
    line.replace(at, 4, path);
    int status = system((line + " 2>&1").c_str());
    remove(path.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ExportFormats, MetricsPassPromtool)
{
    for (const std::string& name : ReadyScenarios()) {
        SCOPED_TRACE(name);
        std::string output = KelvornOutput(ReadFile(ScenarioDir() + "/" + name), kLines[0]);
        ToolRun exported = RunExport(output, {"--format", "prometheus"});
        ASSERT_EQ(exported.status, 0) << exported.err;
        EXPECT_NE(exported.out.find("\n# TYPE kelvorn_line_showtime gauge\n"), std::string::npos);
        EXPECT_EQ(HostTool("promtool check metrics < FILE", exported.out, ".prom"), 0) << exported.out;
    }
}

TEST(ExportFormats, PicturesAreWellFormedAndRender)
{
    for (const std::string& name : {"delt-completed.scenario", "delt-running.scenario"}) {
        SCOPED_TRACE(name);
        std::string output = KelvornOutput(ReadFile(ScenarioDir() + "/" + name), {"delt", "--show"});
        ToolRun exported = RunExport(output, {"--format", "svg"});
        ASSERT_EQ(exported.status, 0) << exported.err;
        EXPECT_EQ(HostTool("xmllint --noout FILE", exported.out, ".svg"), 0);
        std::string png = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/kelvorn-export-test-" +
                          std::to_string(getpid()) + ".png";
        EXPECT_EQ(HostTool("rsvg-convert -o " + png + " FILE", exported.out, ".svg"), 0);
        std::string image = ReadFile(png);
        remove(png.c_str());
        EXPECT_EQ(image.substr(0, 8), "\x89PNG\r\n\x1a\n");
        EXPECT_GT(image.size(), 4000u) << "five panels of curves, axes and labels";
    }
}

TEST(ExportFormats, ShowtimeScenarioHasNoPicture)
{
    std::string output = KelvornOutput(ReadFile(ScenarioDir() + "/showtime-fast.scenario"), {"info", "--stats"});
    ExpectRun(RunExport(output, {"--format", "svg"}),
              {"", "kelvorn-export: expected a per-tone data set of kelvorn delt --show to draw\n", 2, {}});
}

const char kUsage[] =
    "Usage: kelvorn-export [--format json|prometheus|svg] [--output FILE] [-- KELVORN-WORDS...]\n";

TEST(ExportCommandLine, UsageAndStatuses)
{
    const struct {
        std::vector<std::string> args;
        std::string input;
        Expected expected;
    } cases[] = {
        {{"--format"}, "DELT: Running.\n", {"", kUsage, 3, {}}},
        {{"--format", "xml"}, "DELT: Running.\n", {"", kUsage, 3, {}}},
        {{"--format", "json", "--format", "svg"}, "DELT: Running.\n", {"", kUsage, 3, {}}},
        {{"json"}, "DELT: Running.\n", {"", kUsage, 3, {}}},
        {{"--format", "json"}, "DELT: Running.\n", {"{\n  \"schema\": 2,\n  \"delt_status\": \"running\"\n}\n", "", 0, {}}},
        {{}, "", {"", "kelvorn-export: line 1: expected the first line of a kelvorn report, but the input ends here\n", 2, {}}},
        {{"--format", "prometheus"}, "DELT: Running.\nbogus\n",
         {"", "kelvorn-export: line 2: expected the first line of a kelvorn report\n", 2, {}}},
        {{}, std::string(1024 * 1024 + 1, '\n'),
         {"", "kelvorn-export: the input is larger than 1 MiB, far more than kelvorn prints\n", 2, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Words(c.args));
        ExpectRun(RunExport(c.input, c.args), c.expected);
    }
}

TEST(ExportCommandLine, WriteErrorIsAFailure)
{
    RunOptions options;
    options.exportTool = true;
    options.input = "DELT: Running.\n";
    options.stdoutPath = "/dev/full";
    ExpectRun(RunTool({}, options), {"", "kelvorn-export: cannot write standard output\n", 1, {}});
}

// A report cut short by a failed request: kelvorn's status says so, and so
// does kelvorn-export, without a word on standard output.
TEST(ExportCommandLine, CutShortReports)
{
    const struct {
        std::string scenario;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"reply GET_STATE\ntext 0 16 IDLE\nfail GET_LINE_INFO EIO\n", {"info", "--show"},
         "kelvorn-export: line 5: expected \"Link Power State: %s\", but the input ends here\n"},
        {"fail GET_ACTATP EIO\n", {"delt", "--show"}, "kelvorn-export: line 1: the line has no line end: the output was cut short\n"},
        {"fail GET_QLN EIO\n", {"delt", "--show"},
         "kelvorn-export: line 3: expected \"QLNpsds=\", but the input ends here\n"},
        {"fail GET_DRV_VERSION EIO\n", {"fwversion", "driverversion"},
         "kelvorn-export: line 3: kelvorn reported a failure (\"Get ...\")\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Words(c.args));
        ToolRun run = RunTool(c.scenario, c.args);
        EXPECT_EQ(run.status, 1);
        ExpectRun(RunExport(run.out, {}), {"", c.err, 2, {}});
    }
}

}  // namespace
