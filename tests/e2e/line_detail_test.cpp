// info --show: the state summary, then the line detail report.
#include <gtest/gtest.h>

#include <utility>

#include "harness.h"
#include "info_fixture.h"

namespace {

// The line record has to come last: field lines belong to the reply before them, so whatever a
// test appends changes this record and overrides the earlier value at the same offset. The two
// parts are char arrays, set before any code runs, so they can be used here although another file
// defines them.
const std::string kShowtimeScenario = std::string(kShowtimeStateReply) + kLineInfoReply;
const std::string kShowtimeOutput = std::string(kSummaryHeader) + kShowtimeSummary + kShowtimeDetail;
// One open serves both requests, with the state asked for before the line record.
const std::vector<std::string> kShowRequests = {kOpenLogLine, kStateRequest, kLineInfoRequest};

TEST(LineDetail, CompleteReportInShowtime)
{
    ExpectRun(RunTool(kShowtimeScenario, {"info", "--show"}), {kShowtimeOutput, "", 0, kShowRequests});
}

// A label, then the downstream and the upstream value, each 20 wide, and a
// space before the line end.
std::string Row(const std::string& label, const std::string& down, const std::string& up)
{
    // Text of 20 characters or more is left as it is. Without the check, 20 minus a larger size
    // would wrap round to a huge unsigned count.
    auto pad = [](std::string text) { return text.append(text.size() < 20 ? 20 - text.size() : 0, ' '); };
    // Row("R:", "86", "74") is three columns of 20, a space and the line end: 62 characters.
    return pad(label) + pad(down) + pad(up) + " \n";
}

// The standard figures cannot show every mix-up: RSCorr and FEC, for instance, both have 3517
// downstream and 12 upstream, though they come from different fields.
TEST(LineDetail, EachRowReadsItsOwnFields)
{
    // Every field holds a value of its own, so a row that reads the wrong
    // offset shows it. Offsets 82, 94 and 160 are not read.
    std::string scenario = kShowtimeScenario +
                           "f32 32 3.2 3.6 4.0 4.4 4.8 5.2\n"
                           "i32 56 56 60 64 68\n"
                           "u16 72 72 74\nf32 76 7.6\nu16 80 80 82\n"
                           "u16 84 84 86\nf32 88 8.8\nu16 92 92 94\n"
                           "i32 96 96 100\n"
                           "u16 104 104 106 108 110\n"
                           "i32 112 112 116 120 124 128 132 136 140 144 148 152 156 160 164 168 172 176 180 184 188 "
                           "192 196\n";
    // The report prints R, S and D under both framing heads from the same fields, so one text
    // serves twice. Only MSGc is added under the second.
    std::string framing = Row("R:", "86", "74") + Row("S:", "8.8000", "7.6000") + Row("D:", "92", "80");
    // An integer field holds its own offset and a float a tenth of it, so a wrong number in a
    // failed comparison names the offset that was read: "Max(Kbps)" shows 68 from offset 68, and
    // "SNR (dB)" shows 3.6 from offset 36. The record has upstream first and the report downstream
    // first, so the larger offset stands on the left. "Intl Depth" shares 92 and 80 with the D
    // rows.
    std::string rows =
        Row("SNR (dB):", "3.6", "3.2") + Row("Attn(dB):", "4.4", "4.0") + Row("Pwr(dBm):", "5.2", "4.8") +
        Row("Max(Kbps):", "68", "64") + Row("Rate (Kbps):", "60", "56") + Row("Intl Depth :", "92", "80") +
        "                              G.dmt framing\n" + framing +
        "                              ADSL2 framing\n" + Row("MSGc:", "84", "72") + framing +
        "                              Counters\n" + Row("RS:", "100", "96") + Row("RSCorr:", "106", "104") +
        Row("RSUnCorr:", "110", "108") + Row("HEC:", "132", "128") + Row("OCD:", "140", "136") +
        Row("LCD:", "148", "144") + Row("Total Cells:", "156", "152") +
        "Drop Cells:         164                  \n" + Row("Bit Errors:", "172", "168") + "\n" +
        Row("ES:", "180", "176") + Row("SES:", "188", "184") + Row("UAS:", "196", "192") +
        Row("CRC:", "116", "112") + Row("FEC:", "124", "120");
    std::string detail = kShowtimeDetail;
    // Everything up to the column heads stays from the standard report, as those fields are not
    // changed here. Only the rows from SNR on are replaced.
    detail = detail.substr(0, detail.find("SNR (dB):")) + rows;
    ExpectRun(RunTool(scenario, {"info", "--show"}),
              {std::string(kSummaryHeader) + kShowtimeSummary + detail, "", 0, kShowRequests});
}

// The complete report with one thing changed: field lines added to the
// scenario, and the lines of the expected report they change.
struct VariedCase {
    const char* name;
    // Appended to the whole scenario, so the lines change the line record unless they start with a
    // "reply" line of their own.
    std::string fields;
    // Pairs of old and new text, applied in order. Each old text must occur in the report, or
    // ReplaceAll fails the case. An empty list means that the fields must make no difference.
    std::vector<std::pair<std::string, std::string>> changes;
};

class OneThingVaried : public testing::TestWithParam<VariedCase> {};

TEST_P(OneThingVaried, Show)
{
    const VariedCase& c = GetParam();
    // Starts from the full report, so a change that leaks into any other line fails the case too.
    std::string expected = kShowtimeOutput;
    for (const auto& change : c.changes)
        expected = ReplaceAll(expected, change.first, change.second);
    ExpectRun(RunTool(kShowtimeScenario + c.fields, {"info", "--show"}), {expected, "", 0, kShowRequests});
}

// These three must match kShowtimeDetail to the last space. They include the line end so that a
// case can replace the whole line, as where an unknown channel kind leaves only "--".
const char kInterleaveLine[] = "Channel:                      Interleave     \n";
const char kPowerL0Line[] = "Link Power State:  L0\n";
const char kStatusLine[] = "Line Status:                  No Defect      \n";

// The replacement texts keep the column widths, so a longer value takes up padding: 1533 with 16
// spaces becomes -2147483648 with 9. A field that is printed in several places changes in each of
// them: 32768 at offset 80 shows in "Intl Depth" and, through a single pair, in both D rows.
// Changing the channel kind at offset 2 alters only the detail report, as the summary reads the
// state record. In the text cases, "LOS Defect" fills all ten bytes from offset 6, right up to the
// training word at 16.
INSTANTIATE_TEST_SUITE_P(
    LineDetail, OneThingVaried,
    testing::Values(
        // Channel kinds.
        VariedCase{"FastChannel", "u16 2 1\n", {{kInterleaveLine, "Channel:                      Fast           \n"}}},
        VariedCase{"NoChannelKind", "u16 2 0\n", {{kInterleaveLine, "--\n"}}},
        VariedCase{"UnknownChannelKind", "u16 2 3\n", {{kInterleaveLine, "--\n"}}},
        // Power states in showtime; an unknown one leaves the label alone on its line.
        VariedCase{"PowerStateL2", "u16 0 2\n", {{kPowerL0Line, "Link Power State:  L2\n"}}},
        VariedCase{"PowerStateL3", "u16 0 3\n", {{kPowerL0Line, "Link Power State:  L3\n"}}},
        VariedCase{"PowerStateOne", "u16 0 1\n", {{kPowerL0Line, "Link Power State: \n"}}},
        // The line status text, printed up to its NUL or the end of its field,
        // never into the training status word that follows it.
        VariedCase{"StatusFillsItsFieldWithoutNul", "text 6 10 LOS Defect\n",
                   {{kStatusLine, "Line Status:                  LOS Defect     \n"}}},
        VariedCase{"EmptyStatus", "text 6 10\n", {{kStatusLine, "Line Status:                                 \n"}}},
        // Only the first eight bytes of the training status word count.
        VariedCase{"TrainingWordBeginningWithShowtime", "text 16 16 SHOWTIME_L0\n", {}},
        // The summary's verdict does not decide the detail report.
        VariedCase{"SummarySaysHandshake", "reply GET_STATE\ntext 0 16 HANDSHAKING\n",
                   {{kShowtimeSummary, "Status: HandShake\n\n\n"}}},
        VariedCase{"SummarySaysIdle", "reply GET_STATE\ntext 0 16 IDLE\n",
                   {{kShowtimeSummary, "Status: Idle\n\n\n"}}},
        // Conversions: 32-bit counters are signed, 16-bit fields are not,
        // floats are rounded to one or four decimals.
        VariedCase{"CounterOfAllOnesIsMinusOne", "u32 100 4294967295\n",
                   {{"RS:                 48519273", "RS:                 -1      "}}},
        VariedCase{"SingleDropCellsValueIsSigned", "u32 164 4294967295\n",
                   {{"Drop Cells:         12                   \n", "Drop Cells:         -1                   \n"}}},
        VariedCase{"SmallestCounter", "i32 172 -2147483648\n",
                   {{"Bit Errors:         1533                0", "Bit Errors:         -2147483648         0"}}},
        VariedCase{"LargestCounter", "i32 56 2147483647\n",
                   {{"Rate (Kbps):        17648               1021      ",
                     "Rate (Kbps):        17648               2147483647"}}},
        VariedCase{"SixteenBitMaximum", "u16 106 65535\n",
                   {{"RSCorr:             3517    ", "RSCorr:             65535   "}}},
        VariedCase{"SixteenBitHighBit", "u16 80 32768\n",
                   {{"Intl Depth :        64                  8                    \n",
                     "Intl Depth :        64                  32768                \n"},
                    {"D:                  64                  8                    \n",
                     "D:                  64                  32768                \n"}}},
        VariedCase{"WholeFloatsGetTheirDecimals", "f32 36 12\nf32 76 1\n",
                   {{"SNR (dB):           6.1                 ", "SNR (dB):           12.0                "},
                    {"S:                  0.2532              3.8462               \n",
                     "S:                  0.2532              1.0000               \n"}}},
        VariedCase{"FloatsAreRounded", "f32 44 6.26\nf32 40 0.04\nf32 88 2.71828\n",
                   {{"Attn(dB):           38.5                21.5                 \n",
                     "Attn(dB):           6.3                 0.0                  \n"},
                    {"S:                  0.2532              ", "S:                  2.7183              "}}},
        VariedCase{"NegativeFloats", "f32 48 -3.5\nf32 32 -0.76\n",
                   {{"Pwr(dBm):           19.8                12.4                 \n",
                     "Pwr(dBm):           19.8                -3.5                 \n"},
                    {"SNR (dB):           6.1                 9.4                  \n",
                     "SNR (dB):           6.1                 -0.8                 \n"}}},
        VariedCase{"InfiniteFloat", "f32 52 inf\n",
                   {{"Pwr(dBm):           19.8                ", "Pwr(dBm):           inf                 "}}}),
    CaseName());

TEST(LineDetail, ExactTiesRoundAsTheCLibraryRounds)
{
    // 9.25 and 0.03125 are exact in binary, so one and four decimals meet a
    // true tie. The formats go to printf as they stand, so the report shows
    // what the C library makes of it: glibc rounds a tie to even, uClibc-ng
    // away from zero.
    std::string scenario = kShowtimeScenario + "f32 36 9.25\nf32 88 0.03125\n";
    // 9.25 lies midway between 9.2 and 9.3, and the even last digit gives 9.2. The old text takes
    // in part of the upstream column, which has to stay the same.
    std::string report = ReplaceAll(kShowtimeOutput, "SNR (dB):           6.1                 9.4   ",
                                    LibcText("SNR (dB):           9.2                 9.4   ",
                                             "SNR (dB):           9.3                 9.4   "));
    // The S row stands under both framing heads, and ReplaceAll changes both. 0.03125 becomes
    // 0.0312 to even or 0.0313 away from zero.
    report = ReplaceAll(report, "S:                  0.2532              3.8462",
                        LibcText("S:                  0.0312              3.8462",
                                 "S:                  0.0313              3.8462"));
    ExpectRun(RunTool(scenario, {"info", "--show"}), {report, "", 0, kShowRequests});
}

TEST(LineDetail, ModeNamesOfEachOption)
{
    // The two options do not know the same modes: 6, 7 and 8 have names under --show, while
    // --stats leaves them blank like the unknown 9. 65535 is the largest value the 16-bit field
    // can hold.
    const struct {
        int mode;
        const char* show;
        const char* stats;
    } modes[] = {
        {0, "Mode:                         \n", "Mode:                         \n"},
        {1, "Mode:                         G.DMT          \n", "Mode:                         G.DMT          \n"},
        {2, "Mode:                         G.lite         \n", "Mode:                         G.lite         \n"},
        {3, "Mode:                         ADSL2          \n", "Mode:                         ADSL2          \n"},
        {4, "Mode:                         T1.413         \n", "Mode:                         T1.413         \n"},
        {5, "Mode:                         ADSL2+         \n", "Mode:                         ADSL2+         \n"},
        {6, "Mode:                         RE-ADSL2       \n", "Mode:                         \n"},
        {7, "Mode:                         ADSL2 AnnexM   \n", "Mode:                         \n"},
        {8, "Mode:                         ADSL2+ AnnexM  \n", "Mode:                         \n"},
        {9, "Mode:                         \n", "Mode:                         \n"},
        {65535, "Mode:                         \n", "Mode:                         \n"},
    };
    const char kModeLine[] = "Mode:                         ADSL2+         \n";
    // An empty history, for what --stats prints after the detail report.
    const std::string history =
        "\nTotal time = 0 hours 0 mins 0 secs\nSF=0\nCRC = 0\nLOS = 0\nLOF = 0\nES = 0\n"
        "Latest 1 day time = 0 hours 0 mins 0 secs\nSF=0\nCRC = 0\nLOS = 0\nLOF = 0\nES = 0\n"
        "Previous 1 day time = 0 hours 0 mins 0 secs\nSF=0\nCRC = 0\nLOS = 0\nLOF = 0\nES = 0\n"
        "Latest 15 mins time = 0 mins 0 secs\nSF=0\nCRC = 0\nLOS = 0\nLOF = 0\nES = 0\n";
    for (const auto& m : modes) {
        SCOPED_TRACE("mode " + std::to_string(m.mode));
        // The uptime line goes in front, outside both replies, and the mode line goes last so that
        // it overrides the 5 in the line record. With uptime 0 the history starts from a total
        // time of zero.
        std::string scenario = "uptime 0\n" + kShowtimeScenario + "u16 4 " + std::to_string(m.mode) + "\n";
        ExpectRun(RunTool(scenario, {"info", "--show"}),
                  {ReplaceAll(kShowtimeOutput, kModeLine, m.show), "", 0, kShowRequests});
        // --stats makes the same two requests on the same open device and then a third for the
        // error history, whose text follows the detail report.
        ExpectRun(RunTool(scenario, {"info", "--stats"}),
                  {ReplaceAll(kShowtimeOutput, kModeLine, m.stats) + history, "", 0,
                   {kOpenLogLine, kStateRequest, kLineInfoRequest, kErrHistoryRequest}});
    }
}

TEST(LineDetail, NotInShowtimeOnlyThePowerState)
{
    // Here the label stands alone for 1, 4 and 65535, and only 0, 2 and 3 have a name.
    const struct {
        const char* fields;
        const char* line;
    } cases[] = {
        {"u16 0 0\n", "Link Power State:  L0\n"},
        {"u16 0 2\n", "Link Power State:  L2\n"},
        {"u16 0 3\n", "Link Power State:  L3\n"},
        {"u16 0 1\n", "Link Power State: \n"},
        {"u16 0 4\n", "Link Power State: \n"},
        {"u16 0 65535\n", "Link Power State: \n"},
        // One letter short of the showtime word.
        {"u16 0 3\ntext 16 16 SHOWTIM\n", "Link Power State:  L3\n"},
    };
    // The case's fields come after the IDLE word so that they can override it, as the SHOWTIM case
    // does. The state record still says showtime, so the full summary is expected above the single
    // power line: the training word in the line record alone decides whether the details appear.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        // The rest of the record is filled as in showtime; none of it shows.
        std::string scenario = kShowtimeScenario + "text 16 16 IDLE\n" + c.fields;
        ExpectRun(RunTool(scenario, {"info", "--show"}),
                  {std::string(kSummaryHeader) + kShowtimeSummary + c.line, "", 0, kShowRequests});
    }
}

TEST(LineDetail, AllZeroRecordAfterIdleSummary)
{
    // The scenario gives no fields for either record. A state without text reads as idle, power
    // state 0 is L0, and an empty training word is not showtime, so the report ends after the
    // power line. The line record is still requested although the summary says idle.
    ExpectRun(RunTool("reply GET_STATE\n", {"info", "--show"}),
              {std::string(kSummaryHeader) + "Status: Idle\n\n\nLink Power State:  L0\n", "", 0, kShowRequests});
}

}  // namespace
