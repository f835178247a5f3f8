// info --stats: the state summary, the line detail report, then the
// error-second history with its time spans worked out from the uptime.
#include <gtest/gtest.h>

#include "harness.h"
#include "info_fixture.h"

namespace {

// A trained line whose detail report has no showtime part, so that the
// history is the only long part of the output.
const char kIdleLine[] =
    "reply GET_STATE\ntext 0 16 IDLE\n"
    "reply GET_LINE_INFO\nu16 0 2\ntext 16 16 IDLE\n";
// Printed ahead of the history for kIdleLine. The summary ends with its blank line, and the detail
// report adds a blank line of its own before the power state, hence three line ends in a row.
const std::string kIdleReports = std::string(kSummaryHeader) + "Status: Idle\n\n\nLink Power State:  L2\n";
// One open serves all three requests, listed in the order the command issues them.
const std::vector<std::string> kStatsRequests = {kOpenLogLine, kStateRequest, kLineInfoRequest, kErrHistoryRequest};

// The five lines of one counter block, in their print order.
std::string Block(int sf, int crc, int los, int lof, int es)
{
    // Takes its counters in print order, which differs from the memory order BlockField takes. All
    // five are plain ints, so a mixed-up call still compiles and shows only as a failing test.
    return "SF=" + std::to_string(sf) + "\nCRC = " + std::to_string(crc) + "\nLOS = " + std::to_string(los) +
           "\nLOF = " + std::to_string(lof) + "\nES = " + std::to_string(es) + "\n";
}

// Field line of a block at `offset`, in its memory order: LOF, LOS, CRC, ES, SF.
std::string BlockField(int offset, int lof, int los, int crc, int es, int sf)
{
    // Five consecutive 4-byte words, so a block covers 20 bytes from its offset; HistoryReply's
    // offsets rely on that.
    return "i32 " + std::to_string(offset) + " " + std::to_string(lof) + " " + std::to_string(los) + " " +
           std::to_string(crc) + " " + std::to_string(es) + " " + std::to_string(sf) + "\n";
}

// Interval entry i holds LOF 100i+1, LOS 100i+2, CRC 100i+3, ES 100i+4 and
// SF 100i+5; all 96 entries are filled whatever the count says.
std::string HistoryReply(int intervalCount)
{
    // The record holds the totals at 0, the previous day at 20 and the current day at 40. No two
    // of the fifteen values are equal, so a swapped counter or block changes the output.
    std::string reply = "reply GET_ERR_HISTORY\n" + BlockField(0, 11, 12, 13, 14, 15) +
                        BlockField(20, 21, 22, 23, 24, 25) + BlockField(40, 31, 32, 33, 34, 35);
    // Entry 95 starts at 60 + 20 * 95 = 1960 and ends just before the count at 1980. Filling
    // entries beyond the count makes one printed by mistake visible as non-zero counters.
    for (int i = 0; i < 96; ++i)
        reply += BlockField(60 + 20 * i, 100 * i + 1, 100 * i + 2, 100 * i + 3, 100 * i + 4, 100 * i + 5);
    // The count is an unsigned 16-bit word, so callers can go up to 65535.
    return reply + "u16 1980 " + std::to_string(intervalCount) + "\n";
}

// Reorders entry i from memory order to print order: for i = 2 the record holds 201, 202, 203,
// 204, 205 and the text reads SF=205, CRC = 203, LOS = 202, LOF = 201, ES = 204.
std::string EntryBlock(int i) { return Block(100 * i + 5, 100 * i + 3, 100 * i + 2, 100 * i + 1, 100 * i + 4); }

// The totals, current-day and previous-day parts of HistoryReply's output.
std::string Periods(const std::string& total, const std::string& day, const std::string& previousHours)
{
    // The current day (31 to 35) is printed before the previous day (21 to 25), the reverse of
    // their order in the record. Only the hours of the previous day vary; its minutes and seconds
    // are fixed zeros.
    return "\nTotal time = " + total + "\n" + Block(15, 13, 12, 11, 14) + "Latest 1 day time = " + day + "\n" +
           Block(35, 33, 32, 31, 34) + "Previous 1 day time = " + previousHours + " hours 0 mins 0 secs\n" +
           Block(25, 23, 22, 21, 24);
}

// The spans follow from the uptime by division. For 280053 seconds the total is 77 h 47 min 33 s;
// less three full days (259200) it leaves 20853, or 5 h 47 min 33 s for the current day; modulo
// 900 it leaves 153, or 2 min 33 s for the current quarter hour.
TEST(ErrHistory, TimeSpansFromTheUptime)
{
    const struct {
        // In seconds. The values sit on both sides of the minute-to-hour and the day rollover,
        // where a wrong comparison or remainder would show.
        int uptime;
        // Hours are not carried into days: 1817345 seconds, just past 21 days, still reads 504
        // hours.
        const char* total;
        const char* day;
        // "0" until a full day has passed, then "24" however long the uptime: 86399 gives 0 and
        // 86400 gives 24.
        const char* previousHours;
        const char* quarter;
    } cases[] = {
        {0, "0 hours 0 mins 0 secs", "0 hours 0 mins 0 secs", "0", "0 mins 0 secs"},
        {59, "0 hours 0 mins 59 secs", "0 hours 0 mins 59 secs", "0", "0 mins 59 secs"},
        {2825, "0 hours 47 mins 5 secs", "0 hours 47 mins 5 secs", "0", "2 mins 5 secs"},
        {3599, "0 hours 59 mins 59 secs", "0 hours 59 mins 59 secs", "0", "14 mins 59 secs"},
        {3600, "1 hours 0 mins 0 secs", "1 hours 0 mins 0 secs", "0", "0 mins 0 secs"},
        {86399, "23 hours 59 mins 59 secs", "23 hours 59 mins 59 secs", "0", "14 mins 59 secs"},
        {86400, "24 hours 0 mins 0 secs", "0 hours 0 mins 0 secs", "24", "0 mins 0 secs"},
        {90061, "25 hours 1 mins 1 secs", "1 hours 1 mins 1 secs", "24", "1 mins 1 secs"},
        {280053, "77 hours 47 mins 33 secs", "5 hours 47 mins 33 secs", "24", "2 mins 33 secs"},
        {1817345, "504 hours 49 mins 5 secs", "0 hours 49 mins 5 secs", "24", "4 mins 5 secs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("uptime " + std::to_string(c.uptime));
        std::string scenario = "uptime " + std::to_string(c.uptime) + "\n" + kIdleLine + HistoryReply(0);
        // With a count of 0 the current quarter hour is still printed, so entry 0 closes the
        // expected text.
        std::string history =
            Periods(c.total, c.day, c.previousHours) + "Latest 15 mins time = " + c.quarter + "\n" + EntryBlock(0);
        ExpectRun(RunTool(scenario, {"info", "--stats"}), {kIdleReports + history, "", 0, kStatsRequests});
    }
}

// What HistoryReply(count) prints at an uptime of 90061 seconds: entries 0
// to `last`, entry i >= 2 titled with 15i and 15i - 15.
std::string HistoryUpTo(int last)
{
    std::string text = Periods("25 hours 1 mins 1 secs", "1 hours 1 mins 1 secs", "24");
    // The bound is inclusive, so entry 0 is there even when `last` is 0. Its span comes from the
    // uptime, 90061 % 900 = 61 seconds; later entries have a fixed 15 minutes. From entry 2 on,
    // the title is followed by a blank line.
    for (int i = 0; i <= last; ++i) {
        if (i == 0)
            text += "Latest 15 mins time = 1 mins 1 secs\n";
        else if (i == 1)
            text += "Previous 15 mins time = 15 mins 0 sec\n";
        else
            text += "15 mins interval [-" + std::to_string(15 * i) + " mins to -" + std::to_string(15 * i - 15) +
                    " mins] time = 15 mins 0 sec\n\n";
        text += EntryBlock(i);
    }
    return text;
}

// The count acts as the index of the last entry, not as the number of entries: 1 prints two blocks
// and 95 prints all 96. From 96 on the index stays at 95, so nothing past the record's array is
// read as an entry.
TEST(ErrHistory, IntervalEntriesUpToTheCount)
{
    const struct {
        int count;
        int last;  // the last entry printed
    } cases[] = {
        {0, 0}, {1, 1}, {2, 2}, {3, 3}, {95, 95},
        // Beyond the 96 entries the record holds: those 96 and no more.
        {96, 95}, {200, 95}, {65535, 95},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count));
        std::string scenario = std::string("uptime 90061\n") + kIdleLine + HistoryReply(c.count);
        ExpectRun(RunTool(scenario, {"info", "--stats"}), {kIdleReports + HistoryUpTo(c.last), "", 0, kStatsRequests});
    }
}

