// kelvorn_up: the metrics of kelvorn-export say whether the kelvorn it ran
// succeeded. When kelvorn fails, the document holds kelvorn_up 0 and none of
// the line's figures, on standard output or as the file of --output, so that
// their series go stale instead of freezing at the last good run. And every
// family's HELP text says which report it comes from, each its own.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "export_model.h"
#include "harness.h"

namespace {

const char kOldFile[] = "# the metrics of the last good run\nkelvorn_line_showtime 1\n";

// A kelvorn that fails in one way, and how kelvorn-export's message ends.
struct FailingKelvorn {
    const char* name;
    const char* script;  // the kelvorn beside kelvorn-export; none when null
    const char* says;  // what kelvorn-export says last, with "{self}" for its own path
};

const FailingKelvorn kFailingKelvorns[] = {
    {"ended with status 1", "#!/bin/sh\necho 'ERROR: failed to open /dev/adsl0, errno=2'\nexit 1\n",
     "ERROR: failed to open /dev/adsl0, errno=2\nkelvorn-export: kelvorn ended with status 1\n"},
    {"ended by a signal", "#!/bin/sh\necho 'DELT: Running.'\nkill -TERM $$\n",
     "DELT: Running.\nkelvorn-export: kelvorn ended by signal 15\n"},
    {"not found", nullptr, "kelvorn-export: kelvorn is neither beside {self} nor on PATH\n"},
    // Executable, but neither a program nor a script: execv fails.
    {"cannot be run", "\x7f" "garbage\n", "kelvorn-export: kelvorn ended with status 127\n"},
};

// kelvorn-export copied into a folder of its own, with the failing kelvorn
// beside it and nothing on PATH.
RunOptions Beside(const FailingKelvorn& kelvorn, const std::string& folder)
{
    RunOptions options;
    options.program = CopyExport(folder);
    if (kelvorn.script != nullptr)
        WriteScript(folder, "kelvorn", kelvorn.script);
    options.environment = {"PATH=" + folder + "/nothing"};
    return options;
}

std::string Says(const FailingKelvorn& kelvorn, const RunOptions& options)
{
    std::string says = kelvorn.says;
    size_t self = says.find("{self}");
    if (self != std::string::npos)
        says.replace(self, 6, RealPath(options.program));
    return says;
}

void ExpectMessageEndsWith(const std::string& err, const std::string& end)
{
    ASSERT_GE(err.size(), end.size()) << err;
    EXPECT_EQ(err.substr(err.size() - end.size()), end);
}

}  // namespace

// To standard output: the metrics say kelvorn_up 0 and nothing else; JSON
// and SVG write nothing. The message and the status stay those of a failed
// kelvorn.
TEST(KelvornUp, AFailedRunIsWrittenAsOne)
{
    for (const FailingKelvorn& kelvorn : kFailingKelvorns) {
        SCOPED_TRACE(kelvorn.name);
        std::string folder = NewTempFolder("failing-kelvorn-" + std::to_string(&kelvorn - kFailingKelvorns));
        RunOptions options = Beside(kelvorn, folder);
        const struct {
            const char* format;
            std::string out;
        } formats[] = {{"prometheus", KelvornUpMetrics(0)}, {"json", ""}, {"svg", ""}};
        for (const auto& f : formats) {
            SCOPED_TRACE(f.format);
            ToolRun run = RunExportOfKelvorn("", {"--format", f.format, "--", "delt", "--status"}, options);
            EXPECT_EQ(run.out, f.out);
            EXPECT_EQ(run.status, 4);
            ExpectMessageEndsWith(run.err, Says(kelvorn, options));
        }
    }
}

