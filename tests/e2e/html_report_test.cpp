// kelvorn-export --format html in a real browser: headless Chromium opens the
// page of each ready line test, of a line with a full day of history, of
// the whole line test and of each ready pair of an earlier and a later
// test, at a phone's width and a desktop's, takes a
// screenshot of each and prints the page; the page must load with no
// console message and no request beyond itself, and each of its parts must
// be in the rendered page. Every page is valid HTML by a validator. The
// screenshots and PDFs stay in the build's html-report folder, a folder for
// each suite, to be looked at.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "harness.h"
#include "sim/scenario_reader.h"

namespace {

const char kReportTime[] = "SOURCE_DATE_EPOCH=1766300000";

struct ReportPage {
    std::string name;  // of the scenario, unless `scenario` names it
    std::vector<std::string> args;  // kelvorn-export's, after --format html
    std::vector<std::string> sections;  // the ids of the page's parts
    std::string scenario;
    // The scenario of an earlier line test, whose delt --show is given as
    // --before; empty for none.
    std::string before;
    bool differentLines;
};

// Whether the scenario's driver says its line test has completed: its test
// state byte is 1.
bool TestCompleted(std::string text)
{
    std::unique_ptr<Scenario> scenario(new Scenario());
    ScenarioError error;
    FILE* file = fmemopen(&text[0], text.size(), "r");
    bool read = file != nullptr && ReadScenario(file, false, scenario.get(), &error);
    if (file != nullptr)
        fclose(file);
    const ScenarioReply& status = scenario->replies[FindSimRequest("DELT_STATUS")];
    return read && status.written[0] && status.bytes[0] == 1;
}

// The page of each ready line test, whose verdict leads where the test has
// completed; of a line with a full day of history; of the versions; and of
// the whole line test.
std::vector<ReportPage> Pages()
{
    std::vector<ReportPage> pages;
    for (const std::string& file : ReadyScenarios()) {
        std::string name = file.substr(0, file.size() - 9);
        if (name.compare(0, 5, "delt-") != 0)
            continue;
        pages.push_back({name, {"--", "delt", "--status", "delt", "--show"}, {"delt"}, "", "", false});
        if (TestCompleted(ReadFile(ScenarioDir() + "/" + file)))
            pages.back().sections = {"reading", "findings", "delt"};
    }
    pages.push_back(
        {"showtime-interleaved", {"--", "info", "--stats"}, {"reading", "state", "line", "history"}, "", "", false});
    pages.push_back({"versions", {"--", "info", "--state", "fwversion", "driverversion", "version"},
                     {"reading", "state", "versions"}, "", "", false});
    pages.push_back(
        {"line-test", {"--line-test"}, {"reading", "findings", "state", "line", "history", "delt"}, "", "", false});
    const struct {
        const char* name;
        const char* before;
        const char* after;
        bool differentLines;
    } pairs[] = {
        {"pair-tap-removed", "delt-pair-tap-before", "delt-pair-tap-after", false},
        {"pair-station-filtered", "delt-pair-station-before", "delt-pair-station-after", false},
        {"pair-different-lines", "delt-pair-lines-1km", "delt-pair-lines-2km", true},
    };
    for (const auto& pair : pairs)
        pages.push_back({pair.name, {"--", "delt", "--show"}, {"reading", "findings", "changes", "delt"}, pair.after,
                         pair.before, pair.differentLines});
    return pages;
}

// A failing case names its page.
void PrintTo(const ReportPage& page, std::ostream* out)
{
    *out << page.name;
}

const char* const kAllSections[] = {"reading", "findings", "changes", "state", "line", "history", "delt", "versions"};

// Where the pages, screenshots and PDFs go: the build's own folder, a folder
// a suite, since the suites of one build (its own, memcheck's shards) run
// side by side and each writes every page.
std::string ReportFolder()
{
    std::string bin = getenv("KELVORN_EXPORT_BIN");
    std::string folder = bin.substr(0, bin.rfind('/')) + "/html-report";
    mkdir(folder.c_str(), 0755);
    const char* target = getenv("KELVORN_TARGET");
    if (target != nullptr && *target != '\0') {
        folder += "/";
        folder += target;
        mkdir(folder.c_str(), 0755);
    }
    return folder;
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Runs a shell command with its output and errors in files; its status.
int Shell(const std::string& command, const std::string& out, const std::string& err)
{
    int status = system((command + " >" + out + " 2>" + err).c_str());
    if (status == -1 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::string PageOf(const ReportPage& page)
{
    RunOptions options;
    options.environment = {kReportTime};
    std::vector<std::string> args = {"--format", "html"};
    if (!page.before.empty()) {
        RunOptions earlier;
        earlier.scenario = ReadFile(ScenarioDir() + "/" + page.before + ".scenario");
        ToolRun show = RunTool({"delt", "--show"}, earlier);
        EXPECT_EQ(show.status, 0) << show.err;
        static int made = 0;
        std::string file = NewTempFolder("earlier-" + page.name + "-" + std::to_string(++made)) + "/earlier.txt";
        WriteText(file, show.out);
        args.insert(args.end(), {"--before", file});
    }
    args.insert(args.end(), page.args.begin(), page.args.end());
    std::string scenario = page.scenario.empty() ? page.name : page.scenario;
    ToolRun run = RunExportOfKelvorn(ReadFile(ScenarioDir() + "/" + scenario + ".scenario"), args, options);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

// The requests the page made: those of the net log made on behalf of a
// document. The browser's own (its updates and the like, which the flags do
// not all silence) have no origin.
std::vector<std::string> PageRequests(const std::string& netLog)
{
    std::string text = ReadFile(netLog);
    nlohmann::json log = nlohmann::json::parse(text, nullptr, false);
    // A log the browser did not get to close lacks its last brackets.
    if (log.is_discarded())
        log = nlohmann::json::parse(text + "]}", nullptr, false);
    std::vector<std::string> requests;
    if (log.is_discarded() || !log.contains("constants") || !log.contains("events")) {
        ADD_FAILURE() << "no net log in " << netLog;
        return requests;
    }
    int startJob = log["constants"]["logEventTypes"].value("URL_REQUEST_START_JOB", -1);
    for (const auto& event : log["events"]) {
        if (event.value("type", -2) != startJob || !event.contains("params"))
            continue;
        const auto& params = event["params"];
        if (params.contains("url") && params.value("initiator", "") != "not an origin")
            requests.push_back(params["url"].get<std::string>());
    }
    return requests;
}

// What the browser said of the page's console: lines the logging marks as
// console messages.
std::vector<std::string> ConsoleLines(const std::string& err)
{
    std::vector<std::string> lines;
    std::string text = ReadFile(err);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (line.find(":CONSOLE") != std::string::npos)
            lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// Chromium with a profile of its own, nothing of its own fetched, logging
// the console to standard error and every request to a net log.
std::string Browser(const std::string& work, const std::string& netLog)
{
    std::string profile = work + "/profile";
    std::string command = "chromium --headless --disable-gpu --disable-quic --no-first-run "
                          "--disable-background-networking --disable-component-update --disable-sync "
                          "--hide-scrollbars --enable-logging=stderr --v=0 --user-data-dir=" +
                          profile + " --log-net-log=" + netLog;
    if (geteuid() == 0)
        command += " --no-sandbox";
    return command;
}

class HtmlReport : public testing::TestWithParam<ReportPage> {};

TEST_P(HtmlReport, LoadsAloneAndShowsEachPart)
{
    const ReportPage& page = GetParam();
    std::string folder = ReportFolder();
    std::string work = NewTempFolder("browser-" + page.name);
    std::string html = PageOf(page);
    ASSERT_FALSE(html.empty());
    std::string file = folder + "/" + page.name + ".html";
    WriteText(file, html);
    std::string url = "file://" + file;
    const struct {
        std::string what;
        std::string flags;
        std::string output;  // a file the run makes
    } runs[] = {
        {"phone", "--window-size=390,3200 --screenshot=" + folder + "/" + page.name + "-390.png",
         folder + "/" + page.name + "-390.png"},
        {"desktop", "--window-size=1280,3200 --screenshot=" + folder + "/" + page.name + "-1280.png",
         folder + "/" + page.name + "-1280.png"},
        {"print", "--no-pdf-header-footer --print-to-pdf=" + folder + "/" + page.name + ".pdf",
         folder + "/" + page.name + ".pdf"},
        {"dom", "--dump-dom", ""},
    };
    for (size_t i = 0; i < sizeof runs / sizeof runs[0]; ++i) {
        const auto& run = runs[i];
        SCOPED_TRACE(run.what);
        if (!run.output.empty())
            unlink(run.output.c_str());
        std::string netLog = work + "/" + run.what + ".netlog";
        std::string out = work + "/" + run.what + ".out", err = work + "/" + run.what + ".err";
        int status = Shell("timeout 120 " + Browser(work + "/" + run.what, netLog) + " " + run.flags + " " + url, out,
                           err);
        ASSERT_EQ(status, 0) << "chromium (dev/packages installs it) failed:\n" << ReadFile(err);
        EXPECT_EQ(ConsoleLines(err), std::vector<std::string>{});
        EXPECT_EQ(PageRequests(netLog), std::vector<std::string>{});
        if (!run.output.empty())
            EXPECT_GT(ReadFile(run.output).size(), 1000u) << run.output;
        if (run.what != "dom")
            continue;
        std::string dom = ReadFile(out);
        EXPECT_NE(dom.find("<h1>ADSL line report</h1>"), std::string::npos) << dom.substr(0, 400);
        for (const char* id : kAllSections) {
            bool expected = std::find(page.sections.begin(), page.sections.end(), id) != page.sections.end();
            EXPECT_EQ(dom.find(std::string("<section id=\"") + id + "\">") != std::string::npos, expected) << id;
        }
        // The reading for the subscriber leads the page.
        size_t first = dom.find("<section id=\"");
        EXPECT_EQ(dom.compare(first, 13 + page.sections[0].size(), "<section id=\"" + page.sections[0]), 0)
            << dom.substr(first, 40);
        if (page.before.empty())
            continue;
        // The earlier curves, dotted under the new ones on the four panels
        // that have them, and named beside a sample of their line, for a
        // reader who cannot tell the colours apart; the changes in words.
        EXPECT_EQ(Count(dom, "<path class=\"w\""), 5u);
        EXPECT_EQ(Count(dom, ">the earlier test</text>"), 1u);
        EXPECT_EQ(Count(dom, "<section id=\"changes\">"), 1u);
        EXPECT_GT(Count(dom.substr(dom.find("<section id=\"changes\">")), "<li>"), 2u);
        EXPECT_EQ(Count(dom, "<p class=\"warn\">"), page.differentLines ? 1u : 0u);
    }
    EXPECT_EQ(ReadFile(folder + "/" + page.name + ".pdf").compare(0, 5, "%PDF-"), 0);
}

INSTANTIATE_TEST_SUITE_P(ReadyScenarios, HtmlReport, testing::ValuesIn(Pages()),
                         [](const testing::TestParamInfo<ReportPage>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The page's styles as the browser applies them: a misspelt property is
// dropped without a word, so the browser is asked what each part of a table
// and of a picture's figure came out as. The page runs no script and its
// policy forbids one; a copy without the policy, with a script that writes
// the computed styles into the page, is read back from the browser's DOM.
TEST(HtmlReportStyles, AsTheBrowserComputesThem)
{
    const struct {
        const char* selector;
        const char* property;
        const char* value;
    } cases[] = {
        // The rows of a table are parted by a line, which needs collapsed
        // borders.
        {"#line table", "border-collapse", "collapse"},
        {"#line tbody tr", "border-top-style", "solid"},
        {"#line td.num", "text-align", "right"},
        {"#history .wide table", "border-collapse", "collapse"},
        {"h2", "border-bottom-style", "solid"},
        // A picture wider than a phone scrolls sideways within its figure.
        {"#history figure", "overflow-x", "auto"},
    };
    std::string page = PageOf({"showtime-interleaved", {"--", "info", "--stats"}, {}});
    const std::string policy = "<meta http-equiv=\"Content-Security-Policy\"";
    size_t at = page.find(policy);
    ASSERT_NE(at, std::string::npos);
    page.erase(at, page.find('>', at) + 1 - at);
    std::string script = "<pre id=\"computed\"></pre>\n<script>\nconst cases = [";
    for (const auto& c : cases)
        script += std::string("[\"") + c.selector + "\", \"" + c.property + "\"],";
    script += "];\ndocument.getElementById(\"computed\").textContent = cases.map(c => {\n"
              "  const e = document.querySelector(c[0]);\n"
              "  return e ? getComputedStyle(e).getPropertyValue(c[1]) : \"(no such element)\";\n"
              "}).join(\"|\");\n</script>\n";
    at = page.find("</body>");
    ASSERT_NE(at, std::string::npos);
    page.insert(at, script);
    std::string work = NewTempFolder("browser-styles");
    std::string file = work + "/styles.html";
    WriteText(file, page);
    std::string out = work + "/dom.out", err = work + "/dom.err";
    int status = Shell("timeout 120 " + Browser(work, work + "/styles.netlog") + " --dump-dom file://" + file, out, err);
    ASSERT_EQ(status, 0) << "chromium (dev/packages installs it) failed:\n" << ReadFile(err);
    std::string dom = ReadFile(out);
    const std::string start = "<pre id=\"computed\">";
    at = dom.find(start);
    ASSERT_NE(at, std::string::npos) << dom.substr(0, 400);
    at += start.size();
    std::string computed = dom.substr(at, dom.find("</pre>", at) - at);
    std::vector<std::string> values;
    for (size_t from = 0;; ) {
        size_t bar = computed.find('|', from);
        values.push_back(computed.substr(from, bar - from));
        if (bar == std::string::npos)
            break;
        from = bar + 1;
    }
    ASSERT_EQ(values.size(), sizeof cases / sizeof cases[0]) << computed;
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i], cases[i].value) << cases[i].selector << " " << cases[i].property;
}

// Valid HTML by the validator, the driver's worst texts included.
TEST(HtmlReportValid, ByTheValidator)
{
    std::string work = NewTempFolder("html-valid");
    std::vector<std::pair<std::string, std::string>> pages;
    for (const ReportPage& page : Pages())
        pages.push_back({page.name, PageOf(page)});
    RunOptions options;
    options.exportTool = true;
    options.environment = {kReportTime};
    options.input = "kelvorn version - QOR v<b>&amp;\"q\" 'a' \x01\x1b[1m\x7f\xe9\n"
                    "ADSL DRV: version - </td></table><script>x</script>\n";
    ToolRun hostile = RunTool({"--format", "html"}, options);
    ASSERT_EQ(hostile.status, 0) << hostile.err;
    pages.push_back({"hostile texts", hostile.out});
    for (const auto& page : pages) {
        SCOPED_TRACE(page.first);
        std::string file = work + "/page.html";
        WriteText(file, page.second);
        int status = Shell("tidy -quiet -errors " + file, work + "/tidy.out", work + "/tidy.err");
        EXPECT_EQ(status, 0) << "tidy (dev/packages installs it):\n" << ReadFile(work + "/tidy.err");
        EXPECT_EQ(ReadFile(work + "/tidy.err"), "");
    }
}

}  // namespace
