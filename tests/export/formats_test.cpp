// The Prometheus metrics and the SVG picture of what was read.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>

#include "export_support.h"
#include "svg_reader.h"

namespace {

// Each family with a HELP text of its own; rates in bytes per second, 125
// bytes to a kbit/s.
TEST(Prometheus, StateSummaryAndStatus)
{
    Exported exported = Export(ShowtimeSummary(1021, 17648) + "DELT: Completed.\n", FORMAT_PROMETHEUS);
    ASSERT_EQ(exported.status, EXPORT_OK);
    EXPECT_EQ(exported.out,
              "# HELP kelvorn_state_status_info Line state: showtime, idle or handshake. From the state summary of "
              "kelvorn info.\n"
              "# TYPE kelvorn_state_status_info gauge\n"
              "kelvorn_state_status_info{status=\"showtime\"} 1\n"
              "# HELP kelvorn_state_channel_info Data channel: fast or interleaved. From the state summary of kelvorn "
              "info.\n"
              "# TYPE kelvorn_state_channel_info gauge\n"
              "kelvorn_state_channel_info{channel=\"fast\"} 1\n"
              "# HELP kelvorn_state_rate_bytes_per_second Net data rate in bytes per second. From the state summary of "
              "kelvorn info.\n"
              "# TYPE kelvorn_state_rate_bytes_per_second gauge\n"
              "kelvorn_state_rate_bytes_per_second{direction=\"down\"} 2206000\n"
              "kelvorn_state_rate_bytes_per_second{direction=\"up\"} 127625\n"
              "# HELP kelvorn_delt_status_state_info Line test state: running, completed or not_started. From the line "
              "test state of kelvorn delt --status.\n"
              "# TYPE kelvorn_delt_status_state_info gauge\n"
              "kelvorn_delt_status_state_info{state=\"completed\"} 1\n");
}

bool Has(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

TEST(Prometheus, CountersHistoryTextsAndUnprintableFigures)
{
    std::string detail = ShowtimeDetail("ADSL2+");
    std::string snr = Format("%-20s%-20.1f%-20.1f \n", "SNR (dB):", 6.1, 9.4);
    detail.replace(detail.find(snr), snr.size(),
                   Format("%-20s%-20.1f%-20.1f \n", "SNR (dB):", -__builtin_inf(), __builtin_nan("")));
    Exported exported = Export(ShowtimeSummary(1, 2) + detail + HistoryReport(1, 2, 3, 1) +
                                   "SNRpsds=1,2\nkelvorn version - QOR v1\"\\\n",
                               FORMAT_PROMETHEUS);
    ASSERT_EQ(exported.status, EXPORT_OK);
    const std::string& out = exported.out;
    EXPECT_TRUE(Has(out, "kelvorn_line_snr_margin_db{direction=\"down\"} -Inf"));
    EXPECT_TRUE(Has(out, "kelvorn_line_snr_margin_db{direction=\"up\"} NaN"));
    EXPECT_TRUE(Has(out, "# TYPE kelvorn_line_crc_errors_total counter"));
    EXPECT_TRUE(Has(out, "kelvorn_line_crc_errors_total{direction=\"down\"} 3517"));
    EXPECT_TRUE(Has(out, "kelvorn_line_dropped_cells_total 12"));
    // kelvorn printed the upstream FEC count 4294967295 as -1.
    EXPECT_TRUE(Has(out, "kelvorn_line_fec_errors_total{direction=\"up\"} 4294967295"));
    EXPECT_TRUE(Has(out, "kelvorn_line_rate_bytes_per_second{direction=\"down\"} 2206000"));
    EXPECT_TRUE(Has(out, "kelvorn_line_showtime 1"));
    EXPECT_TRUE(Has(out, "kelvorn_line_mode_info{mode=\"ADSL2+\"} 1"));
    EXPECT_TRUE(Has(out, "kelvorn_line_status_info{line_status=\"No Defect\"} 1"));
    // One gauge family per figure of the history, a sample per period.
    EXPECT_TRUE(Has(out, "# TYPE kelvorn_history_sf gauge"));
    EXPECT_TRUE(Has(out, "kelvorn_history_elapsed_seconds{period=\"total\"} 3723"));
    EXPECT_TRUE(Has(out, "kelvorn_history_sf{period=\"current_15min\"} 16"));
    EXPECT_TRUE(Has(out, "kelvorn_history_errored_seconds{period=\"previous_15min\"} 25"));
    EXPECT_EQ(out.find("{period=\"intervals\"}"), std::string::npos);
    // The versions present, escaped as the exposition format has it.
    EXPECT_TRUE(Has(out, "kelvorn_versions_info{platform=\"1\\\"\\\\\"} 1"));
    // The per-tone data sets stay out.
    EXPECT_EQ(out.find("snr_db"), std::string::npos);
}

// Coordinates are written to a tenth of a unit: a value read back from them
// lies within two such roundings.
double Tolerance(const PanelScale& scale)
{
    return 0.1 / scale.unitsPerValue;
}

// The picture's elements; a refused text fails the test.
std::vector<SvgElement> Picture(const std::string& text)
{
    Exported exported = Export(text, FORMAT_SVG);
    EXPECT_EQ(exported.status, EXPORT_OK) << exported.message;
    return ReadSvg(exported.out);
}

const std::string kFiveSets = "HLINSCds=1548\nHLINpsds=3000,-1200\nQLNpsds=-140\nSNRpsds=52\nBITSpsds=15\n"
                              "GAINSpsds=512\n";

// Each data set on the fixed range of its quantity, labelled at round
// values, against tones 0 to 512 and their frequencies, 4.3125 kHz a tone.
TEST(Svg, FixedRangesAndRoundLabels)
{
    const struct {
        const char* panel;
        double low, high;
        std::vector<double> labels;
    } panels[] = {
        {"hlog", -96.3, 6, {-80, -60, -40, -20, 0}},
        {"qln", -150, -23, {-140, -120, -100, -80, -60, -40}},
        {"snr", -32, 95, {-20, 0, 20, 40, 60, 80}},
        {"bits", 0, 15, {0, 5, 10, 15}},
        {"gains", -14.5, 2.5, {-10, -5, 0}},
    };
    std::vector<SvgElement> picture = Picture(kFiveSets);
    // Other values, the same axes.
    std::vector<SvgElement> other = Picture("HLINSCds=9\nHLINpsds=1,1,7,7\nQLNpsds=-30,-31\nSNRpsds=1,2\n"
                                            "BITSpsds=2,2\nGAINSpsds=100,900\n");
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.panel);
        std::vector<AxisLabel> values = AxisLabels(picture, panel.panel, "y");
        EXPECT_EQ(LabelValues(values), panel.labels);
        std::vector<AxisLabel> tones = AxisLabels(picture, panel.panel, "tone");
        EXPECT_EQ(LabelValues(tones), std::vector<double>({0, 100, 200, 300, 400, 500}));
        std::vector<AxisLabel> khz = AxisLabels(picture, panel.panel, "khz");
        EXPECT_EQ(LabelValues(khz), std::vector<double>({0, 500, 1000, 1500, 2000}));
        PanelScale scale = ScaleOf(picture, panel.panel);
        for (const AxisLabel& label : khz)
            EXPECT_NEAR(ToneAt(scale, label.at), label.value / 4.3125, 0.05) << label.value << " kHz";
        for (const AxisLabel& label : values)
            EXPECT_NEAR(ValueAt(scale, label.at), label.value, Tolerance(scale));
        // The frame spans the range, and the tones a record can hold.
        std::vector<SvgElement> frame = ElementsOf(picture, panel.panel, "", "rect");
        ASSERT_EQ(frame.size(), 1u);
        double top = atof(frame[0].attributes.at("y").c_str());
        double left = atof(frame[0].attributes.at("x").c_str());
        EXPECT_NEAR(ValueAt(scale, top), panel.high, Tolerance(scale));
        EXPECT_NEAR(ValueAt(scale, top + atof(frame[0].attributes.at("height").c_str())), panel.low, Tolerance(scale));
        EXPECT_NEAR(ToneAt(scale, left), 0, 0.05);
        EXPECT_NEAR(ToneAt(scale, left + atof(frame[0].attributes.at("width").c_str())), 512, 0.05);
        EXPECT_EQ(PanelNote(picture, panel.panel), "");
        std::vector<AxisLabel> otherValues = AxisLabels(other, panel.panel, "y");
        ASSERT_EQ(otherValues.size(), values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(otherValues[i].value, values[i].value);
            EXPECT_EQ(otherValues[i].at, values[i].at);
        }
    }
}

