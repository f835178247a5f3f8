// Input that is not what kelvorn prints: a message naming the line and what
// was expected there, and nothing written, for every format.
#include <gtest/gtest.h>

#include "export_support.h"

namespace {

// Feeds broken or foreign text to the exporter and checks that it is refused with the right line
// and message. Each case holds the input and the expected complaint, and one test body tries it in
// the three output formats. Small helpers build the beginnings and the long repetitions that the
// cases share. Two further tests cover a report that contradicts itself and data that is valid but
// has nothing to draw.
struct BadInput {
    const char* name;
    // A std::string and not a character pointer, because one case has a NUL inside: 14 characters,
    // the NUL and the line end are passed with an explicit length of 16.
    std::string text;
    // Counted from 1. When the input ends too early, this is the number of the line that should
    // have come next, so an empty input gives 1.
    int line;
    // Compared in full, so a change of wording in the exporter has to be repeated here.
    std::string message;
};

class BadInputTest : public testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, RefusedWithItsLine)
{
    const BadInput& c = GetParam();
    // The refusal has to be the same whichever format is asked for.
    for (ExportFormat format : {FORMAT_JSON, FORMAT_PROMETHEUS, FORMAT_SVG}) {
        SCOPED_TRACE(format);
        Exported exported = Export(c.text, format);
        EXPECT_EQ(exported.status, EXPORT_BAD_INPUT);
        // Checks that no partial output is left when the fault comes late in the input, after good
        // lines.
        EXPECT_EQ(exported.out, "");
        EXPECT_EQ(exported.line, c.line);
        EXPECT_EQ(exported.message, c.message);
    }
}

const std::string kHeader = "kelvorn: ADSL driver and PHY status\n";
const std::string kIdleShow = kHeader + "Status: Idle\n\n\n";
const char kFirstLine[] = "expected the first line of a kelvorn report";

