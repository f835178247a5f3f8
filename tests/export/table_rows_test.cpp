// What the columns of the export's rows make of a figure, seen in what the
// program writes: the unit of each metric, the colours and the drawing of
// each panel, and the JSON layout byte for byte as export/README.md shows it.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <set>
#include <string>

#include "export/write/writers.h"
#include "export_support.h"
#include "svg_reader.h"

namespace {

// The rates kelvorn prints in kbit/s; the metrics give them in bytes per
// second, 125 to each kbit/s. Every other figure keeps its unit: each
// sample of the line detail and the state summary is the JSON document's
// figure, times 125 for a rate alone.
const std::set<std::string> kRatesInKbps = {"state/rate_kbps", "line/max_rate_kbps", "line/rate_kbps"};

TEST(TableRows, EachMetricInTheDocumentedUnit)
{
    std::string text = ShowtimeSummary(1024, 8192) + ShowtimeDetail("ADSL2+");
    nlohmann::json document = ExportJson(text);
    Exported metrics = Export(text, FORMAT_PROMETHEUS);
    ASSERT_EQ(metrics.status, EXPORT_OK) << metrics.message;
    const std::regex sample("kelvorn_(state|line)_([a-z_]+)\\{direction=\"(down|up)\"\\} (-?[0-9.]+)");
    const std::string bytes = "_bytes_per_second";
    std::set<std::string> rates;
    int samples = 0;
    for (auto it = std::sregex_iterator(metrics.out.begin(), metrics.out.end(), sample); it != std::sregex_iterator();
         ++it) {
        std::string report = (*it)[1], name = (*it)[2], direction = (*it)[3];
        double value = std::stod((*it)[4]);
        SCOPED_TRACE(report + " " + name + " " + direction);
        double factor = 1;
        if (name.size() > bytes.size() && name.compare(name.size() - bytes.size(), bytes.size(), bytes) == 0) {
            name = name.substr(0, name.size() - bytes.size()) + "_kbps";
            factor = 125;
            rates.insert(report + "/" + name);
        } else if (name.size() > 6 && name.compare(name.size() - 6, 6, "_total") == 0) {
            name = name.substr(0, name.size() - 6);
        }
        ASSERT_TRUE(document[report][name].is_object()) << "no such pair in the JSON document";
        EXPECT_DOUBLE_EQ(value, document[report][name][direction].get<double>() * factor);
        ++samples;
    }
    EXPECT_GT(samples, 0);
    EXPECT_EQ(rates, kRatesInKbps);
}

// The same through the writer: 8192 kbit/s down and 1024 up in the summary.
TEST(TableRows, RatesComeOutInBytesPerSecond)
{
    Exported exported = Export(ShowtimeSummary(1024, 8192) + ShowtimeDetail("ADSL2+"), FORMAT_PROMETHEUS);
    ASSERT_EQ(exported.status, EXPORT_OK) << exported.message;
    const char* const samples[] = {
        "\nkelvorn_state_rate_bytes_per_second{direction=\"down\"} 1024000\n",
        "\nkelvorn_state_rate_bytes_per_second{direction=\"up\"} 128000\n",
        // 17648 and 1021 kbit/s, 19828 and 1180 kbit/s
        "\nkelvorn_line_rate_bytes_per_second{direction=\"down\"} 2206000\n",
        "\nkelvorn_line_rate_bytes_per_second{direction=\"up\"} 127625\n",
        "\nkelvorn_line_max_rate_bytes_per_second{direction=\"down\"} 2478500\n",
        "\nkelvorn_line_max_rate_bytes_per_second{direction=\"up\"} 147500\n",
        // dB stays dB.
        "\nkelvorn_line_snr_margin_db{direction=\"down\"} 6.1\n",
    };
    for (const char* sample : samples)
        EXPECT_NE(exported.out.find(sample), std::string::npos) << sample << exported.out;
}

const char kAllToneSets[] = "HLINSCds=256\nHLINpsds=300,400,3,4\nQLNpsds=-120,-121\nSNRpsds=30,31\n"
                            "BITSpsds=3,15\nGAINSpsds=512,600\n";

// A colour the renderers do not know draws nothing, and the picture stays
// valid XML: each panel's values must be drawn in a colour #rrggbb, each
// panel in one of its own.
TEST(TableRows, EachPanelDrawsInAColourOfItsOwn)
{
    Exported exported = Export(kAllToneSets, FORMAT_SVG);
    ASSERT_EQ(exported.status, EXPORT_OK) << exported.message;
    std::vector<SvgElement> picture = ReadSvg(exported.out);
    const std::regex colour("#[0-9a-f]{6}");
    std::set<std::string> colours;
    // The panels export/README.md lists, and no other group of the picture
    // beside the summary figures and the findings.
    const std::set<std::string> panels = {"hlog", "qln", "snr", "bits", "gains"};
    const std::set<std::string> others = {"summary", "findings"};
    for (const SvgElement& element : picture) {
        if (element.name != "g" || element.attributes.count("id") == 0)
            continue;
        const std::string& id = element.attributes.at("id");
        EXPECT_EQ(panels.count(id) + others.count(id), 1u) << id;
    }
    for (const std::string& panel : panels) {
        SCOPED_TRACE(panel);
        std::string stroke;
        for (const SvgElement& path : ElementsOf(picture, panel, "", "path")) {
            auto found = path.attributes.find("stroke");
            if (found != path.attributes.end())
                stroke = found->second;
        }
        EXPECT_TRUE(std::regex_match(stroke, colour)) << stroke;
        colours.insert(stroke);
    }
    EXPECT_EQ(colours.size(), panels.size());
}

// 512 tones whose last one has a value alone, after a tone without one: it
// is a dot, the round cap of a line of no length, and nothing past the
// 512th tone is read for it.
TEST(TableRows, TheLastToneAloneIsADot)
{
    const struct {
        const char* label;
        const char* value;
        const char* none;
        const char* panel;
    } cases[] = {
        {"HLINpsds=", "300,400", "0,0", "hlog"},
        {"QLNpsds=", "-120", "0", "qln"},
        {"SNRpsds=", "30", "0", "snr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        std::string line = c.label;
        for (int tone = 0; tone < kMaxTones; ++tone) {
            if (tone > 0)
                line += ",";
            line += tone == kMaxTones - 2 ? c.none : c.value;
        }
        // The sets after it dumped too, so that what follows its values in
        // memory is no zero.
        std::string text = "HLINSCds=256\n" + line + "\n";
        for (const char* after : {"QLNpsds=-120,-121\n", "SNRpsds=30,31\n", "BITSpsds=3\n"}) {
            if (strncmp(after, c.label, strlen(c.label)) != 0)
                text += after;
        }
        Exported exported = Export(text, FORMAT_SVG);
        ASSERT_EQ(exported.status, EXPORT_OK) << exported.message;
        std::vector<SvgElement> picture = ReadSvg(exported.out);
        PanelScale scale = ScaleOf(picture, c.panel);
        std::string d = DataPath(picture, c.panel);
        std::vector<std::vector<int>> runs = ToneRuns(scale, d);
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].size(), static_cast<size_t>(kMaxTones - 2));
        EXPECT_EQ(runs[1], std::vector<int>{kMaxTones - 1});
        // Tone 511 at 72 + 511 x 1.5 units.
        EXPECT_TRUE(std::regex_search(d, std::regex("M838\\.5 [0-9.]+h0$"))) << d.substr(d.size() - 40);
    }
}