// A tone without a value is a gap in the curve, not a zero; one alone
// between gaps is a dot. Bits are a bar a tone, none for 0 bits.
TEST(Svg, TonesWithoutAValueAreGaps)
{
    const struct {
        const char* text;
        const char* panel;
        std::vector<std::vector<int>> runs;
    } cases[] = {
        // The pair 0,0 has no Hlog; 0,5 has.
        {"HLINSCds=256\nHLINpsds=0,0,300,400,3,4,0,0,0,5\n", "hlog", {{1, 2}, {4}}},
        {"QLNpsds=-120,0,-121,-122\n", "qln", {{0}, {2, 3}}},
        {"SNRpsds=0,5,6,0,7,0,0,8,9\n", "snr", {{1, 2}, {4}, {7, 8}}},
        // A dot a tone.
        {"GAINSpsds=512,0,0,600,400\n", "gains", {{0}, {3}, {4}}},
        {"BITSpsds=0,3,0,15,1\n", "bits", {{1}, {3}, {4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<SvgElement> picture = Picture(c.text);
        EXPECT_EQ(ToneRuns(ScaleOf(picture, c.panel), DataPath(picture, c.panel)), c.runs);
    }
}

// Each tone at its value: Hlog from the pair and HLINSC, gains in dB of
// their 1/512 steps, bits as bars from 0 up. The figures are worked out by
// hand from 20 log10(HLINSC |a + jb| / 2^30) and 20 log10(gain / 512).
TEST(Svg, ValuesWhereTheyBelong)
{
    const struct {
        const char* text;
        const char* panel;
        std::vector<double> values;  // of the points of the path, in order; a dot has two
    } cases[] = {
        {"HLINSCds=1548\nHLINpsds=3000,-1200,0,0,0,0\n", "hlog", {-46.636, -46.636}},
        {"HLINSCds=32768\nHLINpsds=32767,0,-16384,0\n", "hlog", {-0.0003, -6.0206}},
        {"HLINSCds=256\nHLINpsds=300,400\n", "hlog", {-78.474, -78.474}},
        {"GAINSpsds=512,600,65535\n", "gains", {0, 0, 1.378, 1.378, 2.5, 2.5}},
        {"BITSpsds=3,15\n", "bits", {0, 3, 0, 15}},
        {"QLNpsds=-140,-120,-23\n", "qln", {-140, -120, -23}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<SvgElement> picture = Picture(c.text);
        PanelScale scale = ScaleOf(picture, c.panel);
        std::vector<double> values;
        for (const auto& subpath : PathPoints(DataPath(picture, c.panel))) {
            for (const SvgPoint& point : subpath)
                values.push_back(ValueAt(scale, point.y));
        }
        ASSERT_EQ(values.size(), c.values.size());
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.values[i], Tolerance(scale)) << "point " << i;
    }
}

// A value beyond the fixed range is drawn at its edge, and the panel says
// how many.
TEST(Svg, ValuesBeyondTheRangeAtItsEdge)
{
    const struct {
        const char* text;
        const char* panel;
        double low, high;
        const char* note;
    } cases[] = {
        {"SNRpsds=100,-40,50,-33\n", "snr", -32, 95, "drawn at the edge: 2 tones below -32 dB, 1 tone above 95 dB"},
        {"QLNpsds=-10,-160\n", "qln", -150, -23,
         "drawn at the edge: 1 tone below -150 dBm/Hz, 1 tone above -23 dBm/Hz"},
        {"BITSpsds=20,-1,7\n", "bits", 0, 15, "drawn at the edge: 1 tone below 0, 1 tone above 15"},
        // 20 log10(2^-30) is -180.6 dB.
        {"HLINSCds=1\nHLINpsds=1,0\n", "hlog", -96.3, 6, "drawn at the edge: 1 tone below -96.3 dB"},
        // 65535/512 is +42.1 dB, 1/512 -54.2 dB.
        {"GAINSpsds=65535,1\n", "gains", -14.5, 2.5, "drawn at the edge: 1 tone below -14.5 dB, 1 tone above 2.5 dB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<SvgElement> picture = Picture(c.text);
        EXPECT_EQ(PanelNote(picture, c.panel), c.note);
        PanelScale scale = ScaleOf(picture, c.panel);
        for (const auto& subpath : PathPoints(DataPath(picture, c.panel))) {
            for (const SvgPoint& point : subpath) {
                double value = ValueAt(scale, point.y);
                EXPECT_GE(value, c.low - Tolerance(scale));
                EXPECT_LE(value, c.high + Tolerance(scale));
            }
        }
    }
}

// What a panel cannot draw, it says.
TEST(Svg, NotesForWhatIsMissing)
{
    std::vector<SvgElement> picture = Picture("HLINpsds=300,400\nSNRpsds=\nBITSpsds=3\n");
    EXPECT_EQ(PanelNote(picture, "hlog"), "no HLINSC dumped, so no Hlog");
    EXPECT_EQ(DataPath(picture, "hlog"), "");
    EXPECT_EQ(PanelNote(picture, "snr"), "no tones dumped");
    EXPECT_EQ(PanelNote(picture, "bits"), "");
    EXPECT_TRUE(ElementsOf(picture, "qln", "", "path").empty());
}

// The summary figures each in a text of their own, named, with their unit;
// those not dumped left out.
TEST(Svg, SummaryFiguresApart)
{
    const struct {
        const char* text;
        std::vector<std::string> figures;
    } cases[] = {
        {"ACTPSDds=-40,ACTPSDus=-38,ACTATPds=19,ACTATPus=12,HLINSCds=1548\nHLINpsds=\nQLNpsds=\nSNRpsds=\n"
         "BITSpsds=2\nGAINSpsds=\n",
         {"HLINSC 1548", "ACTPSD", "down -40 dBm/Hz", "up -38 dBm/Hz", "ACTATP", "down 19 dBm", "up 12 dBm"}},
        {"ACTATPds=19,ACTATPus=12,\nBITSpsds=2\n", {"ACTATP", "down 19 dBm", "up 12 dBm"}},
        {"BITSpsds=2\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> figures;
        for (const SvgElement& text : ElementsOf(Picture(c.text), "summary", "", "text"))
            figures.push_back(text.text);
        EXPECT_EQ(figures, c.figures);
    }
}

double NumberIn(const SvgElement& element, const char* attribute)
{
    auto found = element.attributes.find(attribute);
    EXPECT_NE(found, element.attributes.end()) << element.name << " has no " << attribute;
    return found == element.attributes.end() ? 0 : atof(found->second.c_str());
}

// The panels stand one below the other: in each the title, then the frame
// of the plot with its labels, all of it above the next panel's title
// (whose letters reach 14 units above its baseline) and inside the picture.
TEST(Svg, EachPanelBelowItsTitleAboveTheNext)
{
    const double kTitleSize = 14;
    const struct {
        const char* text;
        std::vector<std::string> panels;
    } cases[] = {
        {kFiveSets.c_str(), {"hlog", "qln", "snr", "bits", "gains"}},
        {"QLNpsds=-140,-141\nBITSpsds=15,2\n", {"qln", "bits"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<SvgElement> picture = Picture(c.text);
        ASSERT_FALSE(picture.empty());
        double bottomOfPicture = NumberIn(picture[0], "height");
        double previousLowest = 0;
        for (const std::string& panel : c.panels) {
            SCOPED_TRACE(panel);
            double title = -1;
            double frameTop = -1, frameBottom = -1;
            double lowest = 0;  // the baseline of its lowest text
            for (const SvgElement& element : ElementsOf(picture, panel, "", "text")) {
                if (element.attributes.count("class") == 1 && element.attributes.at("class") == "t")
                    title = NumberIn(element, "y");
                lowest = std::max(lowest, NumberIn(element, "y"));
            }
            for (const SvgElement& rect : ElementsOf(picture, panel, "", "rect")) {
                if (rect.attributes.count("class") == 1 && rect.attributes.at("class") == "f") {
                    frameTop = NumberIn(rect, "y");
                    frameBottom = frameTop + NumberIn(rect, "height");
                }
            }
            ASSERT_GT(title, 0) << "no title";
            ASSERT_GT(frameTop, 0) << "no frame";
            EXPECT_LT(title, frameTop) << "the frame begins above its title";
            EXPECT_GT(lowest, frameBottom) << "the tone labels lie in the plot";
            EXPECT_LT(previousLowest, title - kTitleSize) << "the panel above reaches into the title";
            previousLowest = lowest;
        }
        EXPECT_LE(previousLowest, bottomOfPicture) << "the last panel's labels lie below the picture";
    }
}

// The root's viewBox is the picture's size, so that it scales in a page;
// each panel adds the same height.
TEST(Svg, ViewBoxOfThePanelsDrawn)
{
    double heights[2];
    int panels[2] = {1, 5};
    const std::string texts[2] = {"BITSpsds=2\n", kFiveSets};
    for (int i = 0; i < 2; ++i) {
        std::vector<SvgElement> picture = Picture(texts[i]);
        ASSERT_FALSE(picture.empty());
        EXPECT_EQ(picture[0].name, "svg");
        std::map<std::string, std::string>& root = picture[0].attributes;
        EXPECT_EQ(root["viewBox"], "0 0 " + root["width"] + " " + root["height"]);
        heights[i] = atof(root["height"].c_str());
        int drawn = 0;
        for (const char* panel : {"hlog", "qln", "snr", "bits", "gains"})
            drawn += !ElementsOf(picture, panel, "", "rect").empty();
        EXPECT_EQ(drawn, panels[i]);
        for (const SvgElement& element : picture) {
            if (element.attributes.count("y") != 0)
                EXPECT_LT(atof(element.attributes.at("y").c_str()), heights[i]) << element.text;
        }
    }
    EXPECT_GT(heights[1], heights[0]);
}

}  // namespace