// To --output: the metrics of the failed run replace the file whole, as a
// good run's would (mode 0644, the old file's other link keeps the old
// bytes, no temporary file left); JSON leaves the old file.
TEST(KelvornUp, AFailedRunReplacesTheMetricsFile)
{
    for (const FailingKelvorn& kelvorn : kFailingKelvorns) {
        SCOPED_TRACE(kelvorn.name);
        for (const char* format : {"prometheus", "json"}) {
            SCOPED_TRACE(format);
            std::string folder = NewTempFolder("failed-run-file-" + std::to_string(&kelvorn - kFailingKelvorns) +
                                               format);
            std::string textfiles = folder + "/textfile";
            mkdir(textfiles.c_str(), 0755);
            std::string file = textfiles + "/adsl.prom";
            std::ofstream(file) << kOldFile;
            link(file.c_str(), (textfiles + "/kept").c_str());
            RunOptions options = Beside(kelvorn, folder);
            mode_t umaskBefore = umask(077);
            ToolRun run = RunExportOfKelvorn("", {"--format", format, "--output", file, "--", "info", "--stats"},
                                             options);
            umask(umaskBefore);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.status, 4);
            ExpectMessageEndsWith(run.err, Says(kelvorn, options));
            if (std::string(format) == "prometheus") {
                EXPECT_EQ(ReadFile(file), KelvornUpMetrics(0));
                struct stat info;
                ASSERT_EQ(stat(file.c_str(), &info), 0);
                EXPECT_EQ(info.st_mode & 07777, 0644u);
            } else {
                EXPECT_EQ(ReadFile(file), kOldFile);
            }
            EXPECT_EQ(ReadFile(textfiles + "/kept"), kOldFile);
            EXPECT_EQ(Listing(textfiles), std::vector<std::string>({"adsl.prom", "kept"}));
        }
    }
}

// When the failed run's document cannot be written either, both are said,
// and the status stays kelvorn's.
TEST(KelvornUp, AFailedRunWhoseFileCannotBeWritten)
{
    std::string folder = NewTempFolder("failed-run-no-folder");
    std::string file = folder + "/missing/adsl.prom";
    ExpectRun(RunExportOfKelvorn("open fail ENOENT\n", {"--format", "prometheus", "--output", file, "--", "info",
                                                        "--stats"}),
              {"",
               "ERROR: failed to open /dev/adsl0, errno=2\nkelvorn-export: kelvorn ended with status 1\n"
               "kelvorn-export: cannot write " +
                   file + ": No such file or directory\n",
               4,
               {"open /dev/adsl0 errno=2"}});
}

// A good run opens its metrics with kelvorn_up 1; a pipe cannot see
// kelvorn's status and writes no kelvorn_up; JSON never holds it.
TEST(KelvornUp, GoodRunsAndThePipe)
{
    const std::string scenario = ReadFile(ScenarioDir() + "/showtime-fast.scenario");
    ToolRun metrics = RunExportOfKelvorn(scenario, {"--format", "prometheus", "--", "info", "--stats"});
    ASSERT_EQ(metrics.status, 0) << metrics.err;
    EXPECT_EQ(metrics.out.compare(0, KelvornUpMetrics(1).size(), KelvornUpMetrics(1)), 0) << metrics.out;
    ToolRun printed = RunTool(scenario, {"info", "--stats"});
    ASSERT_EQ(printed.status, 0);
    ToolRun piped = RunExport(printed.out, {"--format", "prometheus"});
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out.find("kelvorn_up"), std::string::npos) << piped.out;
    ToolRun json = RunExportOfKelvorn(scenario, {"--", "info", "--stats"});
    ASSERT_EQ(json.status, 0) << json.err;
    nlohmann::json document = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_TRUE(document.is_object()) << json.out;
    EXPECT_EQ(document.count("up"), 0u) << json.out;
    EXPECT_EQ(document.count("state"), 1u) << json.out;
}

namespace {

// The HELP line of each family of `metrics`: family name to text.
std::map<std::string, std::string> HelpTexts(const std::string& metrics)
{
    std::map<std::string, std::string> texts;
    std::istringstream lines(metrics);
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, 7, "# HELP ") != 0)
            continue;
        size_t space = line.find(' ', 7);
        EXPECT_EQ(texts.count(line.substr(7, space - 7)), 0u) << "a second HELP line: " << line;
        texts[line.substr(7, space - 7)] = line.substr(space + 1);
    }
    return texts;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The metrics of every report: the state summary, the line detail and the
