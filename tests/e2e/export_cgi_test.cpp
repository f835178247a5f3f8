// kelvorn-export as the router's own web server runs it, a CGI program in
// place of a node exporter: the HTTP header of its format and the very
// document of the text-file form, kelvorn_up 0 under status 200 when
// kelvorn failed (the router answered, its line did not), and a refusal as
// status 500 with its reason. Served by a real web server and scraped by a
// real Prometheus server with the shipped rules.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>

#include "export_model.h"
#include "harness.h"
#include "local_server.h"

namespace {

using Json = nlohmann::json;

const char kMetricsType[] = "text/plain; version=0.0.4; charset=utf-8";
const char kRefusal[] = "Status: 500 Internal Server Error\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n";

std::string Header(const std::string& type) { return "Content-Type: " + type + "\r\n\r\n"; }

std::string Scenario(const char* name) { return ReadFile(ScenarioDir() + "/" + name); }

// The variables a web server sets for a CGI program.
RunOptions AsCgi(RunOptions options = RunOptions())
{
    options.environment.insert(options.environment.end(),
                               {"GATEWAY_INTERFACE=CGI/1.1", "REQUEST_METHOD=GET", "SCRIPT_NAME=/cgi-bin/metrics",
                                "SERVER_PROTOCOL=HTTP/1.0", "QUERY_STRING="});
    return options;
}

// The document of the same run in the text-file form: the file --output
// writes.
std::string TextFileForm(const std::string& scenario, const std::vector<std::string>& args)
{
    static int runs = 0;
    std::string file = NewTempFolder("cgi-text-file-form-" + std::to_string(++runs)) + "/adsl.prom";
    std::vector<std::string> withOutput = {"--output", file};
    withOutput.insert(withOutput.end(), args.begin(), args.end());
    ToolRun run = RunExportOfKelvorn(scenario, withOutput);
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadFile(file);
}

// `document` without the line of a page that says when it was made.
std::string WithoutTimeMade(const std::string& document)
{
    size_t made = document.find("<p class=\"made\">");
    if (made == std::string::npos)
        return document;
    size_t end = document.find('\n', made);
    return document.substr(0, made) + document.substr(end == std::string::npos ? document.size() : end);
}

}  // namespace

