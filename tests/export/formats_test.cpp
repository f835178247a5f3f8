// The Prometheus metrics and the SVG picture of what was read.
#include <gtest/gtest.h>

#include "export_support.h"

namespace {

// Each family with a HELP text of its own; rates in bytes per second, 125
// bytes to a kbit/s.
TEST(Prometheus, StateSummaryAndStatus)
{
    Exported exported = Export(ShowtimeSummary(1021, 17648) + "DELT: Completed.\n", FORMAT_PROMETHEUS);
    ASSERT_EQ(exported.status, EXPORT_OK);
    EXPECT_EQ(exported.out,
              "# HELP kelvorn_state_status_info Line state: showtime, idle or handshake.\n"
              "# TYPE kelvorn_state_status_info gauge\n"
              "kelvorn_state_status_info{status=\"showtime\"} 1\n"
              "# HELP kelvorn_state_channel_info Data channel: fast or interleaved.\n"
              "# TYPE kelvorn_state_channel_info gauge\n"
              "kelvorn_state_channel_info{channel=\"fast\"} 1\n"
              "# HELP kelvorn_state_rate_bytes_per_second Net data rate in bytes per second.\n"
              "# TYPE kelvorn_state_rate_bytes_per_second gauge\n"
              "kelvorn_state_rate_bytes_per_second{direction=\"down\"} 2206000\n"
              "kelvorn_state_rate_bytes_per_second{direction=\"up\"} 127625\n"
              "# HELP kelvorn_delt_status_state_info Line test state: running, completed or not_started.\n"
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

TEST(Svg, APanelForEachDataSetDumped)
{
    Exported exported = Export("ACTPSDds=-40,ACTPSDus=12,\nHLINSCds=256\nHLINpsds=3,4\nBITSpsds=2,4,8\n", FORMAT_SVG);
    ASSERT_EQ(exported.status, EXPORT_OK);
    const std::string& svg = exported.out;
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    EXPECT_NE(svg.find(">HLIN magnitude</text>"), std::string::npos);
    EXPECT_NE(svg.find(">Bits</text>"), std::string::npos);
    EXPECT_EQ(svg.find(">QLN (dBm/Hz)</text>"), std::string::npos);
    EXPECT_NE(svg.find("HLINSC 256   ACTPSD (dBm/Hz) down -40 up 12</text>"), std::string::npos);
    // Two panels below the header.
    EXPECT_NE(svg.find("height=\"480\""), std::string::npos);
    // The magnitude of 3 and 4 is 5; the one tone is drawn as a dot.
    EXPECT_NE(svg.find("class=\"e\">5</text>"), std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

}  // namespace
