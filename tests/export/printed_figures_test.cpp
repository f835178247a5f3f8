// Figures in forms printf never writes: a document is what its format says
// whatever the input. A number with leading zeros is refused with its line
// (printf writes none, and a JSON number may not have one); "-0" is 0; and
// a message about --output's file keeps its reason however long the name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "export/model/figures.h"
#include "export/run/streams.h"
#include "export_support.h"

namespace {

const char kSummary[] = "expected \"ACTPSDds=%d,ACTPSDus=%d,ACTATPds=%d,ACTATPus=%d,HLINSCds=%d\" or one of its parts";
const char kToneIntegers[] = "expected integers from -2147483648 to 2147483647, separated by commas";
const std::string kShowHeader = "kelvorn: ADSL driver and PHY status\nStatus: Idle\n\n\n";

// The line detail with the row of `label` printed with `down` and `up` as
// they stand, at the columns kelvorn pads them to.
std::string DetailWithRow(const char* label, const char* oldDown, const char* oldUp, const char* down,
                          const char* up)
{
    std::string text = kShowHeader + ShowtimeDetail("ADSL2");
    std::string row = Format("%-20s%-20s%-20s \n", label, oldDown, oldUp);
    size_t at = text.find(row);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no row " << row;
        return text;
    }
    return text.replace(at, row.size(), Format("%-20s%-20s%-20s \n", label, down, up));
}

// The line where `text` first holds `row`, counted from 1.
int LineOf(const std::string& text, const std::string& row)
{
    size_t at = text.find(row);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no line " << row;
        return 0;
    }
    return static_cast<int>(std::count(text.begin(), text.begin() + at, '\n')) + 1;
}

struct Refused {
    const char* name;
    std::string text;
    std::string badLine;  // the line refused, which the message names
    const char* message;  // null: the line's own pattern, which the parser names
};

void PrintTo(const Refused& c, std::ostream* out) { *out << c.name; }

class LeadingZerosTest : public testing::TestWithParam<Refused> {};

TEST_P(LeadingZerosTest, RefusedWithTheLine)
{
    const Refused& c = GetParam();
    for (ExportFormat format : {FORMAT_JSON, FORMAT_PROMETHEUS, FORMAT_HTML}) {
        SCOPED_TRACE(format);
        Exported exported = Export(c.text, format);
        EXPECT_EQ(exported.status, EXPORT_BAD_INPUT) << exported.out.substr(0, 400);
        EXPECT_EQ(exported.out, "");
        EXPECT_EQ(exported.line, LineOf(c.text, c.badLine));
        if (c.message != nullptr)
            EXPECT_EQ(exported.message, c.message);
        else
            EXPECT_EQ(exported.message.rfind("expected \"", 0), 0u) << exported.message;
    }
}

const std::string kLongZeros = "HLINSCds=" + std::string(3000, '0') + "1\n";