// Joins count copies and gives an empty string for zero or less. Repeat("1,", 512) + "1" makes 513
// values, one more than the tone limit.
std::string Repeat(const std::string& text, int count)
{
    std::string all;
    for (int i = 0; i < count; ++i)
        all += text;
    return all;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTest,
    testing::Values(
        BadInput{"Empty", "", 1, std::string(kFirstLine) + ", but the input ends here"},
        BadInput{"BlankLine", "\n", 1, kFirstLine},
        BadInput{"UnknownLine", "Status: Idle\n", 1, kFirstLine},
        BadInput{"UnknownAfterAReport", "DELT: Running.\nhello\n", 2, kFirstLine},
        BadInput{"HugeLine", std::string(1 << 20, 'x') + "\n", 1, kFirstLine},
        BadInput{"NoLineEnd", "DELT: Running.", 1, "the line has no line end: the output was cut short"},
        BadInput{"NulByte", std::string("DELT: Running.\0\n", 16), 1,
                 "the line holds a NUL byte, which kelvorn never prints"},
        BadInput{"UnknownStatus", kHeader + "Status: Busy\n", 2,
                 "expected \"Showtime\" or \"Idle\" or \"HandShake\""},
        // A failed line info request after the summary under --show.
        BadInput{"DetailCutShort", kIdleShow, 5, "expected \"Link Power State: %s\", but the input ends here"},
        BadInput{"DetailBadPowerState", kIdleShow + "Link Power State:  L1\n", 5,
                 "expected \" L0\" or \" L2\" or \" L3\""},
        BadInput{"HistoryCutShort", kIdleShow + "Link Power State:  L0\n\nTotal time = 1 hours 2 mins 3 secs\nSF=1\n",
                 9, "expected \"CRC = %d\", but the input ends here"},
        BadInput{"IntervalOutOfPlace",
                 kIdleShow + "Link Power State:  L0\n\n" +
                     "Total time = 0 hours 0 mins 0 secs\n" + Block(0, 0, 0, 0, 0) +
                     "Latest 1 day time = 0 hours 0 mins 0 secs\n" + Block(0, 0, 0, 0, 0) +
                     "Previous 1 day time = 0 hours 0 mins 0 secs\n" + Block(0, 0, 0, 0, 0) +
                     "Latest 15 mins time = 0 mins 0 secs\n" + Block(0, 0, 0, 0, 0) +
                     "Previous 15 mins time = 15 mins 0 sec\n" + Block(0, 0, 0, 0, 0) +
                     "15 mins interval [-45 mins to -30 mins] time = 15 mins 0 sec\n\n" + Block(0, 0, 0, 0, 0),
                 37, "expected the interval [-30 mins to -15 mins]"},
        // kelvorn stopped after a failed ACTATP request in the full dump.
        BadInput{"DumpCutInTheFirstLine", "ACTPSDds=1,ACTPSDus=2,", 1,
                 "the line has no line end: the output was cut short"},
        BadInput{"DumpCutAfterTheFirstLine", "ACTPSDds=1,ACTPSDus=2,ACTATPds=3,ACTATPus=4,HLINSCds=5\nHLINpsds=1,2\n",
                 3, "expected \"QLNpsds=\", but the input ends here"},
        BadInput{"SummaryPartsOutOfOrder", "ACTPSDds=1,ACTPSDus=2,HLINSCds=5\n", 1,
                 "expected \"ACTPSDds=%d,ACTPSDus=%d,ACTATPds=%d,ACTATPus=%d,HLINSCds=%d\" or one of its parts"},
        BadInput{"TooManyTones", "SNRpsds=" + Repeat("1,", 512) + "1\n", 1, "expected no more than 512 tones"},
        BadInput{"HugeToneLine", "QLNpsds=" + Repeat("-140,", 200000) + "-140\n", 1, "expected no more than 512 tones"},
        BadInput{"BitsOutOfRange", "BITSpsds=1,128\n", 1, "expected integers from -128 to 127, separated by commas"},
        BadInput{"GainsOutOfRange", "GAINSpsds=65536\n", 1, "expected integers from 0 to 65535, separated by commas"},
        BadInput{"TrailingComma", "SNRpsds=1,\n", 1,
                 "expected integers from -2147483648 to 2147483647, separated by commas"},
        BadInput{"BeyondTheIntRange", "SNRpsds=2147483648\n", 1,
                 "expected integers from -2147483648 to 2147483647, separated by commas"},
        BadInput{"HalfAPair", "HLINpsds=1,2,3\n", 1, "expected pairs of values"},
        BadInput{"FirmwareTwiceDiffers", "ADSL FirmwareVersion : A \nADSL DRV: version : B\n", 2,
                 "expected the values printed before for the same field"},
        BadInput{"NotStartedWithoutItsBlank", "ERROR!You must starting DELT test first.\nDELT: Running.\n", 2,
                 "expected the blank that kelvorn writes after this line"},
        BadInput{"FailedRequest", "DELT: Running.\nGet fwversion failed\n", 2,
                 "kelvorn reported a failure (\"Get ...\")"},
        BadInput{"FailedOpen", "ERROR: failed to open /dev/adsl0, errno=2\n", 1,
                 "kelvorn reported a failure (\"ERROR: failed to open ...\")"},
        BadInput{"Ambiguous", "Ambiguous command!see cmd help\n\n", 1,
                 "kelvorn reported a failure (\"Ambiguous command!...\")"}),
    [](const testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// A report whose rows disagree with one another is not kelvorn's either.
TEST(BadInput, RowPrintedTwiceWithOtherValues)
{
    std::string text = "kelvorn: ADSL driver and PHY status\nStatus: Idle\n\n\n" + ShowtimeDetail("ADSL2");
    // Has to equal the printed row byte for byte, padding and the blank before the line end
    // included, or the search below does not find it.
    std::string second = Format("%-20s%-20d%-20d \n", "D:", 64, 8);
    // rfind picks the last copy, so the earlier one keeps 8 and the two disagree. If the row were
    // absent, replace would throw and the test would fail. Only one digit changes, so the line
    // numbers stay as they were.
    text.replace(text.rfind(second), second.size(), Format("%-20s%-20d%-20d \n", "D:", 64, 9));
    Exported exported = Export(text);
    EXPECT_EQ(exported.status, EXPORT_BAD_INPUT);
    EXPECT_EQ(exported.line, 25);
    EXPECT_EQ(exported.message, "expected the values printed before for the same field");
}

// No per-tone value, no picture: a dump without a per-tone data set, or
// one whose data sets hold no tone, as the driver gives them before a test
// has run and while it runs.
TEST(BadInput, PictureNeedsAPerToneValue)
{
    // In order: a summary without tone sets, a full dump with five empty sets, a single empty set
    // after a running test, and a status report with no line-test data.
    const char* texts[] = {
        "ACTPSDds=-40,ACTPSDus=12,\n",
        "ACTPSDds=0,ACTPSDus=0,ACTATPds=0,ACTATPus=0,HLINSCds=0\nHLINpsds=\nQLNpsds=\nSNRpsds=\nBITSpsds=\n"
        "GAINSpsds=\n",
        "DELT: Running.\nSNRpsds=\n",
        "kelvorn: ADSL driver and PHY status\nStatus: Idle\n\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Exported exported = Export(text, FORMAT_SVG);
        EXPECT_EQ(exported.status, EXPORT_BAD_INPUT);
        EXPECT_EQ(exported.out, "");
        EXPECT_EQ(exported.line, 0);
        EXPECT_EQ(exported.message,
                  "expected per-tone values of kelvorn delt --show to draw (a test not started or still running has "
                  "none)");
        // The same text is good data for the other formats.
        EXPECT_EQ(Export(text, FORMAT_JSON).status, EXPORT_OK);
    }
}

}  // namespace