// A good run: the header of its format, then the same bytes as the file
// the text-file form writes, for every format.
TEST(ExportCgi, AGoodRunIsItsFormatsDocument)
{
    const struct {
        const char* format;
        const char* type;
        const char* scenario;
        std::vector<std::string> words;
    } cases[] = {
        {"prometheus", kMetricsType, "showtime-interleaved.scenario", {"info", "--stats"}},
        {"prometheus", kMetricsType, "delt-completed.scenario", {"delt", "--status", "delt", "--show"}},
        {"json", "application/json", "showtime-fast.scenario", {"info", "--stats"}},
        {"svg", "image/svg+xml", "delt-completed.scenario", {"delt", "--show"}},
        {"html", "text/html; charset=utf-8", "showtime-noisy.scenario", {"info", "--stats"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.scenario);
        std::vector<std::string> args = Joined({"--format", c.format}, c.words);
        std::string file = TextFileForm(Scenario(c.scenario), args);
        ASSERT_FALSE(file.empty());
        ToolRun run = RunExportOfKelvorn(Scenario(c.scenario), Join({"--cgi"}, args), AsCgi());
        // The page says when it was made, to the second: the two runs may
        // fall in two seconds.
        run.out = WithoutTimeMade(run.out);
        ExpectRun(run, {Header(c.type) + WithoutTimeMade(file), "", 0, run.requests});
    }
}

// A failed kelvorn is an answer for the metrics (status 200, kelvorn_up 0),
// a refusal for the other formats; input refused and a wrong command line
// are refusals with their reason in the body, as standard error says it.
TEST(ExportCgi, FailedAndRefusedRuns)
{
    std::string folder = NewTempFolder("cgi-refused");
    RunOptions garbled = AsCgi();
    garbled.program = CopyExport(folder);
    WriteScript(folder, "kelvorn", "#!/bin/sh\necho 'kelvorn: something else'\n");
    garbled.environment.push_back("PATH=" + folder + "/nothing");
    const std::string failed = "kelvorn-export: kelvorn ended with status 1\n";
    const std::string noPicture =
        "kelvorn-export: expected per-tone values of kelvorn delt --show to draw (a test not started or still "
        "running has none)\n";
    const std::string usage = "Usage: kelvorn-export [--format json|prometheus|svg|html] [--output FILE] "
                              "[-- KELVORN-WORDS...]\n";
    const struct {
        const char* name;
        std::string scenario;
        std::vector<std::string> args;
        RunOptions options;
        std::string out;  // empty: a refusal whose body is standard error
        std::string errEnds;
        int status;
    } cases[] = {
        {"kelvorn failed, metrics", "open fail ENOENT\n", {"--cgi", "--format=prometheus", "--", "info", "--stats"},
         AsCgi(), Header(kMetricsType) + KelvornUpMetrics(0), failed, 4},
        {"kelvorn failed, JSON", "open fail ENOENT\n", {"--cgi", "--", "info", "--stats"}, AsCgi(),
         kRefusal + failed, failed, 4},
        {"kelvorn ran out of time", "hang GET_STATE 3600\n",
         {"--cgi", "--format", "prometheus", "--timeout", "1", "--", "info", "--stats"}, AsCgi(),
         Header(kMetricsType) + KelvornUpMetrics(0),
         "kelvorn-export: kelvorn did not finish within 1 s (--timeout) and was killed\n", 4},
        {"no picture to draw", Scenario("showtime-fast.scenario"), {"--cgi", "--format", "svg", "--", "info", "--state"}, AsCgi(),
         kRefusal + noPicture, noPicture, 2},
        {"output refused", "", {"--cgi", "--format", "prometheus", "--", "info", "--state"}, garbled, "", "", 2},
        {"wrong command line", "", {"--cgi", "--format", "yaml", "--", "info"}, AsCgi(), kRefusal + usage, usage, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun run = RunExportOfKelvorn(c.scenario, c.args, c.options);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (!c.out.empty()) {
            EXPECT_EQ(run.out, c.out);
            // Standard error, the web server's log, ends with the reason.
            ASSERT_GE(run.err.size(), c.errEnds.size()) << run.err;
            EXPECT_EQ(run.err.substr(run.err.size() - c.errEnds.size()), c.errEnds);
            continue;
        }
        // kelvorn's output refused: the body is the message, whose line and
        // expectation the parser's own tests hold.
        ASSERT_EQ(run.out.compare(0, strlen(kRefusal), kRefusal), 0) << run.out;
        EXPECT_EQ(run.out.substr(strlen(kRefusal)), run.err);
        EXPECT_EQ(run.err.compare(0, 24, "kelvorn-export: line 1: "), 0) << run.err;
    }
}

namespace {

// BusyBox's web server with kelvorn-export as its CGI program
// /cgi-bin/metrics, and a Prometheus server with the shipped rules
// scraping it every second. The program's words and the driver's scenario
// are files the test rewrites between scrapes.
class CgiMonitoring : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = NewTempFolder("cgi-monitoring");
        std::string root = folder_ + "/www";
        ASSERT_EQ(system(("mkdir -p " + root + "/cgi-bin " + folder_ + "/prometheus").c_str()), 0);
        scenario_ = folder_ + "/driver.scenario";
        words_ = folder_ + "/words";
        Use(Scenario("showtime-interleaved.scenario"), "--format prometheus -- info --stats");
        WriteScript(root + "/cgi-bin", "metrics", Script());
        ASSERT_TRUE(StartWebServer(&web_, root, folder_ + "/httpd.log")) << ReadFile(folder_ + "/httpd.log");
        const char* rules = getenv("KELVORN_ALERT_RULES");
        ASSERT_NE(rules, nullptr);
        ASSERT_TRUE(StartPrometheus(&prometheus_, folder_ + "/prometheus", rules, web_.Port(),
                                    folder_ + "/prometheus.log", "/cgi-bin/metrics"))
            << ReadFile(folder_ + "/prometheus.log");
    }

    // The script a router's web server runs: the scenario stands in for the
    // driver, and kelvorn-export is started as the target's programs are.
    std::string Script() const
    {
        std::string program = ExportBesideKelvorn();
        std::string start = program;
        std::string variables = "KELVORN_SIM_SCENARIO='" + scenario_ + "'";
        if (TargetIsEmulated()) {
            start = std::string(getenv("KELVORN_EMULATOR")) + " " + program;
            variables += " PATH='" + std::string(getenv("PATH")) + "'";
        } else {
            variables += " LD_PRELOAD='" + std::string(getenv("KELVORN_SIM")) + "'";
        }
        return "#!/bin/sh\nexport " + variables + "\nexec " + start + " --cgi $(/bin/cat '" + words_ + "')\n";
    }

    void Use(const std::string& scenario, const std::string& words)
    {
        std::ofstream(scenario_) << scenario;
        std::ofstream(words_) << words;
    }

    Json Query(const std::string& expression) const
    {
        Json answer = Json::parse(prometheus_.Get("/api/v1/query?query=" + UrlEncoded(expression)), nullptr, false);
        if (answer.is_discarded() || !answer.is_object() || answer.value("status", "") != "success")
            return Json();
        return answer["data"]["result"];
    }

    // The one value of `expression` once it reads `expected`, within 30
    // seconds; NaN when it never held one value.
    double WaitFor(const std::string& expression, double expected) const
    {
        double value = std::nan("");
        for (int tries = 0; tries < 150; ++tries) {
            Json result = Query(expression);
            value = std::nan("");
            if (result.is_array() && result.size() == 1)
                value = std::stod(result[0]["value"][1].get<std::string>());
            if (value == expected)
                break;
            usleep(200000);
        }
        return value;
    }

    std::string Logs() const { return ReadFile(folder_ + "/prometheus.log") + ReadFile(folder_ + "/httpd.log"); }

    std::string folder_;
    std::string scenario_;
    std::string words_;
    LocalServer web_;
    LocalServer prometheus_;
};

}  // namespace