INSTANTIATE_TEST_SUITE_P(
    Figures, LeadingZerosTest,
    testing::Values(
        Refused{"SummaryAlone", "HLINSCds=01548\n", "HLINSCds=01548", kSummary},
        Refused{"SummaryNegative", "ACTPSDds=-040,ACTPSDus=-38,\n", "ACTPSDds=-040", kSummary},
        Refused{"ZeroThenZero", "HLINSCds=00\n", "HLINSCds=00", kSummary},
        Refused{"ManyZeros", kLongZeros, kLongZeros, kSummary},
        Refused{"FullDumpLine", "ACTPSDds=-40,ACTPSDus=-38,ACTATPds=019,ACTATPus=12,HLINSCds=1548\n", "ACTPSDds",
                kSummary},
        Refused{"ToneValue", "DELT: Completed.\nSNRpsds=0,050,49\n", "SNRpsds", kToneIntegers},
        Refused{"NegativeToneValue", "QLNpsds=-0140\n", "QLNpsds", kToneIntegers},
        Refused{"LineDetailInteger", DetailWithRow("Rate (Kbps):", "17648", "1021", "017648", "1021"), "Rate (Kbps):",
                nullptr},
        Refused{"LineDetailDecimals", DetailWithRow("SNR (dB):", "6.1", "9.4", "06.1", "9.4"), "SNR (dB):", nullptr},
        Refused{"Counter", DetailWithRow("FEC:", "0", "-1", "00", "-1"), "FEC:", nullptr}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

// "-0" is the number 0 wherever kelvorn prints an integer: a counter is not
// the wrapped count 4294967296, and the JSON holds 0.
TEST(MinusZero, IsZero)
{
    std::string detail = DetailWithRow("FEC:", "0", "-1", "-0", "-0");
    nlohmann::json line = ExportJson(detail)["line"];
    EXPECT_EQ(line["fec_errors"], nlohmann::json({{"down", 0}, {"up", 0}}));
    Exported metrics = Export(detail, FORMAT_PROMETHEUS);
    ASSERT_EQ(metrics.status, EXPORT_OK) << metrics.message;
    for (const char* direction : {"down", "up"})
        EXPECT_NE(metrics.out.find(std::string("kelvorn_line_fec_errors_total{direction=\"") + direction + "\"} 0\n"),
                  std::string::npos)
            << metrics.out;
    EXPECT_EQ(metrics.out.find("4294967296"), std::string::npos);

    Exported dump = Export("ACTPSDds=-0,ACTPSDus=-38,\nHLINSCds=-0\n");
    ASSERT_EQ(dump.status, EXPORT_OK) << dump.message;
    EXPECT_EQ(dump.out.find("-0"), std::string::npos) << dump.out;
    nlohmann::json delt = nlohmann::json::parse(dump.out)["delt"];
    EXPECT_EQ(delt["actpsd_dbm_per_hz"], nlohmann::json({{"down", 0}, {"up", -38}}));
    EXPECT_EQ(delt["hlin_scale"], 0);
    EXPECT_EQ(ExportJson("SNRpsds=-0,1\n")["delt"]["snr_db"], nlohmann::json({0, 1}));
}

// The count a printed counter stands for is decided by its value.
TEST(MinusZero, ExactFigureOfACounter)
{
    const struct {
        const char* printed;
        const char* exact;
    } cases[] = {{"-0", "-0"}, {"0", "0"}, {"-1", "4294967295"}, {"-2147483648", "2147483648"}, {"7", "7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        char digits[kExactDigits];
        TextSpan exact = ExactFigure({c.printed, strlen(c.printed)}, VALUE_U32_COUNTER, digits);
        EXPECT_EQ(std::string(exact.at, exact.size), c.exact);
    }
}

// The message of a file that cannot be written: its reason whole, as much
// of the name's end as fits, and the cut shown.
void ExpectReasonKept(const std::string& path, const std::string& reason)
{
    OutputFile file;
    ExportError error{};
    EXPECT_EQ(OpenOutputFile(path.c_str(), &file, &error), EXPORT_SYSTEM_ERROR);
    std::string message = error.message;
    SCOPED_TRACE(message);
    ASSERT_GE(message.size(), reason.size());
    EXPECT_EQ(message.substr(message.size() - reason.size()), reason);
    std::string named = "cannot write " + path;
    if (named.size() + reason.size() < sizeof error.message) {
        EXPECT_EQ(message, named + reason);
        return;
    }
    EXPECT_EQ(message.size(), sizeof error.message - 1);
    EXPECT_EQ(message.rfind("cannot write ...", 0), 0u);
    std::string kept = message.substr(strlen("cannot write ..."), message.size() - strlen("cannot write ...") -
                                                                      reason.size());
    EXPECT_EQ(path.substr(path.size() - kept.size()), kept);
}

TEST(OutputFileMessage, KeepsItsReasonHoweverLongTheName)
{
    char folder[] = "/tmp/kelvorn-export-names-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // Folders whose path is far longer than a message, and a FIFO in them.
    std::string deep = folder;
    std::string part(60, 'd');
    for (int i = 0; i < 5; ++i) {
        deep += "/" + part;
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    std::string fifo = deep + "/adsl.prom";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string& base : {std::string(folder), deep}) {
        SCOPED_TRACE(base.size());
        ExpectReasonKept(base + "/missing/adsl.prom", std::string(": ") + strerror(ENOENT));
    }
    ExpectReasonKept(fifo, ": it is a FIFO, not a regular file");
    ExpectReasonKept("/" + std::string(400, 'n') + "/adsl.prom", std::string(": ") + strerror(ENAMETOOLONG));
    unlink(fifo.c_str());
    for (std::string at = deep; at.size() > strlen(folder); at.resize(at.rfind('/')))
        rmdir(at.c_str());
    rmdir(folder);
}

}  // namespace
