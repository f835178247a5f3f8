// kelvorn-export for monitoring: its command line, kelvorn run by it after
// "--" (whose failure must never be written as a good document), the file
// that --output replaces whole, and a real node exporter reading that file.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>

#include "harness.h"

extern char** environ;

namespace {

const char kUsageLine[] =
    "Usage: kelvorn-export [--format json|prometheus|svg] [--output FILE] [-- KELVORN-WORDS...]\n";

const char kHelp[] =
    "Usage: kelvorn-export [--format json|prometheus|svg] [--output FILE] [-- KELVORN-WORDS...]\n"
    "Writes the figures of kelvorn's reports as JSON, Prometheus metrics or an SVG\n"
    "picture. It reads what kelvorn printed on standard input, or runs kelvorn\n"
    "itself with the words after --.\n"
    "  --format FORMAT  json (the default), prometheus or svg\n"
    "  --output FILE    replace FILE whole, or leave it as it was on a failure,\n"
    "                   instead of writing standard output\n"
    "  -h, --help       print this help\n"
    "  --version        print the version\n"
    "Exit status: 0 written, 1 reading, writing or memory failed, 2 input refused,\n"
    "3 a wrong command line, 4 kelvorn failed.\n";

const char kRunningJson[] = "{\n  \"schema\": 1,\n  \"delt_status\": \"running\"\n}\n";
const char kRunningMetrics[] =
    "# HELP kelvorn_delt_status_state_info kelvorn delt --status.\n"
    "# TYPE kelvorn_delt_status_state_info gauge\n"
    "kelvorn_delt_status_state_info{state=\"running\"} 1\n";

std::string Words(const std::vector<std::string>& args)
{
    std::string line;
    for (const std::string& word : args)
        line += " " + word;
    return line;
}

std::vector<std::string> Joined(std::vector<std::string> options, const std::vector<std::string>& words)
{
    options.push_back("--");
    options.insert(options.end(), words.begin(), words.end());
    return options;
}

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
        {{"--version"}, {"kelvorn-export, JSON schema 1\n", "", 0, {}}},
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Words(c.args));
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
            ASSERT_EQ(direct.status, 0) << name << Words(words);
            for (const char* format : {"json", "prometheus"}) {
                SCOPED_TRACE(std::string(name) + " " + format + ":" + Words(words));
                ToolRun piped = RunExport(direct.out, {"--format", format});
                ASSERT_EQ(piped.status, 0) << piped.err;
                ExpectRun(RunExportOfKelvorn(scenario, Joined({"--format", format}, words)),
                          {piped.out, "", 0, direct.requests});
            }
        }
    }
}

// kelvorn's failures: nothing on standard output, what kelvorn printed on
// standard error followed by kelvorn-export's own line, status 4.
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
        for (const char* format : {"json", "prometheus"})
            ExpectRun(RunExportOfKelvorn(c.scenario, Joined({"--format", format}, c.words)),
                      {"", err, 4, direct.requests});
    }
}

std::string WriteScript(const std::string& folder, const std::string& name, const std::string& text)
{
    std::string path = folder + "/" + name;
    std::ofstream(path) << text;
    chmod(path.c_str(), 0755);
    return path;
}

std::string RealPath(const std::string& path)
{
    char real[PATH_MAX];
    if (realpath(path.c_str(), real) == nullptr)
        return path;
    return real;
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

std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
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
         "kelvorn-export: expected a per-tone data set of kelvorn delt --show to draw\n", 2},
        {"device missing", "open fail ENOENT\n", {"info", "--stats"}, "", {"--format", "prometheus"}, -1,
         "ERROR: failed to open /dev/adsl0, errno=2\nkelvorn-export: kelvorn ended with status 1\n", 4},
        {"history request failed", stats + "fail GET_ERR_HISTORY EIO\n", {"info", "--stats"}, "",
         {"--format", "prometheus"}, -1, "", 4},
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
// umask, and holding what standard output would have got.
TEST(ExportOutput, AGoodRunReplacesTheFile)
{
    const std::string scenario = Scenario("showtime-noisy.scenario");
    const std::vector<std::string> words = {"info", "--stats"};
    for (const char* format : {"json", "prometheus"}) {
        SCOPED_TRACE(format);
        std::string folder = FolderWithOldFile(std::string("good-run-") + format);
        ToolRun toStdout = RunExportOfKelvorn(scenario, Joined({"--format", format}, words));
        ASSERT_EQ(toStdout.status, 0) << toStdout.err;
        mode_t umaskBefore = umask(077);
        ToolRun run = RunExportOfKelvorn(scenario, Joined({"--output", folder + "/adsl.prom", "--format", format}, words));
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

}  // namespace