// Compares with literal text instead of HistoryUpTo, so a mistake in that helper's title
// arithmetic cannot hide the same mistake in the tool.
TEST(ErrHistory, IntervalTitlesAsWritten)
{
    std::string scenario = std::string("uptime 90061\n") + kIdleLine + HistoryReply(95);
    ToolRun run = RunTool(scenario, {"info", "--stats"});
    // Must stop the test here: substr with npos as its start would throw on the next line.
    ASSERT_NE(run.out.find("Latest 15 mins time"), std::string::npos) << run.out;
    std::string entries = run.out.substr(run.out.find("Latest 15 mins time"));
    // The first titles and the last, spelled out, each between its neighbours' counters.
    const char* titles[] = {
        "Latest 15 mins time = 1 mins 1 secs\nSF=5\n",
        "ES = 4\nPrevious 15 mins time = 15 mins 0 sec\nSF=105\n",
        "ES = 104\n15 mins interval [-30 mins to -15 mins] time = 15 mins 0 sec\n\nSF=205\n",
        "ES = 204\n15 mins interval [-45 mins to -30 mins] time = 15 mins 0 sec\n\nSF=305\n",
        "ES = 9404\n15 mins interval [-1425 mins to -1410 mins] time = 15 mins 0 sec\n\n"
        "SF=9505\nCRC = 9503\nLOS = 9502\nLOF = 9501\nES = 9504\n",
    };
    // Each string after the first begins with the ES line of the entry before and runs into the SF
    // line of its own, which pins the order and the blank lines.
    for (const char* title : titles)
        EXPECT_NE(entries.find(title), std::string::npos) << title;
    const std::string last = "time = 15 mins 0 sec\n\nSF=9505\nCRC = 9503\nLOS = 9502\nLOF = 9501\nES = 9504\n";
    // Keeps the unsigned subtraction below from wrapping around on short output.
    ASSERT_GE(entries.size(), last.size());
    // Nothing may follow entry 95.
    EXPECT_EQ(entries.substr(entries.size() - last.size()), last);
}

