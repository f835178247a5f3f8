// Every ready scenario loads in the simulator and gives a state summary, and
// the longest report runs through.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"

namespace {

TEST(ReadyScenarios, EachLoadsAndAnswers)
{
    std::vector<std::string> names;
    DIR* dir = opendir(ScenarioDir().c_str());
    ASSERT_NE(dir, nullptr) << ScenarioDir();
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() > 9 && name.compare(name.size() - 9, 9, ".scenario") == 0)
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        for (const char* option : {"--state", "--stats"}) {
            SCOPED_TRACE(option);
            ToolRun run = RunTool(ReadFile(ScenarioDir() + "/" + name), {"info", option});
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.out.rfind("kelvorn: ADSL driver and PHY status\nStatus: ", 0), 0u) << run.out;
        }
    }
}

}  // namespace