// The layout of export/README.md, written out by hand: two blanks an
// indent, a figure a line, pairs and blocks on one line, the intervals one
// a line, and the document's last line end.
TEST(TableRows, JsonLayoutByteForByte)
{
    const struct {
        const char* name;
        std::string text;
        std::string json;
    } cases[] = {
        {"versions only",
         "ADSL FirmwareVersion : A2pB 23k  \nADSL DRV: version : A2pB 23k \nkelvorn version - QOR v3.2.1\n",
         "{\n"
         "  \"schema\": 3,\n"
         "  \"versions\": {\n"
         "    \"platform\": \"3.2.1\",\n"
         "    \"firmware\": \"A2pB 23k \",\n"
         "    \"driver\": null\n"
         "  }\n"
         "}\n"},
        // The reading sums the three periods: 125 + 900 + 900 s held, 20 + 25
        // + 30 errored seconds, and (18 + 19) + (23 + 24) + (28 + 29) losses
        // of signal or frame, any of which makes the line faulty.
        {"info --stats with intervals",
         ShowtimeSummary(1021, 17648) + ShowtimeDetail("ADSL2+") + HistoryReport(1, 2, 5, 2),
         "{\n"
         "  \"schema\": 3,\n"
         "  \"reading\": {\n"
         "    \"grade\": \"faulty\",\n"
         "    \"stable\": {\"held_seconds\": 1925, \"errored_seconds\": 75, \"losses\": 141},\n"
         "    \"holding_back\": null,\n"
         "    \"sentences\": [\n"
         "      \"The line runs at 17,648 kbit/s downstream; the modem could reach 19,828.\",\n"
         "      \"It was not stable over the 32 minutes the driver holds: 75 errored seconds and 141 losses of signal"
         " or frame.\",\n"
         "      \"A line test would tell what holds it back.\"\n"
         "    ],\n"
         "    \"advice\": []\n"
         "  },\n"
         "  \"state\": {\n"
         "    \"status\": \"showtime\",\n"
         "    \"channel\": \"fast\",\n"
         "    \"rate_kbps\": {\"down\": 17648, \"up\": 1021}\n"
         "  },\n"
         "  \"line\": {\n"
         "    \"power_state\": \"L0\",\n"
         "    \"showtime\": true,\n"
         "    \"mode\": \"ADSL2+\",\n"
         "    \"channel\": \"interleaved\",\n"
         "    \"line_status\": \"No Defect\",\n"
         "    \"snr_margin_db\": {\"down\": 6.1, \"up\": 9.4},\n"
         "    \"attenuation_db\": {\"down\": 38.5, \"up\": 21.5},\n"
         "    \"power_dbm\": {\"down\": 19.8, \"up\": 12.4},\n"
         "    \"max_rate_kbps\": {\"down\": 19828, \"up\": 1180},\n"
         "    \"rate_kbps\": {\"down\": 17648, \"up\": 1021},\n"
         "    \"interleave_depth\": {\"down\": 64, \"up\": 8},\n"
         "    \"framing_r\": {\"down\": 16, \"up\": 8},\n"
         "    \"framing_symbols_per_codeword\": {\"down\": 0.2532, \"up\": 3.8462},\n"
         "    \"framing_msgc\": {\"down\": 61, \"up\": 59},\n"
         "    \"rs_codewords\": {\"down\": 48519273, \"up\": 1297224},\n"
         "    \"rs_corrected_codewords\": {\"down\": 3517, \"up\": 12},\n"
         "    \"rs_uncorrectable_codewords\": {\"down\": 41, \"up\": 0},\n"
         "    \"hec_errors\": {\"down\": 23, \"up\": 0},\n"
         "    \"ocd\": {\"down\": 0, \"up\": 0},\n"
         "    \"lcd\": {\"down\": 0, \"up\": 0},\n"
         "    \"cells\": {\"down\": 65993721, \"up\": 3814522},\n"
         "    \"dropped_cells\": 12,\n"
         "    \"bit_errors\": {\"down\": 1533, \"up\": 0},\n"
         "    \"errored_seconds\": {\"down\": 31, \"up\": 2},\n"
         "    \"severely_errored_seconds\": {\"down\": 2, \"up\": 0},\n"
         "    \"unavailable_seconds\": {\"down\": 21, \"up\": 19},\n"
         "    \"crc_errors\": {\"down\": 3517, \"up\": 57},\n"
         "    \"fec_errors\": {\"down\": 0, \"up\": 4294967295}\n"
         "  },\n"
         "  \"history\": {\n"
         "    \"total\": {\"elapsed_seconds\": 3725, \"sf\": 1, \"crc_errors\": 2, \"los\": 3, \"lof\": 4, "
         "\"errored_seconds\": 5},\n"
         "    \"current_day\": {\"elapsed_seconds\": 3725, \"sf\": 6, \"crc_errors\": 7, \"los\": 8, \"lof\": 9, "
         "\"errored_seconds\": 10},\n"
         "    \"previous_day\": {\"elapsed_seconds\": 0, \"sf\": 11, \"crc_errors\": 12, \"los\": 13, \"lof\": 14, "
         "\"errored_seconds\": 15},\n"
         "    \"intervals\": [\n"
         "      {\"elapsed_seconds\": 125, \"sf\": 16, \"crc_errors\": 17, \"los\": 18, \"lof\": 19, "
         "\"errored_seconds\": 20},\n"
         "      {\"elapsed_seconds\": 900, \"sf\": 21, \"crc_errors\": 22, \"los\": 23, \"lof\": 24, "
         "\"errored_seconds\": 25},\n"
         "      {\"elapsed_seconds\": 900, \"sf\": 26, \"crc_errors\": 27, \"los\": 28, \"lof\": 29, "
         "\"errored_seconds\": 30}\n"
         "    ]\n"
         "  }\n"
         "}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exported exported = Export(c.text);
        ASSERT_EQ(exported.status, EXPORT_OK) << "line " << exported.line << ": " << exported.message;
        EXPECT_EQ(exported.out, c.json);
    }
}

}  // namespace