// The words are in memory order: 4294967295 is LOF and prints as -1, 2147483648 is LOS and prints
// as -2147483648, and 2147483647 is CRC and stays positive.
TEST(ErrHistory, CountersAreSigned)
{
    std::string scenario = std::string("uptime 59\n") + kIdleLine +
                           "reply GET_ERR_HISTORY\nu32 0 4294967295 2147483648 2147483647 0 1\n";
    std::string history = "\nTotal time = 0 hours 0 mins 59 secs\nSF=1\nCRC = 2147483647\nLOS = -2147483648\n"
                          "LOF = -1\nES = 0\n"
                          "Latest 1 day time = 0 hours 0 mins 59 secs\nSF=0\nCRC = 0\nLOS = 0\nLOF = 0\nES = 0\n"
                          "Previous 1 day time = 0 hours 0 mins 0 secs\nSF=0\nCRC = 0\nLOS = 0\nLOF = 0\nES = 0\n"
                          "Latest 15 mins time = 0 mins 59 secs\nSF=0\nCRC = 0\nLOS = 0\nLOF = 0\nES = 0\n";
    ExpectRun(RunTool(scenario, {"info", "--stats"}), {kIdleReports + history, "", 0, kStatsRequests});
}

TEST(ErrHistory, CompleteReportInShowtime)
{
    // A count of 2 prints the entries at 60, 80 and 100.
    std::string scenario = std::string("uptime 90061\n") + kShowtimeStateReply + kLineInfoReply +
                           "reply GET_ERR_HISTORY\n"
                           "i32 0 0 2 57 31 2\n"      // totals: LOF, LOS, CRC, ES, SF
                           "i32 20 0 1 40 22 1\n"     // previous day
                           "i32 40 0 0 17 9 0\n"      // current day
                           "i32 60 0 0 0 0 0\n"       // the current quarter hour
                           "i32 80 0 0 3 2 0\n"
                           "i32 100 0 0 1 1 0\n"
                           "u16 1980 2\n";
    std::string history =
        "\n"
        "Total time = 25 hours 1 mins 1 secs\n"
        "SF=2\nCRC = 57\nLOS = 2\nLOF = 0\nES = 31\n"
        "Latest 1 day time = 1 hours 1 mins 1 secs\n"
        "SF=0\nCRC = 17\nLOS = 0\nLOF = 0\nES = 9\n"
        "Previous 1 day time = 24 hours 0 mins 0 secs\n"
        "SF=1\nCRC = 40\nLOS = 1\nLOF = 0\nES = 22\n"
        "Latest 15 mins time = 1 mins 1 secs\n"
        "SF=0\nCRC = 0\nLOS = 0\nLOF = 0\nES = 0\n"
        "Previous 15 mins time = 15 mins 0 sec\n"
        "SF=0\nCRC = 3\nLOS = 0\nLOF = 0\nES = 2\n"
        "15 mins interval [-30 mins to -15 mins] time = 15 mins 0 sec\n"
        "\n"
        "SF=0\nCRC = 1\nLOS = 0\nLOF = 0\nES = 1\n";
    ExpectRun(RunTool(scenario, {"info", "--stats"}),
              {std::string(kSummaryHeader) + kShowtimeSummary + kShowtimeDetail + history, "", 0, kStatsRequests});
}

