// kelvorn-export --before: an earlier line test set against the new one, on
// the ready pairs of the loop model (a tap removed, a station 20 dB lower
// behind a filter, two different lines), each held to the model's own
// figures; the files --before refuses; and --line-test --save, whose file a
// later run takes.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using nlohmann::json;

const double kToneKhz = 4.3125;

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string Scenario(const std::string& name)
{
    return ReadFile(ScenarioDir() + "/" + name + ".scenario");
}

// What kelvorn delt --show printed on a scenario's driver.
std::string DeltShow(const std::string& name)
{
    RunOptions options;
    options.scenario = Scenario(name);
    ToolRun run = RunTool({"delt", "--show"}, options);
    EXPECT_EQ(run.status, 0) << name << ": " << run.err;
    return run.out;
}

// The loop model's own figures of a ready scenario: its header's command
// run again with --expect.
json ModelTruth(const std::string& name)
{
    std::string text = Scenario(name);
    const std::string marker = "#   sim/scenarios/loop-model.py";
    size_t at = text.find(marker);
    EXPECT_NE(at, std::string::npos) << name;
    std::string arguments = text.substr(at + marker.size(), text.find('\n', at) - at - marker.size());
    std::string command = "python3 " + ScenarioDir() + "/loop-model.py" + arguments + " --expect";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    size_t got;
    while (pipe != nullptr && (got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    EXPECT_TRUE(pipe != nullptr && pclose(pipe) == 0) << command;
    return json::parse(out, nullptr, false);
}

// The verdict's tolerance of the electrical length: 5 % or 1 dB.
bool WithinLength(double read, double truth)
{
    return std::fabs(read - truth) <= std::fmax(1.0, 0.05 * truth);
}

struct Pair {
    const char* name;
    const char* before;
    const char* after;
};

const Pair kPairs[] = {
    {"tap removed", "delt-pair-tap-before", "delt-pair-tap-after"},
    {"station behind a filter", "delt-pair-station-before", "delt-pair-station-after"},
    {"different lines", "delt-pair-lines-1km", "delt-pair-lines-2km"},
};

struct PairRun {
    json model[2];  // before, after
    json doc;
    std::string svg, html;
};

PairRun RunPair(const Pair& pair, const std::string& folder)
{
    PairRun run;
    run.model[0] = ModelTruth(pair.before);
    run.model[1] = ModelTruth(pair.after);
    std::string earlier = folder + "/earlier.txt";
    WriteText(earlier, DeltShow(pair.before));
    RunOptions options;
    options.environment = {"SOURCE_DATE_EPOCH=1766300000"};
    std::string after = Scenario(pair.after);
    const char* formats[] = {"json", "svg", "html"};
    std::string* outs[] = {nullptr, &run.svg, &run.html};
    for (int i = 0; i < 3; ++i) {
        ToolRun exported = RunExportOfKelvorn(
            after, {"--format", formats[i], "--before", earlier, "--", "delt", "--show"}, options);
        EXPECT_EQ(exported.status, 0) << formats[i] << ": " << exported.err;
        if (i == 0)
            run.doc = json::parse(exported.out, nullptr, false);
        else
            *outs[i] = exported.out;
    }
    return run;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Each pair's earlier verdict and the differences, against the model's
// truth of both loops; the picture draws the earlier curves dotted under
// the new and names them, and the page lists the changes after the reading.
TEST(BeforeAfter, ReadyPairsAgainstTheModel)
{
    int index = 0;
    for (const Pair& pair : kPairs) {
        SCOPED_TRACE(pair.name);
        PairRun run = RunPair(pair, NewTempFolder("before-after-" + std::to_string(index++)));
        ASSERT_TRUE(run.doc.is_object());
        const json& before = run.doc["before"];
        ASSERT_TRUE(before.is_object()) << run.doc.dump().substr(0, 400);
        ASSERT_TRUE(before["diagnosis"].is_object());
        double truth[2] = {run.model[0]["through_db_at_1mhz"], run.model[1]["through_db_at_1mhz"]};
        const json& length = before["figures"]["electrical_length_db"];
        EXPECT_TRUE(WithinLength(length["before"], truth[0])) << length << " against " << truth[0];
        EXPECT_TRUE(WithinLength(length["now"], truth[1])) << length << " against " << truth[1];
        // A repair shortens no loop: the model's two loops differ beyond the
        // tolerance only where they are different lines.
        bool different = !WithinLength(truth[1], truth[0]);
        EXPECT_EQ(before["different_lines"], different);
        ASSERT_FALSE(before["changes"].empty());
        std::string first = before["changes"][0];
        EXPECT_EQ(first.find("different lines") != std::string::npos, different) << first;
        EXPECT_EQ(Count(run.html, "<p class=\"warn\">"), different ? 1u : 0u);

        // The earlier taps and stations, as the model put them.
        const json& taps = run.model[0]["taps"];
        if (!taps.empty() && run.model[1]["taps"].empty()) {
            ASSERT_EQ(before["diagnosis"]["bridged_taps"].size(), 1u);
            int read = before["diagnosis"]["bridged_taps"][0]["length_m"];
            int metres = taps[0]["length_m"];
            EXPECT_LE(std::abs(read - metres), std::fmax(10, 0.15 * metres));
            std::string gone = "A bridged tap about " + std::to_string(read) + " m long is gone";
            EXPECT_NE(std::find(before["changes"].begin(), before["changes"].end(), gone), before["changes"].end())
                << gone;
        }
        const json& stations = run.model[0]["am"];
        if (!stations.empty()) {
            int khz = static_cast<int>(std::lround(stations[0]["tone"].get<int>() * kToneKhz));
            double heights[2] = {stations[0]["height_db"], run.model[1]["am"][0]["height_db"]};
            int now = -1, earlier = -1, seenKhz = -1;
            for (const std::string change : before["changes"]) {
                if (sscanf(change.c_str(), "The station at %d kHz stands %d dB above the noise, %d dB before", &seenKhz,
                           &now, &earlier) == 3)
                    break;
            }
            EXPECT_EQ(seenKhz, khz);
            EXPECT_LE(std::fabs(earlier - heights[0]), 2) << earlier << " dB, the model " << heights[0];
            EXPECT_LE(std::fabs(now - heights[1]), 2) << now << " dB, the model " << heights[1];
        }

        // The picture: the earlier Hlog, QLN, SNR and bits under the new
        // ones, dotted and named; the changes in words, a line each.
        EXPECT_EQ(Count(run.svg, "<path class=\"w\""), 5u) << "four panels and the key";
        EXPECT_EQ(Count(run.svg, ">the earlier test</text>"), 1u);
        size_t changes = run.svg.find("<g id=\"changes\">");
        ASSERT_NE(changes, std::string::npos);
        std::string group = run.svg.substr(changes, run.svg.find("</g>", changes) - changes);
        EXPECT_EQ(Count(group, "<text "), 1 + before["changes"].size());
        // The page: the reading first, the changes after the findings.
        size_t reading = run.html.find("<section id=\"");
        EXPECT_EQ(run.html.compare(reading, 22, "<section id=\"reading\">"), 0);
        EXPECT_LT(run.html.find("<section id=\"findings\">"), run.html.find("<section id=\"changes\">"));
        EXPECT_EQ(Count(run.html, "<section id=\"changes\">"), 1u);
    }
}

// What --before refuses, each with its name and nothing written: the file
// of --output stays as it was.
TEST(BeforeAfter, RefusedEarlierTests)
{
    std::string folder = NewTempFolder("before-refused");
    std::string info = folder + "/info.txt", figures = folder + "/figures.txt", garbage = folder + "/garbage.txt";
    std::string missing = folder + "/missing.txt", input = folder + "/input.txt";
    RunOptions infoRun;
    infoRun.scenario = Scenario("showtime-fast");
    WriteText(info, RunTool({"info", "--stats"}, infoRun).out);
    // A test still running: its summary figures, and data sets without a
    // tone.
    RunOptions running;
    running.scenario = Scenario("delt-running");
    WriteText(figures, RunTool({"delt", "--status", "delt", "--show"}, running).out);
    std::string show = DeltShow("delt-pair-lines-1km");
    WriteText(garbage, "{\"schema\": 3}\n");
    WriteText(input, show);
    std::string output = folder + "/report.json";
    const struct {
        const char* name;
        std::string before;
        std::string stdinPath;
        int status;
        std::string err;  // the message's beginning
    } cases[] = {
        {"missing file", missing, "", 1,
         "kelvorn-export: cannot read --before " + missing + ": No such file or directory\n"},
        {"no line test", info, "", 2,
         "kelvorn-export: " + info + ": holds no line test (kelvorn delt --show of a completed test)\n"},
        {"figures alone", figures, "", 2,
         "kelvorn-export: " + figures +
             ": holds a line test's figures alone, without the per-tone values of a completed test\n"},
        {"garbage", garbage, "", 2, "kelvorn-export: " + garbage + ": line 1: "},
        {"the input itself", input, input, 2,
         "kelvorn-export: " + input + ": is the input itself: --before takes an earlier test\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(output, "the last good document\n");
        RunOptions options;
        options.exportTool = true;
        options.input = show;
        options.stdinPath = c.stdinPath;
        ToolRun run = RunTool({"--before", c.before, "--output", output}, options);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err.compare(0, c.err.size(), c.err), 0) << run.err;
        EXPECT_EQ(Count(run.err, "\n"), 1u) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadFile(output), "the last good document\n");
        EXPECT_EQ(Listing(folder).size(), 5u) << "no temporary file left";
    }
    // The same text in another file is an earlier test of no change.
    std::string copy = folder + "/copy.txt";
    WriteText(copy, show);
    ToolRun same = RunExport(show, {"--before", copy});
    ASSERT_EQ(same.status, 0) << same.err;
    json doc = json::parse(same.out);
    EXPECT_EQ(doc["before"]["diagnosis"], doc["delt"]["diagnosis"]);
    EXPECT_EQ(doc["before"]["different_lines"], false);
}

std::string LineTestScenario()
{
    return Scenario("line-test") + "delt completes-after 1 line-test.count\n";
}

// --line-test --save keeps what the test read, replaced whole, and a later
// run takes it as its earlier test; a name that is no regular file is
// refused before the test starts.
TEST(BeforeAfter, SavedLineTestIsALaterEarlierTest)
{
    std::string folder = NewTempFolder("line-test-save");
    std::string saved = folder + "/last-test.txt";
    WriteText(saved, "an older test\n");
    ToolRun run = RunExportOfKelvorn(LineTestScenario(), {"--line-test", "--save", saved});
    ASSERT_EQ(run.status, 0) << run.err;
    struct stat file;
    ASSERT_EQ(lstat(saved.c_str(), &file), 0);
    EXPECT_TRUE(S_ISREG(file.st_mode));
    EXPECT_EQ(file.st_mode & 0777, 0644u);
    EXPECT_EQ(Listing(folder), std::vector<std::string>{"last-test.txt"});
    // What was kept reads as the same document.
    ToolRun piped = RunExport(ReadFile(saved), {});
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, run.out);
    ToolRun later = RunExportOfKelvorn(LineTestScenario(), {"--line-test", "--before", saved});
    ASSERT_EQ(later.status, 0) << later.err;
    json doc = json::parse(later.out);
    EXPECT_EQ(doc["before"]["diagnosis"], doc["delt"]["diagnosis"]);

    std::string link = folder + "/link.txt";
    ASSERT_EQ(symlink(saved.c_str(), link.c_str()), 0);
    ToolRun refused = RunExportOfKelvorn(LineTestScenario(), {"--line-test", "--save", link});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "kelvorn-export: cannot write " + link + ": it is a symbolic link, not a regular file\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.requests, std::vector<std::string>{}) << "the test never started";
}

}  // namespace
