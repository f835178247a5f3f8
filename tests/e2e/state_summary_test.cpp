// info's option checks and the line state summary for each of its options.
#include <gtest/gtest.h>

#include <cstring>

#include "harness.h"

namespace {

// Checks how info turns one GET_STATE reply into the status lines, and which option words it
// accepts. StateReply writes the scripted reply, the simulator hands it to the tool, and the
// printed text is compared with the summary stored for that option. The parameterised test covers
// the contents of the reply; the plain tests cover the command line and a failing request. The
// header belongs to every successful summary, so it is kept here once and put in front of the
// expected text.
const char kHeader[] = "kelvorn: ADSL driver and PHY status\n";

// Builds the script for one state record. StateReply("SHOWTIME", 1, 1024, 8192) yields the word,
// channel kind 1, 1024 up and 8192 down.
std::string StateReply(const std::string& word, int channel, int up, int down)
{
    // The numbers after each type are the byte offset and, for text, the field width. The word
    // takes bytes 0 to 15, the channel 16 and 17, and the rates start at 20 and 24, which ends the
    // record at byte 28, the length the request logs.
    return "reply GET_STATE\ntext 0 16 " + word + "\nu16 16 " + std::to_string(channel) +
           "\ni32 20 " + std::to_string(up) + "\ni32 24 " + std::to_string(down) + "\n";
}

// Expected for channel kind 1. The same two rates appear twice, first under the general names and
// then under the channel's own.
const std::string kFastShowtime =
    "Status: Showtime\n\n"
    "channel:Fast\n"
    "Upstream rate = 1024 Kbps, Downstream rate = 8192 Kbps\n"
    "UpFaststream rate = 1024 Kbps, DownFaststream rate = 8192 Kbps\n";

// Channel kind 2 changes the channel line and the names in the last line; the layout stays the
// same.
const std::string kInterleavedShowtime =
    "Status: Showtime\n\n"
    "channel:Interleave\n"
    "Upstream rate = 1021 Kbps, Downstream rate = 17648 Kbps\n"
    "UpInterleavestream rate = 1021 Kbps, DownInterleavestream rate = 17648 Kbps\n";

struct SummaryCase {
    const char* name;
    std::string scenario;
    // The summary lines after the header, for --state, --show and --stats.
    std::string state, show, stats;
};

class StateSummaryTest : public testing::TestWithParam<SummaryCase> {};

// The --state output must match completely, while for the longer options only the beginning is
// compared.
TEST_P(StateSummaryTest, EachOption)
{
    const SummaryCase& c = GetParam();
    ExpectRun(RunTool(c.scenario, {"info", "--state"}),
              {kHeader + c.state, "", 0, {kOpenLogLine, kStateRequest}});
    // --show and --stats go on with further reports after the summary.
    const struct {
        const char* option;
        // A reference is enough, because the parameter object outlives the loop.
        const std::string& summary;
    } longer[] = {{"--show", c.show}, {"--stats", c.stats}};
    for (const auto& o : longer) {
        SCOPED_TRACE(o.option);
        ToolRun run = RunTool(c.scenario, {"info", o.option});
        // If the output is too short, substr returns what there is and the comparison fails
        // without an exception.
        EXPECT_EQ(run.out.substr(0, strlen(kHeader) + o.summary.size()), kHeader + o.summary);
        EXPECT_EQ(run.status, 0);
        // Guards the index below. Entry 0 is the opening of the device, so the state request has
        // to be entry 1.
        ASSERT_GE(run.requests.size(), 2u);
        EXPECT_EQ(run.requests[1], kStateRequest);
    }
}

// Channel kinds other than 1 and 2 print "--" and no rates. Any word that is not recognised counts
// as Idle, and HANDSHAKING is reported as HandShake by --show alone. Outside Showtime, --show and
// --stats print one more line end than --state, hence the separate expected texts. In
// RatesAreSigned the unsigned 4294967295 fills all 32 bits and must come out as -1.
INSTANTIATE_TEST_SUITE_P(
    Branches, StateSummaryTest,
    testing::Values(
        SummaryCase{"FastChannel", StateReply("SHOWTIME", 1, 1024, 8192), kFastShowtime, kFastShowtime,
                    kFastShowtime},
        SummaryCase{"InterleavedChannel", StateReply("SHOWTIME", 2, 1021, 17648), kInterleavedShowtime,
                    kInterleavedShowtime, kInterleavedShowtime},
        SummaryCase{"NoChannelKind", StateReply("SHOWTIME", 0, 1024, 8192), "Status: Showtime\n\n--\n",
                    "Status: Showtime\n\n--\n", "Status: Showtime\n\n--\n"},
        SummaryCase{"UnknownChannelKind", StateReply("SHOWTIME", 3, 1024, 8192), "Status: Showtime\n\n--\n",
                    "Status: Showtime\n\n--\n", "Status: Showtime\n\n--\n"},
        // Only the first eight bytes are tested.
        SummaryCase{"WordBeginningWithShowtime", StateReply("SHOWTIMEX", 1, 1024, 8192), kFastShowtime,
                    kFastShowtime, kFastShowtime},
        SummaryCase{"ShortOfShowtime", StateReply("SHOWTIM", 1, 1024, 8192), "Status: Idle\n\n",
                    "Status: Idle\n\n\n", "Status: Idle\n\n\n"},
        SummaryCase{"Handshaking", StateReply("HANDSHAKING", 1, 0, 0), "Status: Idle\n\n",
                    "Status: HandShake\n\n\n", "Status: Idle\n\n\n"},
        SummaryCase{"ShortOfHandshaking", StateReply("HANDSHAKIN", 1, 0, 0), "Status: Idle\n\n",
                    "Status: Idle\n\n\n", "Status: Idle\n\n\n"},
        SummaryCase{"AllZeroRecord", "reply GET_STATE\n", "Status: Idle\n\n", "Status: Idle\n\n\n",
                    "Status: Idle\n\n\n"},
        SummaryCase{"RatesAreSigned", "reply GET_STATE\ntext 0 16 SHOWTIME\nu16 16 1\nu32 20 4294967295\ni32 24 -7\n",
                    "Status: Showtime\n\nchannel:Fast\n"
                    "Upstream rate = -1 Kbps, Downstream rate = -7 Kbps\n"
                    "UpFaststream rate = -1 Kbps, DownFaststream rate = -7 Kbps\n",
                    "Status: Showtime\n\nchannel:Fast\n"
                    "Upstream rate = -1 Kbps, Downstream rate = -7 Kbps\n"
                    "UpFaststream rate = -1 Kbps, DownFaststream rate = -7 Kbps\n",
                    "Status: Showtime\n\nchannel:Fast\n"
                    "Upstream rate = -1 Kbps, Downstream rate = -7 Kbps\n"
                    "UpFaststream rate = -1 Kbps, DownFaststream rate = -7 Kbps\n"}),
    [](const testing::TestParamInfo<SummaryCase>& info) { return std::string(info.param.name); });

// A refusal is silent: no output, status 104, and the log ends after the open, so no request
// reached the driver.
TEST(InfoOptions, RejectedAfterTheDeviceIsOpened)
{
    const std::vector<std::string> rejected[] = {
        {"info"}, {"info", "--relink"}, {"info", ""}, {"info", "--show", "now"}, {"info", "--state", "1"},
    };
    for (const auto& args : rejected) {
        // The first entry has no args[1], so the size is checked before indexing.
        SCOPED_TRACE(args.size() > 1 ? args[1] : "no option");
        ExpectRun(RunTool(StateReply("SHOWTIME", 1, 1, 1), args), {"", "", 104, {kOpenLogLine}});
    }
}

// Words after a second option are not checked: --relink is refused as the first option but
// accepted here, and so is a value after --show. The log holds a single state request, so the
// later options start no report.
TEST(InfoOptions, OnlyTheFirstOptionCounts)
{
    std::string scenario = StateReply("SHOWTIME", 1, 1024, 8192);
    const std::vector<std::string> lines[] = {
        {"info", "--state", "--show"},
        {"info", "--state", "--show", "value"},
        {"info", "--state", "--relink", "--stats"},
    };
    for (const auto& args : lines) {
        SCOPED_TRACE(args.back());
        ExpectRun(RunTool(scenario, args), {kHeader + kFastShowtime, "", 0, {kOpenLogLine, kStateRequest}});
    }
}

// Not even the header may appear, so the tool has to hold it back until the request has succeeded.
// EIO is errno 5, and the exit status is 1, not the 104 of a refused option.
TEST(InfoRequests, FailedStateRequestPrintsNothing)
{
    for (const char* option : {"--state", "--show", "--stats"}) {
        SCOPED_TRACE(option);
        ExpectRun(RunTool("fail GET_STATE EIO\n", {"info", option}),
                  {"", "", 1, {kOpenLogLine, "GET_STATE length=28 buffer result=-1 errno=5"}});
    }
}

}  // namespace