// Each request in turn fails: the reports before it stay printed, nothing
// more is printed or requested, and the status is 1.
TEST(InfoStages, EachFailedRequestEndsTheCommand)
{
    // Has no history reply; the cases that reach that request make it fail.
    const std::string line = std::string("uptime 90061\n") + kShowtimeStateReply + kLineInfoReply;
    const std::string summary = std::string(kSummaryHeader) + kShowtimeSummary;
    const struct {
        const char* failing;
        std::vector<std::string> args;
        std::string out;
        std::vector<std::string> requests;
    } cases[] = {
        {"GET_STATE", {"info", "--show"}, "", {kOpenLogLine, "GET_STATE length=28 buffer result=-1 errno=5"}},
        {"GET_STATE", {"info", "--stats"}, "", {kOpenLogLine, "GET_STATE length=28 buffer result=-1 errno=5"}},
        {"GET_LINE_INFO", {"info", "--show"}, summary,
         {kOpenLogLine, kStateRequest, "GET_LINE_INFO length=200 buffer result=-1 errno=5"}},
        {"GET_LINE_INFO", {"info", "--stats"}, summary,
         {kOpenLogLine, kStateRequest, "GET_LINE_INFO length=200 buffer result=-1 errno=5"}},
        {"GET_ERR_HISTORY", {"info", "--stats"}, summary + kShowtimeDetail,
         {kOpenLogLine, kStateRequest, kLineInfoRequest, "GET_ERR_HISTORY length=1984 buffer result=-1 errno=5"}},
        // The failure also ends the command line.
        {"GET_ERR_HISTORY", {"info", "--stats", "info", "--state"}, summary + kShowtimeDetail,
         {kOpenLogLine, kStateRequest, kLineInfoRequest, "GET_ERR_HISTORY length=1984 buffer result=-1 errno=5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.failing) + " under " + c.args[1]);
        // EIO is errno 5, the number in the expected request logs.
        ExpectRun(RunTool(line + "fail " + c.failing + " EIO\n", c.args), {c.out, "", 1, c.requests});
    }
}

// The failing history reply is a trap: if --show requested it, the status would be 1 and the
// second command would not run. That command also shows that --state stops after the summary and
// that each command opens the device anew.
TEST(InfoStages, ShowNeverAsksForTheHistory)
{
    std::string scenario = std::string(kShowtimeStateReply) + kLineInfoReply + "fail GET_ERR_HISTORY EIO\n";
    ExpectRun(RunTool(scenario, {"info", "--show", "info", "--state"}),
              {std::string(kSummaryHeader) + kShowtimeSummary + kShowtimeDetail + kSummaryHeader + kShowtimeSummary, "",
               0, {kOpenLogLine, kStateRequest, kLineInfoRequest, kOpenLogLine, kStateRequest}});
}

}  // namespace