// error history, the line test's state and results, the version texts, each
// run by kelvorn-export, so that kelvorn_up is among them.
std::vector<std::string> EveryReportsMetrics()
{
    const struct {
        const char* scenario;
        std::vector<std::string> words;
    } runs[] = {
        {"showtime-fast.scenario", {"info", "--stats"}},
        {"delt-completed.scenario", {"delt", "--status", "delt", "--show"}},
        {"versions.scenario", {"version", "fwversion", "driverversion"}},
    };
    std::vector<std::string> metrics;
    for (const auto& r : runs) {
        std::vector<std::string> args = {"--format", "prometheus", "--"};
        args.insert(args.end(), r.words.begin(), r.words.end());
        ToolRun run = RunExportOfKelvorn(ReadFile(ScenarioDir() + "/" + r.scenario), args);
        EXPECT_EQ(run.status, 0) << r.scenario << run.err;
        metrics.push_back(run.out);
    }
    return metrics;
}

// The HELP or the TYPE lines of every report's family, as `lines` reads them
// from one document.
std::map<std::string, std::string> OfEveryReport(std::map<std::string, std::string> (*lines)(const std::string&))
{
    std::map<std::string, std::string> all;
    for (const std::string& metrics : EveryReportsMetrics()) {
        for (const auto& family : lines(metrics))
            all[family.first] = family.second;
    }
    return all;
}

// The TYPE line of each family of `metrics`: family name to type.
std::map<std::string, std::string> TypesOf(const std::string& metrics)
{
    std::map<std::string, std::string> types;
    std::istringstream lines(metrics);
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, 7, "# TYPE ") != 0)
            continue;
        size_t space = line.find(' ', 7);
        types[line.substr(7, space - 7)] = line.substr(space + 1);
    }
    return types;
}

// A family as export/README.md lists it in its table of the metrics.
struct DocumentedFamily {
    std::string type;
    std::string help;  // the whole HELP text the document says it has
};

std::vector<std::string> Cells(const std::string& row)
{
    std::vector<std::string> cells;
    size_t at = 1;
    for (size_t bar; (bar = row.find(" |", at)) != std::string::npos; at = bar + 2) {
        std::string cell = row.substr(at, bar - at);
        cells.push_back(cell.empty() ? cell : cell.substr(1));
    }
    return cells;
}

// The table's rows: a family, its type, its unit and what its HELP text says
// before the report's, and rows in italics that name the report of the rows
// below them. The text says where a HELP line differs from that: a cell that
// ends "(the whole text)." is the whole of it, and the text of kelvorn_up
// ends in a sentence that the document quotes below the table.
std::map<std::string, DocumentedFamily> DocumentedFamilies()
{
    std::string readme = ReadFile(ScenarioDir() + "/../../export/README.md");
    std::map<std::string, DocumentedFamily> families;
    size_t at = readme.find("\n| family | type | unit | HELP text, before the report |\n");
    EXPECT_NE(at, std::string::npos) << "no table of the metrics in export/README.md";
    if (at == std::string::npos)
        return families;
    std::istringstream lines(readme.substr(at + 1));
    std::string report;
    for (std::string line; std::getline(lines, line) && line.compare(0, 1, "|") == 0;) {
        std::vector<std::string> cells = Cells(line);
        if (cells.size() != 4 || cells[0].compare(0, 3, "---") == 0 || cells[0] == "family")
            continue;
        if (cells[0].size() > 2 && cells[0].front() == '*') {
            report = cells[0].substr(1, cells[0].size() - 2);
            continue;
        }
        std::string name = cells[0].substr(1, cells[0].size() - 2);  // in backquotes
        std::string help = cells[3];
        const std::string whole = " (the whole text).";
        if (EndsWith(help, whole))
            help = help.substr(0, help.size() - whole.size()) + ".";
        else if (!report.empty())
            help += " " + report;
        families[name] = {cells[1], help};
    }
    // The sentence quoted for kelvorn_up, over a line end.
    std::string text = readme;
    std::replace(text.begin(), text.end(), '\n', ' ');
    const std::string upEnds = "The HELP text of `kelvorn_up` ends \"";
    size_t quote = text.find(upEnds);
    EXPECT_NE(quote, std::string::npos) << "export/README.md says not how kelvorn_up's HELP text ends";
    if (quote != std::string::npos && families.count("kelvorn_up") == 1) {
        size_t start = quote + upEnds.size();
        families["kelvorn_up"].help += " " + text.substr(start, text.find("\":", start) - start);
    }
    return families;
}

}  // namespace