// What the web server answers is the text-file form's document under the
// metrics' header; Prometheus's own `up` says whether the router answered,
// kelvorn_up whether kelvorn read the line.
TEST_F(CgiMonitoring, ServedByTheRoutersWebServer)
{
    const std::string good = Scenario("showtime-interleaved.scenario");
    std::string answer = web_.Fetch("/cgi-bin/metrics");
    std::string file = TextFileForm(good, {"--format", "prometheus", "--", "info", "--stats"});
    ASSERT_FALSE(file.empty());
    size_t body = answer.find("\r\n\r\n");
    ASSERT_NE(body, std::string::npos) << answer;
    EXPECT_EQ(answer.compare(0, 7, "HTTP/1."), 0) << answer.substr(0, body);
    EXPECT_EQ(answer.compare(8, 8, " 200 OK\r"), 0) << answer.substr(0, body);
    EXPECT_NE(answer.substr(0, body).find(std::string("\r\nContent-Type: ") + kMetricsType), std::string::npos)
        << answer.substr(0, body);
    EXPECT_EQ(answer.substr(body + 4), file);

    const struct {
        const char* name;
        std::string scenario;
        const char* words;
        double up;
        double kelvornUp;  // NaN: absent
        double showtime;
    } states[] = {
        {"good", good, "--format prometheus -- info --stats", 1, 1, 1},
        {"kelvorn fails", "open fail ENOENT\n", "--format prometheus -- info --stats", 1, 0, std::nan("")},
        {"refused", good, "--format svg -- info --stats", 0, std::nan(""), std::nan("")},
        {"good again", good, "--format prometheus -- info --stats", 1, 1, 1},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(s.name);
        Use(s.scenario, s.words);
        EXPECT_EQ(WaitFor("up", s.up), s.up) << Logs();
        if (std::isnan(s.kelvornUp)) {
            EXPECT_EQ(Query("kelvorn_up").size(), 0u);
        } else {
            EXPECT_EQ(WaitFor("kelvorn_up", s.kelvornUp), s.kelvornUp);
        }
        if (std::isnan(s.showtime))
            EXPECT_EQ(Query("kelvorn_line_showtime").size(), 0u);
        else
            EXPECT_EQ(WaitFor("kelvorn_line_showtime", s.showtime), s.showtime);
    }
    // Every shipped rule evaluates against the CGI's series.
    Json rules = Json::parse(prometheus_.Get("/api/v1/rules"), nullptr, false);
    ASSERT_TRUE(rules.is_object() && rules["data"]["groups"].is_array()) << rules.dump();
    for (const Json& group : rules["data"]["groups"]) {
        for (const Json& rule : group["rules"])
            EXPECT_EQ(rule.value("health", ""), "ok") << rule.dump();
    }
}
