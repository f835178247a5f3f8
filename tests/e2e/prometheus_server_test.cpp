// kelvorn-export as an operator runs it: the cron command writing the file,
// a real node exporter serving its folder, and a real Prometheus server
// scraping the node exporter every second with the shipped alerting rules,
// asked through its HTTP API what it holds.
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "harness.h"
#include "local_server.h"

namespace {

using Json = nlohmann::json;

// The servers of one test, started in a folder of their own; their
// destructors stop them whatever the test does.
class Monitoring : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = NewTempFolder("monitoring-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        textfiles_ = folder_ + "/textfile";
        ASSERT_EQ(system(("mkdir " + textfiles_ + " " + folder_ + "/prometheus").c_str()), 0);
        ASSERT_TRUE(StartNodeExporter(&nodeExporter_, textfiles_, folder_ + "/node-exporter.log"))
            << ReadFile(folder_ + "/node-exporter.log");
        const char* rules = getenv("KELVORN_ALERT_RULES");
        ASSERT_NE(rules, nullptr);
        ASSERT_TRUE(StartPrometheus(&prometheus_, folder_ + "/prometheus", rules, nodeExporter_.Port(),
                                    folder_ + "/prometheus.log"))
            << ReadFile(folder_ + "/prometheus.log");
    }

    // One run of the cron command against the driver of `scenario`.
    ToolRun CronRun(const std::string& scenario)
    {
        return RunExportOfKelvorn(scenario, {"--format", "prometheus", "--output", textfiles_ + "/adsl.prom", "--",
                                             "info", "--stats"});
    }

    // The "data" member of an API answer whose status is "success"; null
    // otherwise.
    Json Api(const std::string& target) const
    {
        Json answer = Json::parse(prometheus_.Get(target), nullptr, false);
        if (answer.is_discarded() || !answer.is_object() || answer.value("status", "") != "success")
            return Json();
        return answer["data"];
    }

    // The samples of an instant query, as a list of {metric, value}.
    Json Query(const std::string& expression) const
    {
        Json data = Api("/api/v1/query?query=" + UrlEncoded(expression));
        if (!data.is_object() || data.value("resultType", "") != "vector")
            return Json();
        return data["result"];
    }

    // Asks again, every fifth of a second for 30 seconds at most, until
    // `holds` says yes; the last answer.
    Json WaitFor(const std::string& expression, const std::function<bool(const Json&)>& holds) const
    {
        Json result;
        for (int tries = 0; tries < 150; ++tries) {
            result = Query(expression);
            if (result.is_array() && holds(result))
                break;
            usleep(200000);
        }
        return result;
    }

    std::string Logs() const { return ReadFile(folder_ + "/prometheus.log") + ReadFile(folder_ + "/node-exporter.log"); }

    std::string folder_;
    std::string textfiles_;
    LocalServer nodeExporter_;
    LocalServer prometheus_;
};

// The one value of a query's single sample; NaN when there is not one.
double OnlyValue(const Json& result)
{
    if (!result.is_array() || result.size() != 1)
        return std::nan("");
    return std::stod(result[0]["value"][1].get<std::string>());
}

std::function<bool(const Json&)> ValueIs(double expected)
{
    return [expected](const Json& result) { return OnlyValue(result) == expected; };
}

// The server loads the shipped rules and evaluates every one of them
// against the node exporter's series without an error.
TEST_F(Monitoring, EvaluatesTheShippedRules)
{
    ToolRun run = CronRun(ReadFile(ScenarioDir() + "/showtime-fast.scenario"));
    ASSERT_EQ(run.status, 0) << run.err;
    Json showtime = WaitFor("kelvorn_line_showtime", ValueIs(1));
    ASSERT_EQ(OnlyValue(showtime), 1) << showtime.dump() << Logs();
    EXPECT_EQ(showtime[0]["metric"]["job"], "node");

    Json rules;
    for (int tries = 0; tries < 150; ++tries) {
        Json data = Api("/api/v1/rules");
        bool evaluated = data.is_object() && data["groups"].is_array() && data["groups"].size() == 1;
        for (const Json& rule : evaluated ? data["groups"][0]["rules"] : Json::array())
            evaluated = evaluated && rule.value("health", "") == "ok";
        rules = data;
        if (evaluated)
            break;
        usleep(200000);
    }
    ASSERT_TRUE(rules.is_object() && rules["groups"].is_array() && rules["groups"].size() == 1) << rules.dump();
    const Json& group = rules["groups"][0];
    EXPECT_EQ(group["name"], "kelvorn");
    std::vector<std::string> names;
    for (const Json& rule : group["rules"]) {
        names.push_back(rule.value("name", ""));
        EXPECT_EQ(rule.value("health", ""), "ok") << rule.dump();
        EXPECT_EQ(rule["labels"].count("severity"), 1u) << rule.dump();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"KelvornFailing", "KelvornFiguresStale", "KelvornTargetDown",
                                               "KelvornFiguresMissing", "KelvornLineOutOfShowtime",
                                               "KelvornLineRetrained", "KelvornErroredSeconds",
                                               "KelvornSeverelyErroredSeconds", "KelvornUnavailableSeconds",
                                               "KelvornSnrMarginLow"}));
}

// The lines of a document that are samples, not comments.
int SampleLines(const std::string& document)
{
    std::istringstream lines(document);
    int samples = 0;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != '#')
            ++samples;
    }
    return samples;
}

