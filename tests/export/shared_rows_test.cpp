// kelvorn prints its reports from the rows beside their records, and the
// parser reads them with the same rows. Reports as kelvorn prints them,
// written out here with figures that no other field has, must come back
// each under the name the documents give it: a row the parser misses, reads
// under another name or twice shows.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "export_support.h"

namespace {

using nlohmann::json;

const char kIdleShow[] = "kelvorn: ADSL driver and PHY status\nStatus: Idle\n\n\n";

// A line detail in showtime as kelvorn prints it, written out from the
// formats and labels of its rows, each field with figures of its own, and
// the JSON member each comes back under: a field printed again under a
// later title is the same figures again, and one member.
struct DetailLine {
    const char* format;
    const char* label;
    const char* member;  // "" for a title
    double down, up;
};

const DetailLine kDetailLines[] = {
    {"%-20s%-20.1f%-20.1f \n", "SNR (dB):", "snr_margin_db", 10.1, 20.1},
    {"%-20s%-20.1f%-20.1f \n", "Attn(dB):", "attenuation_db", 10.2, 20.2},
    {"%-20s%-20.1f%-20.1f \n", "Pwr(dBm):", "power_dbm", 10.3, 20.3},
    {"%-20s%-20d%-20d \n", "Max(Kbps):", "max_rate_kbps", 1004, 2004},
    {"%-20s%-20d%-20d \n", "Rate (Kbps):", "rate_kbps", 1005, 2005},
    {"%-20s%-20d%-20d \n", "Intl Depth :", "interleave_depth", 1006, 2006},
    {"%-30sG.dmt framing\n", "", "", 0, 0},
    {"%-20s%-20d%-20d \n", "R:", "framing_r", 1007, 2007},
    {"%-20s%-20.4f%-20.4f \n", "S:", "framing_symbols_per_codeword", 1.0008, 2.0008},
    {"%-20s%-20d%-20d \n", "D:", "interleave_depth", 1006, 2006},
    {"%-30sADSL2 framing\n", "", "", 0, 0},
    {"%-20s%-20d%-20d \n", "MSGc:", "framing_msgc", 1009, 2009},
    {"%-20s%-20d%-20d \n", "R:", "framing_r", 1007, 2007},
    {"%-20s%-20.4f%-20.4f \n", "S:", "framing_symbols_per_codeword", 1.0008, 2.0008},
    {"%-20s%-20d%-20d \n", "D:", "interleave_depth", 1006, 2006},
    {"%-30sCounters\n", "", "", 0, 0},
    {"%-20s%-20d%-20d \n", "RS:", "rs_codewords", 1010, 2010},
    {"%-20s%-20d%-20d \n", "RSCorr:", "rs_corrected_codewords", 1011, 2011},
    {"%-20s%-20d%-20d \n", "RSUnCorr:", "rs_uncorrectable_codewords", 1012, 2012},
    {"%-20s%-20d%-20d \n", "HEC:", "hec_errors", 1013, 2013},
    {"%-20s%-20d%-20d \n", "OCD:", "ocd", 1014, 2014},
    {"%-20s%-20d%-20d \n", "LCD:", "lcd", 1015, 2015},
    {"%-20s%-20d%-20d \n", "Total Cells:", "cells", 1016, 2016},
    {"%-20s%-20d \n", "Drop Cells:", "dropped_cells", 1017, 0},
    {"%-20s%-20d%-20d \n\n", "Bit Errors:", "bit_errors", 1018, 2018},
    {"%-20s%-20d%-20d \n", "ES:", "errored_seconds", 1019, 2019},
    {"%-20s%-20d%-20d \n", "SES:", "severely_errored_seconds", 1020, 2020},
    {"%-20s%-20d%-20d \n", "UAS:", "unavailable_seconds", 1021, 2021},
    {"%-20s%-20d%-20d \n", "CRC:", "crc_errors", 1022, 2022},
    {"%-20s%-20d%-20d \n", "FEC:", "fec_errors", 1023, 2023},
};

std::string ShowtimeTable()
{
    std::string text = "Link Power State:  L0\n" + Format("%-30s%-15s\n", "Mode:", "ADSL2+") +
                       Format("%-30s%-15s\n", "Channel:", "Fast") + Format("%-30s%-15s\n", "Line Status:", "No Defect") +
                       Format("%-30s%-15s\n", "Training Status:", "Showtime") + Format("%-20sDown%-16sUp\n", "", "");
    for (const DetailLine& line : kDetailLines) {
        if (strchr(line.format, 'f') != nullptr)
            text += Format(line.format, line.label, line.down, line.up);
        else
            text += Format(line.format, line.label, static_cast<int>(line.down), static_cast<int>(line.up));
    }
    return text;
}

TEST(SharedRows, EveryLineDetailFieldIsReadUnderItsName)
{
    json line = ExportJson(kIdleShow + ShowtimeTable())["line"];
    ASSERT_TRUE(line.is_object());
    json expected = json::object();
    for (const DetailLine& row : kDetailLines) {
        if (row.member[0] == '\0')
            continue;
        if (strcmp(row.member, "dropped_cells") == 0)
            expected[row.member] = row.down;
        else
            expected[row.member] = {{"down", row.down}, {"up", row.up}};
    }
    // The figures of the table and nothing else; the names and texts before
    // it are other tests' business.
    json figures = json::object();
    for (const auto& member : line.items()) {
        if (member.value().is_object() || member.value().is_number())
            figures[member.key()] = member.value();
    }
    EXPECT_EQ(figures, expected);
}

// HistoryReport prints the error history as kelvorn does, numbering the
// counters 1, 2, 3 ... over the periods: total, current day, previous day,
// then the 15-minute periods newest first. Each comes back under the name
// export/README.md gives it.
TEST(SharedRows, EveryHistoryCounterIsReadUnderItsName)
{
    json history = ExportJson(kIdleShow + std::string("Link Power State:  L3\n") + HistoryReport(30, 2, 1, 2))["history"];
    ASSERT_TRUE(history.is_object());
    const char* const counters[] = {"sf", "crc_errors", "los", "lof", "errored_seconds"};
    const json blocks[] = {history["total"], history["current_day"], history["previous_day"],
                           history["intervals"][0], history["intervals"][1], history["intervals"][2]};
    ASSERT_EQ(history["intervals"].size(), 3u);
    int count = 0;
    for (const json& block : blocks) {
        ASSERT_TRUE(block.is_object());
        json figures = block;
        figures.erase("elapsed_seconds");
        json expected = json::object();
        for (const char* counter : counters)
            expected[counter] = ++count;
        EXPECT_EQ(figures, expected);
    }
}

// Each DELT set named alone, as delt --show NAME prints it, under its
// member of export/README.md.
TEST(SharedRows, EveryDeltSetIsReadUnderItsName)
{
    const struct {
        const char* line;
        const char* member;
        json value;
    } cases[] = {
        {"ACTPSDds=-41,ACTPSDus=12,\n", "actpsd_dbm_per_hz", {{"down", -41}, {"up", 12}}},
        {"ACTATPds=-41,ACTATPus=12,\n", "actatp_dbm", {{"down", -41}, {"up", 12}}},
        {"HLINSCds=-41\n", "hlin_scale", -41},
        {"HLINpsds=3,0,12,7\n", "hlin", {{3, 0}, {12, 7}}},
        {"QLNpsds=3,0,12,7\n", "qln_dbm_per_hz", {3, 0, 12, 7}},
        {"SNRpsds=3,0,12,7\n", "snr_db", {3, 0, 12, 7}},
        {"BITSpsds=3,0,12,7\n", "bits", {3, 0, 12, 7}},
        {"GAINSpsds=3,0,12,7\n", "gains", {3, 0, 12, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ExportJson(c.line).value("delt", json())[c.member], c.value);
    }
}

// The fields of the line detail that count events, cells or seconds are
// counters ending in _total; rates, depths, framing and dB figures are
// gauges. The 32-bit counters printed negative are the counts the driver
// meant, in JSON and in the metrics alike.
TEST(SharedRows, CountersAreWrittenAsCounters)
{
    const std::set<std::string> counters = {
        "rs_codewords", "rs_corrected_codewords", "rs_uncorrectable_codewords", "hec_errors", "ocd", "lcd",
        "cells", "dropped_cells", "bit_errors", "errored_seconds", "severely_errored_seconds",
        "unavailable_seconds", "crc_errors", "fec_errors"};
    std::string text = kIdleShow + ShowtimeTable();
    Exported metrics = Export(text, FORMAT_PROMETHEUS);
    ASSERT_EQ(metrics.status, EXPORT_OK) << metrics.message;
    json line = ExportJson(text)["line"];
    for (const DetailLine& row : kDetailLines) {
        if (row.member[0] == '\0' || !line[row.member].is_number_integer() && !line[row.member].is_object())
            continue;
        SCOPED_TRACE(row.member);
        bool counter = counters.count(row.member) == 1;
        std::string family = std::string("kelvorn_line_") + row.member;
        if (strstr(row.member, "rate_kbps") != nullptr)
            family = family.substr(0, family.size() - 5) + "_bytes_per_second";
        std::string type = counter ? "# TYPE " + family + "_total counter\n" : "# TYPE " + family + " gauge\n";
        EXPECT_NE(metrics.out.find(type), std::string::npos) << type;
    }
    // FEC's up count and the dropped cells, 32-bit fields, printed as -1.
    std::string negative = kIdleShow + ShowtimeTable();
    for (const char* printed : {"2023", "1017"}) {
        size_t at = negative.find(printed);
        ASSERT_NE(at, std::string::npos);
        negative.replace(at, 4, "-1  ");
    }
    json wrapped = ExportJson(negative)["line"];
    EXPECT_EQ(wrapped["fec_errors"]["up"], 4294967295LL);
    EXPECT_EQ(wrapped["dropped_cells"], 4294967295LL);
    Exported wrappedMetrics = Export(negative, FORMAT_PROMETHEUS);
    EXPECT_NE(wrappedMetrics.out.find("kelvorn_line_fec_errors_total{direction=\"up\"} 4294967295\n"), std::string::npos);
    EXPECT_NE(wrappedMetrics.out.find("kelvorn_line_dropped_cells_total 4294967295\n"), std::string::npos);
}

}  // namespace
