// A report that comes more than once counts as the later one, record by
// record: the state of the last info report, the line detail of the last
// one that printed a detail, the history of the last --stats.
#include <gtest/gtest.h>

#include "export_support.h"

namespace {

const std::string kHeader = "kelvorn: ADSL driver and PHY status\n";
const std::string kIdleDetail = "Link Power State:  L3\n";

// A report of each stage, told apart by what it holds.
const std::string kShowtimeStats = ShowtimeSummary(1021, 17648) + ShowtimeDetail("ADSL2+") + HistoryReport(25, 1, 1, 2);
const std::string kIdleState = kHeader + "Status: Idle\n\n";
const std::string kIdleShow = kHeader + "Status: Idle\n\n\n" + kIdleDetail;
const std::string kIdleStats = kIdleShow + HistoryReport(0, 47, 3, 0);

struct LaterCase {
    const char* name;
    std::string text;
    const char* status;  // of the state
    bool lineInShowtime;  // of the line detail
    size_t intervals;  // of the history
};

TEST(LaterReports, EachRecordFromTheLastReportThatPrintedIt)
{
    const LaterCase cases[] = {
        {"stats then state", kShowtimeStats + kIdleState, "idle", true, 3},
        {"stats then show", kShowtimeStats + kIdleShow, "idle", false, 3},
        {"stats then stats", kShowtimeStats + kIdleStats, "idle", false, 1},
        {"state then stats", kIdleState + kShowtimeStats, "showtime", true, 3},
        {"show then state then stats", kIdleShow + kIdleState + kShowtimeStats, "showtime", true, 3},
    };
    for (const LaterCase& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json doc = ExportJson(c.text);
        EXPECT_EQ(doc["state"]["status"], c.status);
        ASSERT_TRUE(doc.contains("line"));
        EXPECT_EQ(doc["line"]["showtime"], c.lineInShowtime);
        ASSERT_TRUE(doc.contains("history"));
        EXPECT_EQ(doc["history"]["intervals"].size(), c.intervals);
    }
}

}  // namespace
