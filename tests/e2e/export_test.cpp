// kelvorn-export against the real reports: kelvorn runs every ready scenario
// under the simulator, kelvorn-export reads what it printed, and the figures
// must be those the scenario put into the records. The metrics pass
// promtool, the pictures are well-formed and render.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

#include "export_model.h"
#include "harness.h"
#include "svg_reader.h"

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
            SCOPED_TRACE(name + ": " + Describe(args));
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

// A completed line test's HLIN as the scenario puts it into the driver's
// records: HLINSC and a pair a tone.
struct ScenarioHlin {
    long scale = -1;
    std::vector<std::array<long, 2>> pairs;
};

ScenarioHlin ReadScenarioHlin(const std::string& scenario)
{
    ScenarioHlin hlin;
    json records;
    EXPECT_TRUE(ExpectedDocument(scenario, {"delt", "--show"}, TargetIsBigEndian(), &records));
    const json& delt = records["delt"];
    hlin.scale = delt["hlin_scale"].get<long>();
    for (const json& pair : delt["hlin"])
        hlin.pairs.push_back({pair[0].get<long>(), pair[1].get<long>()});
    return hlin;
}

bool ExpectedHlog(const ScenarioHlin& hlin, int tone, long double* db)
{
    return ModelHlogDb(hlin.scale, hlin.pairs[tone][0], hlin.pairs[tone][1], db);
}

const char* const kCompletedTests[] = {"delt-completed.scenario", "delt-completed-short.scenario"};

// The width of a PNG, from its header.
unsigned PngWidth(const std::string& png)
{
    if (png.size() < 24 || png.substr(0, 8) != "\x89PNG\r\n\x1a\n")
        return 0;
    unsigned width = 0;
    for (int i = 16; i < 20; ++i)
        width = width << 8 | static_cast<unsigned char>(png[i]);
    return width;
}

// The pictures of both completed tests: well-formed, rendered at the two
// widths they are meant for, and scaled by their viewBox.
TEST(ExportFormats, PicturesAreWellFormedAndRender)
{
    for (const char* name : kCompletedTests) {
        SCOPED_TRACE(name);
        std::string output = KelvornOutput(ReadFile(ScenarioDir() + "/" + name), {"delt", "--show"});
        ToolRun exported = RunExport(output, {"--format", "svg"});
        ASSERT_EQ(exported.status, 0) << exported.err;
        EXPECT_EQ(HostTool("xmllint --noout FILE", exported.out, ".svg"), 0);
        for (unsigned width : {800u, 1600u}) {
            std::string png = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/kelvorn-export-test-" +
                              std::to_string(getpid()) + ".png";
            std::string command = "rsvg-convert -w " + std::to_string(width) + " -o " + png + " FILE";
            EXPECT_EQ(HostTool(command, exported.out, ".svg"), 0);
            std::string image = ReadFile(png);
            remove(png.c_str());
            EXPECT_EQ(PngWidth(image), width);
            EXPECT_GT(image.size(), 20000u) << "five panels of curves, axes and labels";
        }
        std::vector<SvgElement> picture = ReadSvg(exported.out);
        ASSERT_FALSE(picture.empty());
        std::map<std::string, std::string>& root = picture[0].attributes;
        EXPECT_EQ(root["viewBox"], "0 0 " + root["width"] + " " + root["height"]);
    }
}

