// The info reports read back: the state summary of each option, the line
// detail in and out of showtime, and the error history by period.
#include <gtest/gtest.h>

#include "export_support.h"

namespace {

using nlohmann::json;

// Each test joins text in the form kelvorn prints, runs it through ExportJson and checks the JSON
// that comes back. ShowtimeSummary, ShowtimeDetail and HistoryReport supply the usual reports, and
// a test that needs an odd row swaps it into that text before the export. The state, the line
// detail and the history are read as separate records, so a document may hold one without the
// others. A value that was not printed is expected as null, while a record that was not printed
// has no key at all.
const char kHeader[] = "kelvorn: ADSL driver and PHY status\n";

// Downstream comes first here, though ShowtimeSummary takes the upstream rate first. Pair(nullptr,
// nullptr) is an object of two nulls, which does not equal a plain null.
json Pair(json down, json up) { return {{"down", down}, {"up", up}}; }

TEST(InfoReports, StatsInShowtime)
{
    // 25 h 1 min 1 s gives 90061 seconds in total, and the last argument adds two finished quarter
    // hours to the running one.
    json doc = ExportJson(ShowtimeSummary(1021, 17648) + ShowtimeDetail("ADSL2+") + HistoryReport(25, 1, 1, 2));
    EXPECT_EQ(doc["schema"], 3);
    EXPECT_EQ(doc["state"], json({{"status", "showtime"}, {"channel", "fast"}, {"rate_kbps", Pair(17648, 1021)}}));

    const json& line = doc["line"];
    EXPECT_EQ(line["power_state"], "L0");
    EXPECT_EQ(line["showtime"], true);
    EXPECT_EQ(line["mode"], "ADSL2+");
    // The summary above says "fast" and the detail says interleaved: neither record may overwrite
    // the other's channel.
    EXPECT_EQ(line["channel"], "interleaved");
    EXPECT_EQ(line["line_status"], "No Defect");
    // Compared without a tolerance, so the document must carry the decimal as printed; a float
    // widened to double would give 6.0999999 and fail.
    EXPECT_EQ(line["snr_margin_db"], Pair(6.1, 9.4));
    EXPECT_EQ(line["attenuation_db"], Pair(38.5, 21.5));
    EXPECT_EQ(line["power_dbm"], Pair(19.8, 12.4));
    EXPECT_EQ(line["max_rate_kbps"], Pair(19828, 1180));
    EXPECT_EQ(line["rate_kbps"], Pair(17648, 1021));
    EXPECT_EQ(line["interleave_depth"], Pair(64, 8));
    EXPECT_EQ(line["framing_r"], Pair(16, 8));
    EXPECT_EQ(line["framing_symbols_per_codeword"], Pair(0.2532, 3.8462));
    EXPECT_EQ(line["framing_msgc"], Pair(61, 59));
    EXPECT_EQ(line["rs_codewords"], Pair(48519273, 1297224));
    EXPECT_EQ(line["rs_corrected_codewords"], Pair(3517, 12));
    EXPECT_EQ(line["rs_uncorrectable_codewords"], Pair(41, 0));
    EXPECT_EQ(line["hec_errors"], Pair(23, 0));
    EXPECT_EQ(line["cells"], Pair(65993721, 3814522));
    EXPECT_EQ(line["dropped_cells"], 12);
    EXPECT_EQ(line["bit_errors"], Pair(1533, 0));
    EXPECT_EQ(line["errored_seconds"], Pair(31, 2));
    EXPECT_EQ(line["severely_errored_seconds"], Pair(2, 0));
    EXPECT_EQ(line["unavailable_seconds"], Pair(21, 19));
    EXPECT_EQ(line["crc_errors"], Pair(3517, 57));
    // kelvorn printed the upstream FEC count 4294967295 with "%d", as -1.
    EXPECT_EQ(line["fec_errors"], Pair(0, 4294967295u));

    const json& history = doc["history"];
    EXPECT_EQ(history["total"], json({{"elapsed_seconds", 90061}, {"sf", 1}, {"crc_errors", 2}, {"los", 3},
                                      {"lof", 4}, {"errored_seconds", 5}}));
    // What is left after one full day: 90061 - 86400 = 3661.
    EXPECT_EQ(history["current_day"]["elapsed_seconds"], 3661);
    EXPECT_EQ(history["current_day"]["sf"], 6);
    EXPECT_EQ(history["previous_day"]["elapsed_seconds"], 86400);
    EXPECT_EQ(history["previous_day"]["errored_seconds"], 15);
    // Stops the test here if the count is off, since indexing a const array past its end is
    // undefined.
    ASSERT_EQ(history["intervals"].size(), 3u);
    // The running quarter comes first: 3661 - 4 * 900 = 61 seconds. The finished ones after it
    // last 900 each.
    EXPECT_EQ(history["intervals"][0]["elapsed_seconds"], 61);
    EXPECT_EQ(history["intervals"][0]["sf"], 16);
    EXPECT_EQ(history["intervals"][1]["elapsed_seconds"], 900);
    // The counters run on through the periods, five to each: the third interval holds 26 to 30,
    // and lof is the fourth of them.
    EXPECT_EQ(history["intervals"][2]["lof"], 29);
    // Asked with contains, because doc["delt"] on a mutable document would itself add the key with
    // a null.
    EXPECT_FALSE(doc.contains("delt"));
    EXPECT_FALSE(doc.contains("versions"));
}

struct SummaryCase {
    // Becomes the end of the test's name, so only letters, digits and underscores will do.
    const char* name;
    std::string text;
    json state;
    bool hasLine;
};

class StateSummary : public testing::TestWithParam<SummaryCase> {};

TEST_P(StateSummary, ReadsBack)
{
    const SummaryCase& c = GetParam();
    json doc = ExportJson(c.text);
    // Compares the whole object, so a missing or an extra key fails too.
    EXPECT_EQ(doc["state"], c.state);
    EXPECT_EQ(doc.contains("line"), c.hasLine);
    EXPECT_FALSE(doc.contains("history"));
}

const std::string kIdleDetail = "Link Power State:  L3\n";
// The channel and rate keys stay in the document as nulls outside showtime.
const json kIdle = {{"status", "idle"}, {"channel", nullptr}, {"rate_kbps", nullptr}};

INSTANTIATE_TEST_SUITE_P(
    Options, StateSummary,
    testing::Values(
        // --state ends the idle line with one blank line, --show and --stats with two.
        SummaryCase{"IdleState", kHeader + std::string("Status: Idle\n\n"), kIdle, false},
        SummaryCase{"IdleShow", kHeader + std::string("Status: Idle\n\n\n") + kIdleDetail, kIdle, true},
        SummaryCase{"HandShake", kHeader + std::string("Status: HandShake\n\n\n") + kIdleDetail,
                    {{"status", "handshake"}, {"channel", nullptr}, {"rate_kbps", nullptr}}, true},
        SummaryCase{"NoChannel", kHeader + std::string("Status: Showtime\n\n--\n"),
                    {{"status", "showtime"}, {"channel", nullptr}, {"rate_kbps", nullptr}}, false},
        SummaryCase{"Interleaved",
                    kHeader + std::string("Status: Showtime\n\nchannel:Interleave\n") +
                        "Upstream rate = 800 Kbps, Downstream rate = -7 Kbps\n"
                        "UpInterleavestream rate = 800 Kbps, DownInterleavestream rate = -7 Kbps\n",
                    {{"status", "showtime"}, {"channel", "interleaved"}, {"rate_kbps", {{"down", -7}, {"up", 800}}}},
                    false},
        // Command substitution in a script eats the blank line at the end.
        SummaryCase{"IdleWithoutItsBlank", kHeader + std::string("Status: Idle\n"), kIdle, false},
        SummaryCase{"ShowtimeThenDetail", ShowtimeSummary(1, 2) + kIdleDetail,
                    {{"status", "showtime"}, {"channel", "fast"}, {"rate_kbps", {{"down", 2}, {"up", 1}}}}, true}),
    [](const testing::TestParamInfo<SummaryCase>& info) { return std::string(info.param.name); });

TEST(LineDetail, OutsideShowtimeOnlyThePowerState)
{
    // The space before each name is part of the printed text, and state + 1 skips it for the
    // comparison. L0 must still give showtime false, because no showtime rows follow it.
    for (const char* state : {" L0", " L2", " L3", ""}) {
        SCOPED_TRACE(state);
        json line = ExportJson(kHeader + std::string("Status: Idle\n\n\nLink Power State: ") + state + "\n")["line"];
        EXPECT_EQ(line["power_state"], *state ? json(state + 1) : json(nullptr));
        EXPECT_EQ(line["showtime"], false);
        EXPECT_EQ(line["mode"], nullptr);
        EXPECT_EQ(line["snr_margin_db"], nullptr);
        EXPECT_EQ(line["dropped_cells"], nullptr);
    }
}

TEST(LineDetail, ModeWithoutNameAndUnknownChannel)
{
    std::string detail = ShowtimeDetail(nullptr);
    std::string channelLine = Format("%-30s%-15s\n", "Channel:", "Interleave");
    // If the row is not found, replace throws on npos, so the test cannot pass on unchanged text.
    detail.replace(detail.find(channelLine), channelLine.size(), "--\n");
    json line = ExportJson(ShowtimeSummary(1, 2) + detail)["line"];
    EXPECT_EQ(line["mode"], nullptr);
    EXPECT_EQ(line["channel"], nullptr);
    // The rows after the replaced line must still be read.
    EXPECT_EQ(line["rate_kbps"], Pair(17648, 1021));
}

TEST(LineDetail, EveryModeName)
{
    // Some names begin with another, as "ADSL2+ AnnexM" does with "ADSL2+" and "ADSL2", so a match
    // on the beginning alone would fail here.
    for (const char* mode : {"G.DMT", "G.lite", "ADSL2", "T1.413", "ADSL2+", "RE-ADSL2", "ADSL2 AnnexM",
                             "ADSL2+ AnnexM"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(ExportJson(ShowtimeSummary(1, 2) + ShowtimeDetail(mode))["line"]["mode"], mode);
    }
}

// JSON has no infinity and no NaN.
TEST(LineDetail, InfinityAndNanAreNull)
{
    std::string detail = ShowtimeDetail("ADSL2");
    std::string snr = Format("%-20s%-20.1f%-20.1f \n", "SNR (dB):", 6.1, 9.4);
    detail.replace(detail.find(snr), snr.size(),
                   Format("%-20s%-20.1f%-20.1f \n", "SNR (dB):", __builtin_inf(), -__builtin_nan("")));
    json line = ExportJson(ShowtimeSummary(1, 2) + detail)["line"];
    // The row was printed, so the pair stays and only its two values are null.
    EXPECT_EQ(line["snr_margin_db"], Pair(nullptr, nullptr));
}

// A float of 20 digits or more fills its column: the next one follows at once.
TEST(LineDetail, WideFloatsRunTogether)
{
    std::string detail = ShowtimeDetail("ADSL2");
    std::string power = Format("%-20s%-20.1f%-20.1f \n", "Pwr(dBm):", 19.8, 12.4);
    // 1e30 prints as 31 digits and ".0", 33 characters in a column of 20, so the text reads
    // "656.0-2.5" where the values meet. Only the single decimal shows where the first one ends.
    detail.replace(detail.find(power), power.size(), Format("%-20s%-20.1f%-20.1f \n", "Pwr(dBm):", 1e30, -2.5));
    json line = ExportJson(ShowtimeSummary(1, 2) + detail)["line"];
    EXPECT_EQ(line["power_dbm"]["down"], 1e30);
    EXPECT_EQ(line["power_dbm"]["up"], -2.5);
}

TEST(History, QuarterHoursTheDriverHolds)
{
    // From no finished quarter up to 95, which with the running one makes the 96 of a full day.
    // The count follows the printed intervals, not the 47 minutes elapsed.
    for (int earlier : {0, 1, 2, 95}) {
        SCOPED_TRACE(earlier);
        json doc = ExportJson(kHeader + std::string("Status: Idle\n\n\n") + kIdleDetail + HistoryReport(0, 47, 3, earlier));
        const json& intervals = doc["history"]["intervals"];
        ASSERT_EQ(intervals.size(), static_cast<size_t>(earlier + 1));
        // 47 minutes in the hour: 2 minutes into the quarter.
        EXPECT_EQ(intervals[0]["elapsed_seconds"], 123);
        // Four groups of five counters end with the running quarter, so its last counter is 20;
        // with 95 earlier quarters the oldest ends at 495.
        EXPECT_EQ(intervals[earlier]["errored_seconds"], 5 * (4 + earlier));
        EXPECT_EQ(doc["history"]["previous_day"]["elapsed_seconds"], 0);
    }
}

TEST(Reports, ALaterReportReplacesAnEarlierOne)
{
    // Equality with kIdle also shows that the first report's channel and rates do not linger in
    // the later state.
    json doc = ExportJson(ShowtimeSummary(1021, 17648) + kHeader + "Status: Idle\n\n");
    EXPECT_EQ(doc["state"], kIdle);
}

}  // namespace
