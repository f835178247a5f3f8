// kelvorn-export for monitoring: its command line, kelvorn run by it after
// "--" (whose failure must never be written as a good document), the file
// that --output replaces whole, and a real node exporter reading that file.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "export_model.h"
#include "harness.h"
#include "local_server.h"

namespace {

const char kUsageLine[] =
    "Usage: kelvorn-export [--format json|prometheus|svg|html] [--output FILE] [-- KELVORN-WORDS...]\n";

const char kHelp[] =
    "Usage: kelvorn-export [--format json|prometheus|svg|html] [--output FILE] [-- KELVORN-WORDS...]\n"
    "       kelvorn-export [--format FORMAT] [--output FILE|--cgi] [--timeout SECONDS]\n"
    "                      [--before FILE] -- KELVORN-WORDS...\n"
    "       kelvorn-export [--format FORMAT] [--output FILE|--cgi] [--timeout SECONDS]\n"
    "                      [--before FILE] --line-test [--wait SECONDS] [--save FILE]\n"
    "       kelvorn-export -h|--help|--version\n";

const char kRunningJson[] = "{\n  \"schema\": 3,\n  \"delt_status\": \"running\"\n}\n";
const char kRunningMetrics[] =
    "# HELP kelvorn_delt_status_state_info Line test state: running, completed or not_started. From the line test "
    "state of kelvorn delt --status.\n"
    "# TYPE kelvorn_delt_status_state_info gauge\n"
    "kelvorn_delt_status_state_info{state=\"running\"} 1\n";

std::string Scenario(const char* name) { return ReadFile(ScenarioDir() + "/" + name); }

TEST(ExportOptions, Table)
{
    const struct {
        std::vector<std::string> args;
        Expected expected;
    } cases[] = {
        {{"--help"}, {kHelp, "", 0, {}}},
        {{"-h"}, {kHelp, "", 0, {}}},
        {{"--format", "svg", "-h"}, {kHelp, "", 0, {}}},
        {{"--version"}, {"kelvorn-export, JSON schema 3\n", "", 0, {}}},
        {{"--format=prometheus"}, {kRunningMetrics, "", 0, {}}},
        {{"--format", "prometheus"}, {kRunningMetrics, "", 0, {}}},
        {{"--format=json"}, {kRunningJson, "", 0, {}}},
        {{}, {kRunningJson, "", 0, {}}},
        // Wrong command lines: the usage line on standard error, status 3.
        {{"--format="}, {"", kUsageLine, 3, {}}},
        {{"--format"}, {"", kUsageLine, 3, {}}},
        {{"--format=xml"}, {"", kUsageLine, 3, {}}},
        {{"--formats=json"}, {"", kUsageLine, 3, {}}},
        {{"--format=json", "--format", "json"}, {"", kUsageLine, 3, {}}},
        {{"--output"}, {"", kUsageLine, 3, {}}},
        {{"--output="}, {"", kUsageLine, 3, {}}},
        {{"--output", "a", "--output", "b"}, {"", kUsageLine, 3, {}}},
        {{"-x"}, {"", kUsageLine, 3, {}}},
        {{"info", "--stats"}, {"", kUsageLine, 3, {}}},
        // "--" needs kelvorn's words after it.
        {{"--"}, {"", kUsageLine, 3, {}}},
        {{"--format", "json", "--"}, {"", kUsageLine, 3, {}}},
        // --save keeps what a line test read, and belongs to it alone; an
        // earlier test is one file.
        {{"--save", "x"}, {"", kUsageLine, 3, {}}},
        {{"--save", "x", "--", "delt", "--show"}, {"", kUsageLine, 3, {}}},
        {{"--line-test", "--save="}, {"", kUsageLine, 3, {}}},
        {{"--line-test", "--save", "x", "--save", "y"}, {"", kUsageLine, 3, {}}},
        {{"--before"}, {"", kUsageLine, 3, {}}},
        {{"--before", "a", "--before=b"}, {"", kUsageLine, 3, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c.args));
        ExpectRun(RunExport("DELT: Running.\n", c.args), c.expected);
    }
}

TEST(ExportOptions, ReadErrorOnStandardInput)
{
    RunOptions options;
    options.exportTool = true;
    options.stdinPath = ScenarioDir();
    ExpectRun(RunTool({}, options), {"", "kelvorn-export: cannot read standard input: Is a directory\n", 1, {}});
}

// What kelvorn printed and the requests it sent, run directly.
ToolRun Kelvorn(const std::string& scenario, const std::vector<std::string>& words)
{
    RunOptions options;
    options.scenario = scenario;
    options.readBack = false;
    return RunTool(words, options);
}

TEST(ExportRunsKelvorn, SameDocumentAsThePipe)
{
    const std::vector<std::vector<std::string>> lines = {
        {"info", "--stats"},
        {"info", "--state", "fwversion", "driverversion", "version", "delt", "--status"},
        {"delt", "--show"},
    };
    for (const char* name : {"showtime-fast.scenario", "showtime-noisy.scenario", "delt-completed.scenario"}) {
        std::string scenario = Scenario(name);
        for (const auto& words : lines) {
            ToolRun direct = Kelvorn(scenario, words);
            ASSERT_EQ(direct.status, 0) << name << " " << Describe(words);
            for (const char* format : {"json", "prometheus"}) {
                SCOPED_TRACE(std::string(name) + " " + format + ": " + Describe(words));
                ToolRun piped = RunExport(direct.out, {"--format", format});
                ASSERT_EQ(piped.status, 0) << piped.err;
                // Only the metrics say that kelvorn ran and succeeded.
                std::string document = piped.out;
                if (std::string(format) == "prometheus")
                    document = KelvornUpMetrics(1) + piped.out;
                ExpectRun(RunExportOfKelvorn(scenario, Joined({"--format", format}, words)),
                          {document, "", 0, direct.requests});
            }
        }
    }
}

// kelvorn's failures: no figures on standard output (the metrics only say
// kelvorn_up 0), what kelvorn printed on standard error followed by
// kelvorn-export's own line, status 4.
TEST(ExportRunsKelvorn, KelvornFailuresWriteNothing)
{
    const std::string showtime = Scenario("showtime-fast.scenario");
    const struct {
        const char* name;
        std::string scenario;
        std::vector<std::string> words;
        std::string kelvornSays;  // what kelvorn printed, where the case spells it out
        int kelvornStatus;
    } cases[] = {
        {"device missing", "open fail ENOENT\n", {"info", "--stats"}, "ERROR: failed to open /dev/adsl0, errno=2\n", 1},
        {"state request failed", showtime + "fail GET_STATE EIO\n", {"info", "--stats"}, "", 1},
        // Cut here, the rest would read as a whole --state and a whole --show.
        {"line detail request failed", showtime + "fail GET_LINE_INFO EIO\n", {"info", "--stats"}, "", 1},
        {"history request failed", showtime + "fail GET_ERR_HISTORY EIO\n", {"info", "--stats"}, "", 1},
        {"firmware request failed", "fail GET_VERSION EIO\n", {"fwversion"}, "Get fwversion failed\n", 1},
        {"driver request failed", "fail GET_DRV_VERSION EIO\n", {"version", "driverversion"}, "", 1},
        {"data set failed", Scenario("delt-completed.scenario") + "fail GET_SNR EIO\n", {"delt", "--show"}, "", 1},
        {"delt start refused", "fail DELT_START EIO\n", {"delt", "--start"}, "start adsl delt fail.\n", 1},
        {"a bad option", showtime, {"info", "--bogus"}, "Too many options\n", 105},
        {"a bad value", showtime, {"delt", "--show", "none"}, "Ambiguous command!see cmd help\n\n", 104},
        {"no such command", showtime, {"bogus"}, "", 102},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun direct = Kelvorn(c.scenario, c.words);
        ASSERT_EQ(direct.status, c.kelvornStatus) << direct.out << direct.err;
        if (!c.kelvornSays.empty())
            EXPECT_EQ(direct.out, c.kelvornSays);
        std::string err = direct.err + direct.out + "kelvorn-export: kelvorn ended with status " +
                          std::to_string(c.kelvornStatus) + "\n";
        ExpectRun(RunExportOfKelvorn(c.scenario, Joined({"--format", "json"}, c.words)), {"", err, 4, direct.requests});
        ExpectRun(RunExportOfKelvorn(c.scenario, Joined({"--format", "prometheus"}, c.words)),
                  {KelvornUpMetrics(0), err, 4, direct.requests});
    }
}

TEST(ExportRunsKelvorn, KelvornEndedByASignal)
{
    std::string folder = NewTempFolder("killed-kelvorn");
    RunOptions options;
    options.program = CopyExport(folder);
    WriteScript(folder, "kelvorn", "#!/bin/sh\necho 'DELT: Running.'\nkill -TERM $$\n");
    ExpectRun(RunExportOfKelvorn("", {"--", "delt", "--status"}, options),
              {"", "DELT: Running.\nkelvorn-export: kelvorn ended by signal 15\n", 4, {}});
}

// Beside kelvorn-export comes first; else the folders of PATH in order,
// skipping empty ones and a kelvorn that cannot be run.
TEST(ExportRunsKelvorn, FoundOnPathWhenNotBeside)
{
    std::string alone = NewTempFolder("export-alone");
    std::string notRunnable = NewTempFolder("kelvorn-not-runnable");
    std::string installed = NewTempFolder("kelvorn-on-path");
    std::ofstream(notRunnable + "/kelvorn") << "#!/bin/sh\necho 'DELT: Completed.'\n";
    PlaceKelvorn(installed);
    RunOptions options;
    options.program = CopyExport(alone);
    options.environment = {"PATH=::" + alone + "/missing:" + notRunnable + ":" + installed + ":" + ScenarioDir()};
    ExpectRun(RunExportOfKelvorn(Scenario("delt-running.scenario"), {"--", "delt", "--status"}, options),
              {kRunningJson, "", 0, {kOpenLogLine, "DELT_STATUS length=1 buffer result=0"}});

    options.environment = {"PATH=" + notRunnable};
    ExpectRun(RunExportOfKelvorn(Scenario("delt-running.scenario"), {"--", "delt", "--status"}, options),
              {"", "kelvorn-export: kelvorn is neither beside " + RealPath(options.program) + " nor on PATH\n", 4, {}});
}

// A new folder whose path is exactly `length` bytes long, in folders of at
// most 200 bytes a name.
std::string FolderOfLength(const std::string& name, size_t length)
{
    std::string folder = NewTempFolder(name);
    while (folder.size() < length) {
        size_t remaining = length - folder.size();
        size_t step = remaining;
        if (remaining > 201)
            step = remaining - 201 >= 2 ? 201 : 100;
        folder += "/" + std::string(step - 1, 'd');
        if (mkdir(folder.c_str(), 0755) != 0)
            throw std::runtime_error("cannot make a folder of " + std::to_string(folder.size()) + " bytes");
    }
    return folder;
}

// A PATH folder is taken while the path of kelvorn in it fits PATH_MAX with
// its NUL. From one byte more no kelvorn can be in it: the folder is
// skipped, its name neither cut short nor written past the buffer, and the
// next folder is searched.
TEST(ExportRunsKelvorn, TheLongestPathFolder)
{
    const size_t longest = PATH_MAX - sizeof "/kelvorn";
    const std::string next = NewTempFolder("path-limit-next");
    PlaceKelvorn(next);
    for (size_t length : {longest, longest + 1, longest + 8}) {
        SCOPED_TRACE("a folder of " + std::to_string(length) + " bytes");
        std::string folder = FolderOfLength("path-limit-" + std::to_string(length), length);
        ASSERT_EQ(folder.size(), length);
        if (length == longest)
            PlaceKelvorn(folder);
        RunOptions options;
        options.program = CopyExport(NewTempFolder("alone-" + std::to_string(length)));
        options.environment = {"PATH=" + folder};
        ToolRun run = RunExportOfKelvorn(Scenario("delt-running.scenario"), {"--", "delt", "--status"}, options);
        if (length == longest) {
            ExpectRun(run, {kRunningJson, "", 0, {kOpenLogLine, "DELT_STATUS length=1 buffer result=0"}});
            continue;
        }
        ExpectRun(run, {"", "kelvorn-export: kelvorn is neither beside " + RealPath(options.program) + " nor on PATH\n",
                        4, {}});
        options.environment = {"PATH=" + folder + ":" + next};
        ExpectRun(RunExportOfKelvorn(Scenario("delt-running.scenario"), {"--", "delt", "--status"}, options),
                  {kRunningJson, "", 0, {kOpenLogLine, "DELT_STATUS length=1 buffer result=0"}});
    }
}

const char kOldFile[] = "# the metrics of the last good run\nkelvorn_line_showtime 1\n";

// A folder holding adsl.prom with kOldFile, and a second link to it, which
// keeps the old bytes if the file is replaced rather than written over.
std::string FolderWithOldFile(const std::string& name)
{
    std::string folder = NewTempFolder(name);
    std::ofstream(folder + "/adsl.prom") << kOldFile;
    link((folder + "/adsl.prom").c_str(), (folder + "/kept").c_str());
    return folder;
}

// On every failure the old file stays byte for byte and no temporary file
// is left beside it.
TEST(ExportOutput, FailuresLeaveTheOldFile)
{
    const std::string stats = Scenario("showtime-fast.scenario");
    const struct {
        const char* name;
        std::string scenario;  // with `words`: kelvorn runs
        std::vector<std::string> words;
        std::string input;  // else this is on standard input
        std::vector<std::string> options;
        long fileSizeLimit;
        std::string err;  // after the path of adsl.prom, where it starts with ":"
        int status;
    } cases[] = {
        {"input refused", "", {}, "bogus\n", {"--format", "prometheus"}, -1,
         "kelvorn-export: line 1: expected the first line of a kelvorn report\n", 2},
        {"input cut short", "", {}, "ACTPSDds=-40,ACTPSDus=12,", {}, -1,
         "kelvorn-export: line 1: the line has no line end: the output was cut short\n", 2},
        {"nothing to draw", stats, {"info", "--stats"}, "", {"--format", "svg"}, -1,
         "kelvorn-export: expected per-tone values of kelvorn delt --show to draw (a test not started or still "
         "running has none)\n",
         2},
        // Metrics of a failed run replace the file with kelvorn_up 0
        // (tests/e2e/export_kelvorn_up_test.cpp); JSON leaves it.
        {"device missing", "open fail ENOENT\n", {"info", "--stats"}, "", {"--format", "json"}, -1,
         "ERROR: failed to open /dev/adsl0, errno=2\nkelvorn-export: kelvorn ended with status 1\n", 4},
        {"history request failed", stats + "fail GET_ERR_HISTORY EIO\n", {"info", "--stats"}, "",
         {"--format", "json"}, -1, "", 4},
        // The metrics are some 11 KB: the disk fills up half-way.
        {"write error", stats, {"info", "--stats"}, "", {"--format", "prometheus"}, 4000, ": File too large\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string folder = FolderWithOldFile(std::string("old-file-") + std::to_string(&c - cases));
        std::string file = folder + "/adsl.prom";
        std::vector<std::string> args = c.options;
        args.push_back("--output");
        args.push_back(file);
        RunOptions options;
        options.fileSizeLimit = c.fileSizeLimit;
        ToolRun run;
        if (c.words.empty()) {
            options.exportTool = true;
            options.input = c.input;
            run = RunTool(args, options);
        } else {
            run = RunExportOfKelvorn(c.scenario, Joined(args, c.words), options);
        }
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.status, c.status);
        if (c.err[0] == ':')
            EXPECT_EQ(run.err, "kelvorn-export: cannot write " + file + c.err);
        else if (!c.err.empty())
            EXPECT_EQ(run.err, c.err);
        else
            EXPECT_NE(run.err.find("kelvorn-export: kelvorn ended with status 1\n"), std::string::npos) << run.err;
        EXPECT_EQ(ReadFile(file), kOldFile);
        EXPECT_EQ(Listing(folder), std::vector<std::string>({"adsl.prom", "kept"}));
    }
}

TEST(ExportOutput, FailuresBeforeAnythingIsWritten)
{
    std::string folder = NewTempFolder("no-file");
    std::string missing = folder + "/missing/adsl.prom";
    ExpectRun(RunExportOfKelvorn(Scenario("showtime-fast.scenario"), {"--output", missing, "--", "info", "--state"}),
              {"", "kelvorn-export: cannot write " + missing + ": No such file or directory\n", 1,
               {kOpenLogLine, kStateRequest}});
    // A folder in the file's place stays: the rename fails.
    mkdir((folder + "/adsl.prom").c_str(), 0755);
    ToolRun run = RunExportOfKelvorn(Scenario("showtime-fast.scenario"),
                                     {"--output", folder + "/adsl.prom", "--", "info", "--state"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kelvorn-export: cannot write " + folder + "/adsl.prom: Is a directory\n");
    EXPECT_EQ(Listing(folder), std::vector<std::string>({"adsl.prom"}));
}

int ModeOf(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

// A good run replaces the file whole: a new file in its place (the old
// one's other link keeps the old bytes), readable by all whatever the
// umask, and holding what standard output would have got. Started with
// standard input closed, the temporary file is descriptor 0, as good as
// any other.
TEST(ExportOutput, AGoodRunReplacesTheFile)
{
    const std::string scenario = Scenario("showtime-noisy.scenario");
    const std::vector<std::string> words = {"info", "--stats"};
    const struct {
        const char* format;
        bool closeStdin;
    } cases[] = {{"json", false}, {"prometheus", false}, {"json", true}};
    for (const auto& c : cases) {
        const char* format = c.format;
        SCOPED_TRACE(std::string(format) + (c.closeStdin ? ", standard input closed" : ""));
        std::string folder = FolderWithOldFile(std::string("good-run-") + std::to_string(&c - cases));
        ToolRun toStdout = RunExportOfKelvorn(scenario, Joined({"--format", format}, words));
        ASSERT_EQ(toStdout.status, 0) << toStdout.err;
        RunOptions options;
        options.closeStdin = c.closeStdin;
        mode_t umaskBefore = umask(077);
        ToolRun run = RunExportOfKelvorn(scenario, Joined({"--output", folder + "/adsl.prom", "--format", format}, words),
                                         options);
        umask(umaskBefore);
        ExpectRun(run, {"", "", 0, toStdout.requests});
        EXPECT_EQ(ReadFile(folder + "/adsl.prom"), toStdout.out);
        EXPECT_EQ(ReadFile(folder + "/kept"), kOldFile);
        EXPECT_EQ(ModeOf(folder + "/adsl.prom"), 0644);
        EXPECT_EQ(Listing(folder), std::vector<std::string>({"adsl.prom", "kept"}));
    }
}

// A file named without its folder is in the current folder, and so is its
// temporary file.
TEST(ExportOutput, FileInTheCurrentFolder)
{
    std::string folder = FolderWithOldFile("current-folder");
    char before[PATH_MAX];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    ToolRun run = RunExport("DELT: Running.\n", {"--output", "adsl.prom"});
    ASSERT_EQ(chdir(before), 0);
    ExpectRun(run, {"", "", 0, {}});
    EXPECT_EQ(ReadFile(folder + "/adsl.prom"), kRunningJson);
    EXPECT_EQ(Listing(folder), std::vector<std::string>({"adsl.prom", "kept"}));
}

// The counters of the line detail and of the error history, at the
// offsets the independent model of the records reads them at.
struct CounterField {
    std::string name;
    int down, up;  // offsets; a single figure has up -1 and is exported alone
    bool u16;
};

const char* const kCounterNames[] = {
    "rs_codewords", "rs_corrected_codewords", "rs_uncorrectable_codewords", "hec_errors", "ocd", "lcd", "cells",
    "dropped_cells", "bit_errors", "errored_seconds", "severely_errored_seconds", "unavailable_seconds",
    "crc_errors", "fec_errors",
};

std::vector<CounterField> ModelCounterFields()
{
    std::vector<CounterField> fields;
    for (const char* name : kCounterNames) {
        ModelField field{};
        if (!ModelLineField(name, &field))
            throw std::runtime_error(std::string("the model reads no ") + name);
        fields.push_back({name, field.down, field.up, field.u16});
    }
    return fields;
}

const std::vector<CounterField> kCounterFields = ModelCounterFields();

// The history's periods that a scenario of two quarter hours shows, with
// the offsets of their blocks in the record.
struct Period {
    const char* period;
    int offset;
};
const Period kPeriods[] = {
    {"total", ModelHistoryBlockOffset("total")},
    {"previous_day", ModelHistoryBlockOffset("previous_day")},
    {"current_day", ModelHistoryBlockOffset("current_day")},
    {"current_15min", ModelHistoryBlockOffset("intervals", 0)},
    {"previous_15min", ModelHistoryBlockOffset("intervals", 1)},
};
const std::vector<ModelBlockFigure> kBlockCounters = ModelBlockFigures();

// The values a row of the counter table gives the field at `offset`: below
// 2^31 (each field its own, so that a swap shows), exactly 2^31, the
// largest, or both halves of the range; a 16-bit field where it can.
enum CounterRow { BELOW_2_31, EXACTLY_2_31, LARGEST, MIXED };

uint32_t CounterValue(CounterRow row, int offset, bool u16)
{
    switch (row) {
    case BELOW_2_31:
        return u16 ? 30000u + offset : 2000000000u + 1000u * offset;
    case EXACTLY_2_31:
        return u16 ? 32768u : 2147483648u;
    case LARGEST:
        return u16 ? 65535u : 4294967295u;
    case MIXED:
        break;
    }
    // Below and beyond 2^31 by turns.
    if (u16)
        return 65535u - offset;
    return (offset / 4) % 2 == 0 ? 2256855375u + offset : 1000u + offset;
}

std::string FieldLine(const char* type, int offset, uint32_t value)
{
    return std::string(type) + " " + std::to_string(offset) + " " + std::to_string(value) + "\n";
}

// A line in showtime whose every counter holds the row's values.
std::string CounterScenario(CounterRow row)
{
    std::string scenario = "uptime 3725\n"
                           "reply GET_STATE\ntext 0 16 SHOWTIME\nu16 16 1\ni32 20 1024\ni32 24 8192\n"
                           "reply GET_LINE_INFO\nu16 0 0 1 5\ntext 6 10 No Defect\ntext 16 16 SHOWTIME\n";
    for (const CounterField& field : kCounterFields) {
        const char* type = field.u16 ? "u16" : "u32";
        scenario += FieldLine(type, field.down, CounterValue(row, field.down, field.u16));
        if (field.up >= 0)
            scenario += FieldLine(type, field.up, CounterValue(row, field.up, field.u16));
    }
    // Signed figures keep their sign, also at the end of the range.
    scenario += "i32 56 -1 -2147483648\n";
    // Two quarter hours: the current and the previous one.
    scenario += "reply GET_ERR_HISTORY\nu16 1980 1\n";
    for (const auto& period : kPeriods) {
        for (const auto& counter : kBlockCounters) {
            int offset = period.offset + counter.offset;
            scenario += FieldLine("u32", offset, CounterValue(row, offset, false));
        }
    }
    return scenario;
}

// The samples of a metrics text: a value for each series, "name{labels}".
std::map<std::string, double> Samples(const std::string& text)
{
    std::map<std::string, double> samples;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        size_t space = line.rfind(' ');
        if (line.empty() || line[0] == '#' || space == std::string::npos)
            continue;
        samples[line.substr(0, space)] = strtod(line.c_str() + space + 1, nullptr);
    }
    return samples;
}

// The series that the row's counters must show in the metrics, each with
// its value.
std::map<std::string, double> CounterSeries(CounterRow row)
{
    std::map<std::string, double> series;
    for (const CounterField& field : kCounterFields) {
        std::string name = std::string("kelvorn_line_") + field.name + "_total";
        if (field.up < 0) {
            series[name] = CounterValue(row, field.down, field.u16);
            continue;
        }
        series[name + "{direction=\"down\"}"] = CounterValue(row, field.down, field.u16);
        series[name + "{direction=\"up\"}"] = CounterValue(row, field.up, field.u16);
    }
    for (const auto& period : kPeriods) {
        for (const auto& counter : kBlockCounters) {
            std::string name = std::string("kelvorn_history_") + counter.name + "{period=\"" + period.period + "\"}";
            series[name] = CounterValue(row, period.offset + counter.offset, false);
        }
    }
    return series;
}

// Every counter below 2^31, at exactly 2^31 and at 4294967295, through
// kelvorn (which prints the 32-bit ones as signed numbers) and
// kelvorn-export, as the count the driver meant, in JSON and in metrics.
TEST(ExactCounters, EveryCounterOfTheLineAndTheHistory)
{
    for (CounterRow row : {BELOW_2_31, EXACTLY_2_31, LARGEST, MIXED}) {
        SCOPED_TRACE("row " + std::to_string(row));
        std::string scenario = CounterScenario(row);
        ToolRun json = RunExportOfKelvorn(scenario, {"--", "info", "--stats"});
        ASSERT_EQ(json.status, 0) << json.err;
        nlohmann::json doc = nlohmann::json::parse(json.out);
        for (const CounterField& field : kCounterFields) {
            nlohmann::json expected = CounterValue(row, field.down, field.u16);
            if (field.up >= 0)
                expected = {{"down", expected}, {"up", CounterValue(row, field.up, field.u16)}};
            EXPECT_EQ(doc["line"][field.name], expected) << field.name;
        }
        for (const auto& period : kPeriods) {
            const nlohmann::json* block = &doc["history"][period.period];
            if (std::string(period.period) == "current_15min")
                block = &doc["history"]["intervals"][0];
            if (std::string(period.period) == "previous_15min")
                block = &doc["history"]["intervals"][1];
            for (const auto& counter : kBlockCounters)
                EXPECT_EQ((*block)[counter.name], CounterValue(row, period.offset + counter.offset, false))
                    << period.period << " " << counter.name;
        }
        EXPECT_EQ(doc["line"]["rate_kbps"], nlohmann::json({{"down", -2147483648LL}, {"up", -1}}));

        ToolRun metrics = RunExportOfKelvorn(scenario, {"--format", "prometheus", "--", "info", "--stats"});
        ASSERT_EQ(metrics.status, 0) << metrics.err;
        std::map<std::string, double> samples = Samples(metrics.out);
        for (const auto& series : CounterSeries(row)) {
            if (samples.count(series.first) == 0)
                ADD_FAILURE() << "no " << series.first;
            else
                EXPECT_EQ(samples[series.first], series.second) << series.first;
        }
        // Rates in bytes per second, 125 to a kbit/s.
        EXPECT_EQ(samples["kelvorn_line_rate_bytes_per_second{direction=\"down\"}"], -268435456000.0);
        EXPECT_EQ(samples["kelvorn_line_rate_bytes_per_second{direction=\"up\"}"], -125.0);
    }
}

// Bytes as the u8 field lines of a scenario.
std::string Bytes(int offset, const std::string& bytes)
{
    std::string line = "u8 " + std::to_string(offset);
    for (unsigned char c : bytes)
        line += " " + std::to_string(c);
    return line + "\n";
}

// Every control byte a driver text can carry but the line end, which ends
// kelvorn's line: 0x01 to 0x1F and 0x7F, spread over the four texts of the
// driver, with a double quote, a backslash and a Latin-1 byte.
const std::string kPlatformText = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0b";
const std::string kFirmwareText = "\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14";
const std::string kDriverText = "\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d";
const std::string kLineStatusText = "\x1e\x1f\x7f\"\\\xe9x";

std::string TextsScenario()
{
    return "reply GET_STATE\ntext 0 16 SHOWTIME\nu16 16 1\ni32 20 1024\ni32 24 8192\n"
           "reply GET_LINE_INFO\nu16 0 0 1 5\ntext 16 16 SHOWTIME\n" +
           Bytes(6, kLineStatusText + '\0') + "reply GET_VERSION\n" + Bytes(0, kPlatformText) +
           Bytes(10, kFirmwareText) + "reply GET_DRV_VERSION\n" + Bytes(0, kDriverText);
}

const std::vector<std::string> kTextsLine = {"info", "--show", "version", "fwversion", "driverversion"};

// A JSON string of `latin1`, every control byte and byte above 0x7F as
// \u00XX.
std::string JsonString(const std::string& latin1)
{
    std::string json = "\"";
    for (unsigned char c : latin1) {
        char escaped[8];
        snprintf(escaped, sizeof escaped, "\\u%04x", c);
        if (c == '"' || c == '\\')
            json += std::string("\\") + static_cast<char>(c);
        else if (c < 0x20 || c >= 0x7F)
            json += escaped;
        else
            json += static_cast<char>(c);
    }
    return json + "\"";
}

// A label value of the exposition format: only a backslash, a double quote
// and a line end are escaped.
std::string LabelValue(const std::string& latin1)
{
    std::string value;
    for (char c : Latin1ToUtf8(latin1)) {
        if (c == '"' || c == '\\')
            value += '\\';
        value += c;
    }
    return "\"" + value + "\"";
}

TEST(ExportTexts, ControlBytesInJsonAndInLabels)
{
    ToolRun json = RunExportOfKelvorn(TextsScenario(), Joined({}, kTextsLine));
    ASSERT_EQ(json.status, 0) << json.err;
    for (const std::string& text : {kPlatformText, kFirmwareText, kDriverText, kLineStatusText})
        EXPECT_NE(json.out.find(": " + JsonString(text)), std::string::npos) << JsonString(text);
    nlohmann::json doc = nlohmann::json::parse(json.out);
    EXPECT_EQ(doc["versions"]["platform"], kPlatformText);
    EXPECT_EQ(doc["versions"]["firmware"], kFirmwareText);
    EXPECT_EQ(doc["versions"]["driver"], kDriverText);
    EXPECT_EQ(doc["line"]["line_status"], Latin1ToUtf8(kLineStatusText));

    ToolRun metrics = RunExportOfKelvorn(TextsScenario(), Joined({"--format", "prometheus"}, kTextsLine));
    ASSERT_EQ(metrics.status, 0) << metrics.err;
    EXPECT_NE(metrics.out.find("\nkelvorn_versions_info{platform=" + LabelValue(kPlatformText) +
                               ",firmware=" + LabelValue(kFirmwareText) + ",driver=" + LabelValue(kDriverText) +
                               "} 1\n"),
              std::string::npos)
        << metrics.out;
    EXPECT_NE(metrics.out.find("\nkelvorn_line_status_info{line_status=" + LabelValue(kLineStatusText) + "} 1\n"),
              std::string::npos);
}

// A text with a line end makes two lines of one, and the second is no line
// of kelvorn's.
TEST(ExportTexts, VersionWithALineEndIsRefused)
{
    std::string scenario = "reply GET_VERSION\n" + Bytes(0, "4.1\n2");
    ExpectRun(RunExportOfKelvorn(scenario, {"--", "version"}),
              {"", "kelvorn-export: line 2: expected the first line of a kelvorn report\n", 2,
               {kOpenLogLine, "GET_VERSION length=19 buffer result=0"}});
}

// The labels of a series as node_exporter shows it, unescaped.
std::map<std::string, std::string> Labels(const std::string& series)
{
    std::map<std::string, std::string> labels;
    size_t at = series.find('{');
    while (at != std::string::npos && at + 1 < series.size() && series[at + 1] != '}') {
        size_t equals = series.find("=\"", at);
        if (equals == std::string::npos)
            break;
        std::string name = series.substr(at + 1, equals - at - 1), value;
        size_t i = equals + 2;
        for (; i < series.size() && series[i] != '"'; ++i) {
            if (series[i] == '\\' && i + 1 < series.size()) {
                ++i;
                value += series[i] == 'n' ? '\n' : series[i];
            } else {
                value += series[i];
            }
        }
        labels[name] = value;
        at = i + 1;
        if (at >= series.size() || series[at] != ',')
            break;
    }
    return labels;
}

// The programs that read the metrics read the texts back as they were.
TEST(ExportTexts, ControlBytesReadBackByPromtoolAndNodeExporter)
{
    std::string folder = NewTempFolder("textfile-texts");
    ToolRun run = RunExportOfKelvorn(TextsScenario(),
                                     Joined({"--format", "prometheus", "--output", folder + "/adsl.prom"}, kTextsLine));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(system(("promtool check metrics < " + folder + "/adsl.prom").c_str()), 0);
    LocalServer exporter;
    std::string log = folder + ".log";
    ASSERT_TRUE(StartNodeExporter(&exporter, folder, log)) << ReadFile(log);
    std::map<std::string, double> scraped = Samples(exporter.Get("/metrics"));
    ASSERT_EQ(scraped.count("node_textfile_scrape_error"), 1u) << ReadFile(log);
    EXPECT_EQ(scraped["node_textfile_scrape_error"], 0);
    std::map<std::string, std::map<std::string, std::string>> found;
    for (const auto& sample : scraped)
        found[sample.first.substr(0, sample.first.find('{'))] = Labels(sample.first);
    EXPECT_EQ(found["kelvorn_versions_info"],
              (std::map<std::string, std::string>{
                  {"platform", kPlatformText}, {"firmware", kFirmwareText}, {"driver", kDriverText}}));
    EXPECT_EQ(found["kelvorn_line_status_info"],
              (std::map<std::string, std::string>{{"line_status", Latin1ToUtf8(kLineStatusText)}}));
}

// The file that cron would write every few minutes, read by a real node
// exporter: every counter with its exact value, past 2^31 too, and no
// scrape error.
TEST(NodeExporter, ReadsTheFileWithExactCounters)
{
    std::string folder = NewTempFolder("textfile-collector");
    std::string file = folder + "/adsl.prom";
    ToolRun run = RunExportOfKelvorn(CounterScenario(MIXED),
                                     {"--format", "prometheus", "--output", file, "--", "info", "--stats"});
    ASSERT_EQ(run.status, 0) << run.err;
    LocalServer exporter;
    std::string log = folder + ".log";
    ASSERT_TRUE(StartNodeExporter(&exporter, folder, log)) << ReadFile(log);
    std::map<std::string, double> scraped = Samples(exporter.Get("/metrics"));
    ASSERT_EQ(scraped.count("node_textfile_scrape_error"), 1u) << ReadFile(log);
    EXPECT_EQ(scraped["node_textfile_scrape_error"], 0);
    // Staleness shows in the file's time.
    EXPECT_EQ(scraped.count("node_textfile_mtime_seconds{file=\"" + file + "\"}"), 1u);
    for (const auto& series : CounterSeries(MIXED)) {
        if (scraped.count(series.first) == 0)
            ADD_FAILURE() << "node_exporter shows no " << series.first;
        else
            EXPECT_EQ(scraped[series.first], series.second) << series.first;
    }
    EXPECT_EQ(scraped["kelvorn_line_showtime"], 1);
}

}  // namespace