// Every panel of a completed test on the fixed range of its quantity,
// labelled at round values, against tones and kHz.
TEST(ExportFormats, PictureAxesAtRoundValues)
{
    const struct {
        const char* panel;
        std::vector<double> labels;
    } panels[] = {
        {"hlog", {-80, -60, -40, -20, 0}},         {"qln", {-140, -120, -100, -80, -60, -40}},
        {"snr", {-20, 0, 20, 40, 60, 80}},         {"bits", {0, 5, 10, 15}},
        {"gains", {-10, -5, 0}},
    };
    for (const char* name : kCompletedTests) {
        SCOPED_TRACE(name);
        std::string output = KelvornOutput(ReadFile(ScenarioDir() + "/" + name), {"delt", "--show"});
        ToolRun exported = RunExport(output, {"--format", "svg"});
        ASSERT_EQ(exported.status, 0) << exported.err;
        std::vector<SvgElement> picture = ReadSvg(exported.out);
        for (const auto& panel : panels) {
            SCOPED_TRACE(panel.panel);
            EXPECT_EQ(LabelValues(AxisLabels(picture, panel.panel, "y")), panel.labels);
            EXPECT_EQ(LabelValues(AxisLabels(picture, panel.panel, "tone")),
                      std::vector<double>({0, 100, 200, 300, 400, 500}));
            std::vector<AxisLabel> khz = AxisLabels(picture, panel.panel, "khz");
            EXPECT_EQ(LabelValues(khz), std::vector<double>({0, 500, 1000, 1500, 2000}));
            PanelScale scale = ScaleOf(picture, panel.panel);
            for (const AxisLabel& label : khz)
                EXPECT_NEAR(ToneAt(scale, label.at), label.value / 4.3125, 0.05) << label.value << " kHz";
        }
    }
}

// The Hlog curve is the channel worked out from the scenario's own HLIN and
// HLINSC: a point for every tone with a value, none for the pairs 0,0, and
// the tones beyond the range at its edge, counted on the panel.
TEST(ExportFormats, PictureDrawsHlog)
{
    for (const char* name : kCompletedTests) {
        SCOPED_TRACE(name);
        std::string scenario = ReadFile(ScenarioDir() + "/" + name);
        ScenarioHlin hlin = ReadScenarioHlin(scenario);
        ASSERT_GT(hlin.scale, 0);
        ASSERT_EQ(hlin.pairs.size(), 512u);
        ToolRun exported = RunExport(KelvornOutput(scenario, {"delt", "--show"}), {"--format", "svg"});
        ASSERT_EQ(exported.status, 0) << exported.err;
        std::vector<SvgElement> picture = ReadSvg(exported.out);
        PanelScale scale = ScaleOf(picture, "hlog");
        std::map<int, double> drawn;
        for (const auto& subpath : PathPoints(DataPath(picture, "hlog"))) {
            for (const SvgPoint& point : subpath)
                drawn[static_cast<int>(lround(ToneAt(scale, point.x)))] = ValueAt(scale, point.y);
        }
        int below = 0;
        for (int tone = 0; tone < 512; ++tone) {
            long double db;
            if (!ExpectedHlog(hlin, tone, &db)) {
                EXPECT_EQ(drawn.count(tone), 0u) << "tone " << tone << " has no value";
                continue;
            }
            if (db < -96.3L) {
                db = -96.3L;
                ++below;
            }
            ASSERT_EQ(drawn.count(tone), 1u) << "tone " << tone;
            EXPECT_NEAR(drawn[tone], static_cast<double>(db), 0.1 / scale.unitsPerValue) << "tone " << tone;
        }
        std::string note = "drawn at the edge: " + std::to_string(below) + " tones below -96.3 dB";
        EXPECT_EQ(PanelNote(picture, "hlog"), below == 0 ? "" : note);
    }
}

// hlog_db beside the pairs: Hlog of every tone of both completed tests,
// worked out from the scenario's own HLIN and HLINSC, to a tenth of a dB,
// and null for the pairs 0,0.
TEST(ExportRoundTrip, HlogOfCompletedTests)
{
    for (const char* name : kCompletedTests) {
        SCOPED_TRACE(name);
        std::string scenario = ReadFile(ScenarioDir() + "/" + name);
        ScenarioHlin hlin = ReadScenarioHlin(scenario);
        ASSERT_EQ(hlin.pairs.size(), 512u);
        ToolRun exported = RunExport(KelvornOutput(scenario, {"delt", "--show"}), {});
        ASSERT_EQ(exported.status, 0) << exported.err;
        const json hlog = json::parse(exported.out)["delt"]["hlog_db"];
        ASSERT_EQ(hlog.size(), 512u);
        int without = 0;
        for (int tone = 0; tone < 512; ++tone) {
            long double db;
            if (!ExpectedHlog(hlin, tone, &db)) {
                EXPECT_TRUE(hlog[tone].is_null()) << "tone " << tone;
                ++without;
                continue;
            }
            ASSERT_TRUE(hlog[tone].is_number()) << "tone " << tone;
            double value = hlog[tone].get<double>();
            EXPECT_LE(fabsl(value - db), 0.05L + 1e-9L) << "tone " << tone << ": " << static_cast<double>(db);
            EXPECT_NEAR(value * 10, round(value * 10), 1e-6) << "tone " << tone << ": one decimal";
        }
        // Both loops start downstream at tone 33.
        EXPECT_EQ(without, 33);
    }
}