// Each family's HELP and TYPE lines say what export/README.md's table says
// of it, and the table lists every family and no other.
TEST(ExportMetrics, EveryHelpLineIsTheDocumentedOne)
{
    std::map<std::string, std::string> texts = OfEveryReport(HelpTexts);
    std::map<std::string, std::string> types = OfEveryReport(TypesOf);
    std::map<std::string, DocumentedFamily> documented = DocumentedFamilies();
    for (const auto& family : documented) {
        SCOPED_TRACE(family.first);
        ASSERT_EQ(texts.count(family.first), 1u) << "documented, but not written";
        EXPECT_EQ(texts[family.first], family.second.help);
        EXPECT_EQ(types[family.first], family.second.type);
    }
    for (const auto& family : texts)
        EXPECT_EQ(documented.count(family.first), 1u) << family.first << " is not in export/README.md's table";
}

// Over every family kelvorn-export writes (kelvorn_up, the state summary,
// the line detail, the error history, the line test's state and results,
// the version texts): no two HELP texts alike, and each names the report
// its family comes from, as the documents list them.
TEST(ExportMetrics, EveryHelpTextNamesItsReportAndIsItsOwn)
{
    std::map<std::string, std::string> texts = OfEveryReport(HelpTexts);
    // The longest prefix first: kelvorn_delt_status_ before kelvorn_delt_.
    const std::vector<std::pair<std::string, std::string>> reports = {
        {"kelvorn_up", "Written only when kelvorn-export runs kelvorn itself (after --)."},
        {"kelvorn_state_", "From the state summary of kelvorn info."},
        {"kelvorn_line_", "From the line detail of kelvorn info --show."},
        {"kelvorn_history_", "From the error history of kelvorn info --stats."},
        {"kelvorn_delt_status_", "From the line test state of kelvorn delt --status."},
        {"kelvorn_delt_", "From the line test results of kelvorn delt --show."},
        {"kelvorn_versions_", "from kelvorn version, fwversion and driverversion."},
    };
    std::set<std::string> reportsSeen;
    std::map<std::string, std::string> familyOfText;
    for (const auto& family : texts) {
        SCOPED_TRACE(family.first);
        const std::pair<std::string, std::string>* report = nullptr;
        for (const auto& candidate : reports) {
            if (report == nullptr && family.first.compare(0, candidate.first.size(), candidate.first) == 0)
                report = &candidate;
        }
        ASSERT_NE(report, nullptr);
        reportsSeen.insert(report->first);
        EXPECT_TRUE(EndsWith(family.second, report->second)) << family.second;
        // Something of its own before the report's name.
        EXPECT_GT(family.second.size(), report->second.size() + 2) << family.second;
        auto earlier = familyOfText.find(family.second);
        if (earlier != familyOfText.end())
            ADD_FAILURE() << family.first << " and " << earlier->second << " share \"" << family.second << "\"";
        familyOfText[family.second] = family.first;
    }
    EXPECT_EQ(reportsSeen.size(), reports.size());
    // The families of the full document: 37 of info --stats and kelvorn_up,
    // 4 of the line test, the version texts.
    EXPECT_EQ(texts.size(), 43u);
}
