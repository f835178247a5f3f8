// The same documents on every target: what kelvorn printed, read by this
// build's kelvorn-export and by the host's (KELVORN_REFERENCE_EXPORT_BIN,
// set for the MIPS builds), gives the same bytes in every format, for each
// ready scenario and for each loop of the accuracy table. Both read the one
// text, so that only kelvorn-export's own arithmetic and rounding are
// compared, not the C libraries' printing of kelvorn's figures.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness.h"

namespace {

const char* const kFormats[] = {"json", "prometheus", "svg", "html"};
// The page's time of making, the same for both programs.
const char kMadeAt[] = "SOURCE_DATE_EPOCH=1798848000";
// The accuracy table's rows, whose parameters print as "NAME: MODEL-ARGUMENTS".
const char kAccuracyTable[] = "Loops/LineDiagnosisTest";

std::string ReferenceExport()
{
    const char* path = getenv("KELVORN_REFERENCE_EXPORT_BIN");
    return path != nullptr ? path : "";
}

// The host's kelvorn-export, run natively on `input`.
ToolRun RunReference(const std::string& input, const char* format)
{
    static std::string folder = NewTempFolder("reference-export");
    std::string in = folder + "/in", out = folder + "/out", err = folder + "/err";
    FILE* file = fopen(in.c_str(), "wb");
    fwrite(input.data(), 1, input.size(), file);
    fclose(file);
    std::string command = std::string(kMadeAt) + " '" + ReferenceExport() + "' --format " + format + " <'" + in + "' >'" + out + "' 2>'" +
                          err + "'";
    int status = system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

// The line of `text` that holds byte `at`, cut to its 100 bytes around it.
std::string LineAround(const std::string& text, size_t at)
{
    size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
    start = start == std::string::npos ? 0 : start + 1;
    size_t end = text.find('\n', at);
    if (end == std::string::npos)
        end = text.size();
    if (at - start > 50)
        start = at - 50;
    return text.substr(start, std::min(end, start + 100) - start);
}

// Each format of `text`, from both programs, byte for byte.
void ExpectSameDocuments(const std::string& what, const std::string& text)
{
    for (const char* format : kFormats) {
        SCOPED_TRACE(what + ", --format " + format);
        RunOptions options;
        options.exportTool = true;
        options.input = text;
        options.environment = {kMadeAt};
        ToolRun target = RunTool({"--format", format}, options);
        ToolRun host = RunReference(text, format);
        EXPECT_EQ(target.status, host.status) << target.err << host.err;
        EXPECT_EQ(target.err, host.err);
        if (target.out == host.out)
            continue;
        size_t at = 0;
        while (at < target.out.size() && at < host.out.size() && target.out[at] == host.out[at])
            ++at;
        ADD_FAILURE() << "the documents differ at byte " << at << " of " << host.out.size() << ", in the line\nhost:   "
                      << LineAround(host.out, at) << "\ntarget: " << LineAround(target.out, at);
    }
}

// What kelvorn prints for `words` on the driver of `scenario`.
std::string KelvornText(const std::string& scenario, const std::vector<std::string>& words)
{
    RunOptions options;
    options.scenario = scenario;
    // The documents are compared here; the read-back check would only repeat them.
    options.readBack = false;
    ToolRun run = RunTool(words, options);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

bool Compared() { return !ReferenceExport().empty(); }

TEST(CrossTarget, ReadyScenarios)
{
    if (!Compared())
        GTEST_SKIP() << "no host kelvorn-export to compare with (KELVORN_REFERENCE_EXPORT_BIN)";
    std::vector<std::string> names = ReadyScenarios();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        std::string scenario = ReadFile(ScenarioDir() + "/" + name);
        ExpectSameDocuments(name, KelvornText(scenario, {"info", "--stats", "delt", "--status", "delt", "--show",
                                                         "version"}));
    }
}

struct Loop {
    std::string name;
    std::string model;
};

// The rows of the accuracy table as this binary registered them, so that a
// row added there is compared here too.
std::vector<Loop> AccuracyLoops()
{
    std::vector<Loop> loops;
    const testing::UnitTest& tests = *testing::UnitTest::GetInstance();
    for (int i = 0; i < tests.total_test_suite_count(); ++i) {
        const testing::TestSuite& suite = *tests.GetTestSuite(i);
        if (std::string(suite.name()) != kAccuracyTable)
            continue;
        for (int j = 0; j < suite.total_test_count(); ++j) {
            std::string row = suite.GetTestInfo(j)->value_param();
            size_t colon = row.find(": ");
            EXPECT_NE(colon, std::string::npos) << row;
            if (colon != std::string::npos)
                loops.push_back({row.substr(0, colon), row.substr(colon + 2)});
        }
    }
    return loops;
}

std::string LoopScenario(const std::string& model)
{
    std::string command = "python3 '" + ScenarioDir() + "/loop-model.py' " + model;
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return out;
}

TEST(CrossTarget, AccuracyTableLoops)
{
    if (!Compared())
        GTEST_SKIP() << "no host kelvorn-export to compare with (KELVORN_REFERENCE_EXPORT_BIN)";
    std::vector<Loop> loops = AccuracyLoops();
    ASSERT_GE(loops.size(), 10u) << "the rows of " << kAccuracyTable << " were not found";
    for (const Loop& loop : loops) {
        std::string text = KelvornText(LoopScenario(loop.model), {"delt", "--show"});
        ExpectSameDocuments(loop.name + " (" + loop.model + ")", text);
    }
}

}  // namespace
