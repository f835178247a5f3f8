// Every ready scenario loads in the simulator and gives a state summary, the
// longest report runs through, and the line-test ones answer as their names say.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"

namespace {

// Passes the text of stored scenario files to the tool along with a command line and checks what
// comes back. The first test walks the whole directory and looks only at how the output begins.
// The other two name their files and check the exact answer or the number of values. The tests
// share no state, so they can run in any order.
TEST(ReadyScenarios, EachLoadsAndAnswers)
{
    std::vector<std::string> names = ReadyScenarios();
    // Without this check an empty list would skip the loop and the test would pass without running
    // anything.
    ASSERT_FALSE(names.empty()) << ScenarioDir();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        for (const char* option : {"--state", "--stats"}) {
            SCOPED_TRACE(option);
            ToolRun run = RunTool(ReadFile(ScenarioDir() + "/" + name), {"info", option});
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.status, 0);
            // With start position 0, rfind can match only at the beginning, so this is a prefix
            // test that leaves the rest of the report open.
            EXPECT_EQ(run.out.rfind("kelvorn: ADSL driver and PHY status\nStatus: ", 0), 0u) << run.out;
        }
    }
}

TEST(ReadyScenarios, LineTestStates)
{
    const struct {
        const char* file;
        const char* text;
    } cases[] = {
        {"delt-running.scenario", "DELT: Running.\n"},
        {"delt-completed.scenario", "DELT: Completed.\n"},
        {"delt-completed-short.scenario", "DELT: Completed.\n"},
        {"delt-not-started.scenario", "ERROR!You must starting DELT test first.\n "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ExpectRun(RunTool(ReadFile(ScenarioDir() + "/" + c.file), {"delt", "--status"}),
                  {c.text, "", 0, {kOpenLogLine, "DELT_STATUS length=1 buffer result=0"}});
    }
}

// A completed test holds every tone of every per-tone data set.
TEST(ReadyScenarios, CompletedLineTestHasAllTones)
{
    for (const char* name : {"delt-completed.scenario", "delt-completed-short.scenario"}) {
        SCOPED_TRACE(name);
        ToolRun run = RunTool(ReadFile(ScenarioDir() + "/" + name), {"delt", "--show"});
        EXPECT_EQ(run.status, 0);
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(run.out.substr(start, end - start));
        // Stops before the indexing below, which reaches lines[5]. Text after the last line end is
        // not collected, so an unfinished sixth line fails here too.
        ASSERT_EQ(lines.size(), 6u) << run.out.substr(0, 300);
        EXPECT_EQ(lines[0].rfind("ACTPSDds=", 0), 0u);
        const struct {
            const char* label;
            // HLINpsds holds a pair per tone, so 512 tones give 1024 values.
            long values;
        } perTone[] = {{"HLINpsds=", 1024}, {"QLNpsds=", 512}, {"SNRpsds=", 512}, {"BITSpsds=", 512}, {"GAINSpsds=", 512}};
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(perTone[i].label);
            const std::string& line = lines[i + 1];
            EXPECT_EQ(line.rfind(perTone[i].label, 0), 0u);
            // Values are counted by their separators: 512 values have 511 commas.
            EXPECT_EQ(std::count(line.begin(), line.end(), ',') + 1, perTone[i].values);
        }
    }
}

}  // namespace