// A test not started and one still running leave the driver's data sets
// empty: there is nothing to draw, and kelvorn-export says so.
TEST(ExportFormats, NoPictureWithoutPerToneValues)
{
    const std::string refused =
        "kelvorn-export: expected per-tone values of kelvorn delt --show to draw (a test not started or still "
        "running has none)\n";
    const struct {
        const char* scenario;
        std::vector<std::string> args;
    } cases[] = {
        {"delt-not-started.scenario", {"delt", "--show"}},
        {"delt-running.scenario", {"delt", "--show"}},
        {"delt-running.scenario", {"delt", "--status", "delt", "--show"}},
        {"showtime-fast.scenario", {"info", "--stats"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " " + Describe(c.args));
        std::string output = KelvornOutput(ReadFile(ScenarioDir() + "/" + c.scenario), c.args);
        ExpectRun(RunExport(output, {"--format", "svg"}), {"", refused, 2, {}});
    }
}

const char kUsage[] =
    "Usage: kelvorn-export [--format json|prometheus|svg|html] [--output FILE] [-- KELVORN-WORDS...]\n";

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
        {{"--format", "json"}, "DELT: Running.\n", {"{\n  \"schema\": 3,\n  \"delt_status\": \"running\"\n}\n", "", 0, {}}},
        {{}, "", {"", "kelvorn-export: line 1: expected the first line of a kelvorn report, but the input ends here\n", 2, {}}},
        {{"--format", "prometheus"}, "DELT: Running.\nbogus\n",
         {"", "kelvorn-export: line 2: expected the first line of a kelvorn report\n", 2, {}}},
        {{}, std::string(1024 * 1024 + 1, '\n'),
         {"", "kelvorn-export: the input is larger than 1 MiB, far more than kelvorn prints\n", 2, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c.args));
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
        SCOPED_TRACE(Describe(c.args));
        ToolRun run = RunTool(c.scenario, c.args);
        EXPECT_EQ(run.status, 1);
        ExpectRun(RunExport(run.out, {}), {"", c.err, 2, {}});
    }
}

// kelvorn's output cut short at a line end: the firmware text is printed
// twice, so its first line alone, at the end of the input, is a report cut
// short, refused at the line where its second line should be.
TEST(ExportCommandLine, ReportsCutAtALineEnd)
{
    ToolRun run = RunTool(ReadFile(ScenarioDir() + "/versions.scenario"), {"version", "fwversion", "driverversion"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The end of each of the four lines.
    std::vector<size_t> ends;
    for (size_t at = run.out.find('\n'); at != std::string::npos; at = run.out.find('\n', at + 1))
        ends.push_back(at + 1);
    ASSERT_EQ(ends.size(), 4u) << run.out;
    const struct {
        size_t length;
        int status;
        std::string err;
    } cases[] = {
        {ends[0], 0, ""},
        {ends[1], 2, "kelvorn-export: line 3: expected \"ADSL DRV: version : %s\", but the input ends here\n"},
        {ends[1] - 1, 2, "kelvorn-export: line 2: the line has no line end: the output was cut short\n"},
        {ends[2], 0, ""},
        {ends[3], 0, ""},
    };
    for (const auto& c : cases) {
        std::string input = run.out.substr(0, c.length);
        SCOPED_TRACE(input);
        ToolRun exported = RunExport(input, {});
        EXPECT_EQ(exported.status, c.status);
        EXPECT_EQ(exported.err, c.err);
        EXPECT_EQ(exported.out.empty(), c.status != 0);
    }
}

}  // namespace