// The cron command run three times, kelvorn failing the second time: in
// Prometheus kelvorn_up reads 1, 0, 1, and while it is 0 the line's series
// are gone (stale), not frozen at the last good run's values.
TEST_F(Monitoring, AFailedRunReadsAsAFailure)
{
    const std::string good = ReadFile(ScenarioDir() + "/showtime-fast.scenario");
    const char kLineSeries[] = "{__name__=~\"kelvorn_.+\", __name__!=\"kelvorn_up\"}";
    const struct {
        const char* name;
        std::string scenario;
        int status;
        double up;
    } runs[] = {
        {"good", good, 0, 1},
        {"device missing", "open fail ENOENT\n", 4, 0},
        {"good again", good, 0, 1},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.name);
        ToolRun run = CronRun(r.scenario);
        ASSERT_EQ(run.status, r.status) << run.err;
        Json up = WaitFor("kelvorn_up", ValueIs(r.up));
        ASSERT_EQ(OnlyValue(up), r.up) << up.dump() << Logs();
        EXPECT_EQ(up[0]["metric"]["job"], "node");
        // The scrape that brought kelvorn_up brought the line's series, or
        // their end.
        Json line = Query(kLineSeries);
        ASSERT_TRUE(line.is_array()) << Logs();
        if (r.up == 1)
            EXPECT_EQ(static_cast<int>(line.size()), SampleLines(ReadFile(textfiles_ + "/adsl.prom")) - 1);
        else
            EXPECT_EQ(line.size(), 0u) << line.dump();
        EXPECT_EQ(OnlyValue(Query("node_textfile_scrape_error")), 0);
    }
    // What Prometheus kept, a sample a second: 1, then 0, then 1.
    Json data = Api("/api/v1/query?query=" + UrlEncoded("kelvorn_up[10m]"));
    ASSERT_TRUE(data.is_object() && data["result"].is_array() && data["result"].size() == 1) << data.dump();
    std::vector<double> seen;
    for (const Json& sample : data["result"][0]["values"]) {
        double value = std::stod(sample[1].get<std::string>());
        if (seen.empty() || seen.back() != value)
            seen.push_back(value);
    }
    EXPECT_EQ(seen, (std::vector<double>{1, 0, 1}));
}

}  // namespace

namespace {

// The sample lines of a Prometheus document (comments left out).
int Samples(const std::string& document)
{
    int samples = 0;
    size_t at = 0;
    while (at < document.size()) {
        size_t end = document.find('\n', at);
        if (end == std::string::npos)
            end = document.size();
        if (end > at && document[at] != '#')
            ++samples;
        at = end + 1;
    }
    return samples;
}

// A scenario with the interval count of its error history set: the number
// of earlier quarter hours the driver holds.
std::string WithEarlierQuarterHours(const std::string& scenario, int count)
{
    return scenario + "reply GET_ERR_HISTORY\nu16 1980 " + std::to_string(count) + "\n";
}

}  // namespace

// The series a router costs, as export/README.md gives them: its document
// of info --stats in showtime, before the driver holds an earlier quarter
// hour, out of showtime with and without one; and a real node exporter's
// own beside them, with the text-file collector alone and with
// --web.disable-exporter-metrics.
TEST(RouterSeries, AsTheDocumentsCountThem)
{
    const std::string showtime = ReadFile(ScenarioDir() + "/showtime-interleaved.scenario");
    const std::string idle = ReadFile(ScenarioDir() + "/idle.scenario");
    const struct {
        const char* name;
        std::string scenario;
        int samples;
    } documents[] = {
        {"in showtime", showtime, 85},
        {"in showtime, no earlier quarter hour", WithEarlierQuarterHours(showtime, 0), 79},
        {"out of showtime", WithEarlierQuarterHours(idle, 3), 34},
        {"out of showtime, no earlier quarter hour", WithEarlierQuarterHours(idle, 0), 28},
    };
    for (const auto& d : documents) {
        SCOPED_TRACE(d.name);
        ToolRun run = RunExportOfKelvorn(d.scenario, {"--format", "prometheus", "--", "info", "--stats"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Samples(run.out), d.samples) << run.out;
    }

    std::string folder = NewTempFolder("router-series");
    std::string textfiles = folder + "/textfile";
    ASSERT_EQ(system(("mkdir " + textfiles).c_str()), 0);
    ToolRun cron = RunExportOfKelvorn(showtime, {"--format", "prometheus", "--output", textfiles + "/adsl.prom", "--",
                                                 "info", "--stats"});
    ASSERT_EQ(cron.status, 0) << cron.err;
    const struct {
        std::vector<std::string> options;
        int own;  // the node exporter's own samples, its file's time among them
    } exporters[] = {
        {{}, 51},
        {{"--web.disable-exporter-metrics"}, 7},
    };
    for (const auto& e : exporters) {
        SCOPED_TRACE(Describe(e.options));
        LocalServer exporter;
        std::vector<std::string> args = {"prometheus-node-exporter", "--web.listen-address=127.0.0.1:{port}",
                                         "--collector.disable-defaults", "--collector.textfile",
                                         "--collector.textfile.directory=" + textfiles};
        args.insert(args.end(), e.options.begin(), e.options.end());
        ASSERT_TRUE(exporter.Start(args, folder + "/node-exporter.log")) << ReadFile(folder + "/node-exporter.log");
        EXPECT_EQ(Samples(exporter.Get("/metrics")), 85 + e.own);
    }
}
