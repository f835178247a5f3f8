// The eight data sets of delt --show: the request and record of each, the
// lines printed, the full dump and where it stops, the value conversions, byte
// order, cleared records and counts outside 1 to 512.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "harness.h"

namespace {

struct DataSet {
    const char* name;
    const char* request;
    int length;
};

// In dump order.
const DataSet kDataSets[] = {
    {"actpsd", "GET_ACTPSD", 8}, {"actatp", "GET_ACTATP", 8}, {"hlinscale", "GET_HLINSC", 4},
    {"hlin", "GET_HLIN", 4104},  {"qln", "GET_QLN", 2052},    {"snr", "GET_SNR", 2052},
    {"bits", "GET_BITS", 514},   {"gains", "GET_GAINS", 1026},
};
const int kDataSetCount = 8;
const int kMaxEntries = 512;

std::string Logged(const DataSet& dataSet, const char* result = "result=0")
{
    return std::string(dataSet.request) + " length=" + std::to_string(dataSet.length) + " buffer " + result;
}

std::string LoggedFailure(const DataSet& dataSet) { return Logged(dataSet, "result=-1 errno=5"); }

const DataSet& Named(const std::string& name)
{
    for (const DataSet& dataSet : kDataSets) {
        if (name == dataSet.name)
            return dataSet;
    }
    throw std::invalid_argument(name);
}

// A per-tone line: the label, the values separated by commas, a line end.
std::string Line(const std::string& label, const std::vector<long long>& values)
{
    std::string line = label;
    for (size_t i = 0; i < values.size(); ++i)
        line += (i == 0 ? "" : ",") + std::to_string(values[i]);
    return line + "\n";
}

std::string FloatWord(double value)
{
    char word[32];
    snprintf(word, sizeof word, "%.9g", value);
    return word;
}

std::string FieldLine(const std::string& type, int offset, const std::vector<std::string>& words)
{
    std::string line = type + " " + std::to_string(offset);
    for (const std::string& word : words)
        line += " " + word;
    return line + "\n";
}

// A finished test whose per-tone records are filled to all 512 entries, each
// chosen to truncate to an int that is easy to write down. The counts are
// not set here.
//   HLIN pair k: k + 0.5 and -3k - 0.5, printed k and -3k
//   QLN k: -100.5 - k, printed -100 - k
//   SNR k: k % 64 + 0.99, printed k % 64
//   BITS k: k % 16 - 1
//   GAINS k: 65535 - 100k
std::string FilledRecords()
{
    std::vector<std::string> hlin, qln, snr, bits, gains;
    for (int k = 0; k < kMaxEntries; ++k) {
        hlin.push_back(FloatWord(k + 0.5));
        hlin.push_back(FloatWord(-3.0 * k - 0.5));
        qln.push_back(FloatWord(-100.5 - k));
        snr.push_back(FloatWord(k % 64 + 0.99));
        bits.push_back(std::to_string(k % 16 - 1));
        gains.push_back(std::to_string(65535 - 100 * k));
    }
    return "reply GET_ACTPSD\nf32 0 -40.9 12.5\n"
           "reply GET_ACTATP\nf32 0 19.75 -3.5\n"
           "reply GET_HLINSC\nu16 0 40000\n"
           "reply GET_HLIN\n" + FieldLine("f32", 0, hlin) +
           "reply GET_QLN\n" + FieldLine("f32", 4, qln) +
           "reply GET_SNR\n" + FieldLine("f32", 4, snr) +
           "reply GET_BITS\n" + FieldLine("i8", 2, bits) +
           "reply GET_GAINS\n" + FieldLine("u16", 2, gains);
}

// The same whole count in each of the five per-tone records.
std::string Counts(int n)
{
    std::string count = std::to_string(n);
    return "reply GET_HLIN\nf32 4096 " + count + "\nreply GET_QLN\nf32 0 " + count + "\nreply GET_SNR\nf32 0 " +
           count + "\nreply GET_BITS\nu16le 0 " + count + "\nreply GET_GAINS\nu16 0 " + count + "\n";
}

const char kActpsdText[] = "ACTPSDds=-40,ACTPSDus=12,";
const char kActatpText[] = "ACTATPds=19,ACTATPus=-3,";
const char kHlinscText[] = "HLINSCds=40000\n";

// The line of a per-tone data set of FilledRecords() showing n entries.
std::string ToneLine(const std::string& name, int n)
{
    std::vector<long long> values;
    for (int k = 0; k < n; ++k) {
        if (name == "hlin") {
            values.push_back(k);
            values.push_back(-3 * k);
        } else if (name == "qln") {
            values.push_back(-100 - k);
        } else if (name == "snr") {
            values.push_back(k % 64);
        } else if (name == "bits") {
            values.push_back(k % 16 - 1);
        } else if (name == "gains") {
            values.push_back(65535 - 100 * k);
        }
    }
    const char* label = name == "hlin" ? "HLINpsds=" : name == "qln" ? "QLNpsds=" : name == "snr" ? "SNRpsds="
                      : name == "bits" ? "BITSpsds=" : "GAINSpsds=";
    return Line(label, values);
}

// What each data set prints, in dump order, when every count is n.
std::vector<std::string> Texts(int n)
{
    return {kActpsdText,       kActatpText,      kHlinscText,       ToneLine("hlin", n),
            ToneLine("qln", n), ToneLine("snr", n), ToneLine("bits", n), ToneLine("gains", n)};
}

std::string Concatenated(const std::vector<std::string>& texts, int count)
{
    std::string all;
    for (int i = 0; i < count; ++i)
        all += texts[i];
    return all;
}

std::vector<std::string> DumpRequests(int succeeded)
{
    std::vector<std::string> requests = {kOpenLogLine};
    for (int i = 0; i < succeeded; ++i)
        requests.push_back(Logged(kDataSets[i]));
    return requests;
}

TEST(DeltShow, EachDataSetAlone)
{
    const struct {
        const char* name;
        const char* request;
        const char* line;
    } cases[] = {
        // The two summary data sets end in a comma; named alone they get a line end.
        {"actpsd", "GET_ACTPSD length=8 buffer result=0", "ACTPSDds=-40,ACTPSDus=12,\n"},
        {"actatp", "GET_ACTATP length=8 buffer result=0", "ACTATPds=19,ACTATPus=-3,\n"},
        {"hlinscale", "GET_HLINSC length=4 buffer result=0", "HLINSCds=40000\n"},
        {"hlin", "GET_HLIN length=4104 buffer result=0", "HLINpsds=0,0,1,-3,2,-6\n"},
        {"qln", "GET_QLN length=2052 buffer result=0", "QLNpsds=-100,-101,-102\n"},
        {"snr", "GET_SNR length=2052 buffer result=0", "SNRpsds=0,1,2\n"},
        {"bits", "GET_BITS length=514 buffer result=0", "BITSpsds=-1,0,1\n"},
        {"gains", "GET_GAINS length=1026 buffer result=0", "GAINSpsds=65535,65435,65335\n"},
    };
    std::string scenario = FilledRecords() + Counts(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRun(RunTool(scenario, {"delt", "--show", c.name}), {c.line, "", 0, {kOpenLogLine, c.request}});
    }
}

TEST(DeltShow, FullDumpWithCountsOneTwoAndMax)
{
    const struct {
        int count;
        std::string out;
    } cases[] = {
        {1,
         "ACTPSDds=-40,ACTPSDus=12,ACTATPds=19,ACTATPus=-3,HLINSCds=40000\n"
         "HLINpsds=0,0\n"
         "QLNpsds=-100\n"
         "SNRpsds=0\n"
         "BITSpsds=-1\n"
         "GAINSpsds=65535\n"},
        {2,
         "ACTPSDds=-40,ACTPSDus=12,ACTATPds=19,ACTATPus=-3,HLINSCds=40000\n"
         "HLINpsds=0,0,1,-3\n"
         "QLNpsds=-100,-101\n"
         "SNRpsds=0,1\n"
         "BITSpsds=-1,0\n"
         "GAINSpsds=65535,65435\n"},
        {512, Concatenated(Texts(512), kDataSetCount)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        ExpectRun(RunTool(FilledRecords() + Counts(c.count), {"delt", "--show"}),
                  {c.out, "", 0, DumpRequests(kDataSetCount)});
    }
}

TEST(DeltShow, FullDumpStopsAtTheFirstFailedRequest)
{
    std::vector<std::string> texts = Texts(2);
    for (int failing = 0; failing < kDataSetCount; ++failing) {
        const DataSet& dataSet = kDataSets[failing];
        SCOPED_TRACE(dataSet.name);
        std::string scenario = FilledRecords() + Counts(2) + "fail " + dataSet.request + " EIO\n";
        std::vector<std::string> requests = DumpRequests(failing);
        requests.push_back(LoggedFailure(dataSet));
        // No line end is added after a summary data set cut short.
        ExpectRun(RunTool(scenario, {"delt", "--show"}), {Concatenated(texts, failing), "", 1, requests});
    }
}

TEST(DeltShow, FailedRequestOfOneDataSetPrintsNothing)
{
    for (const DataSet& dataSet : kDataSets) {
        SCOPED_TRACE(dataSet.name);
        std::string scenario = FilledRecords() + Counts(2) + "fail " + dataSet.request + " EIO\n";
        ExpectRun(RunTool(scenario, {"delt", "--show", dataSet.name}),
                  {"", "", 1, {kOpenLogLine, LoggedFailure(dataSet)}});
    }
}

struct LineCase {
    const char* name;  // the data set
    std::string scenario;
    std::string line;
};

void ExpectLines(const std::vector<LineCase>& cases)
{
    for (const LineCase& c : cases) {
        // The filled records are long; their last lines tell the cases apart.
        size_t tail = c.scenario.size() > 120 ? c.scenario.size() - 120 : 0;
        SCOPED_TRACE(c.name + (": " + c.scenario.substr(tail)));
        ExpectRun(RunTool(c.scenario, {"delt", "--show", c.name}),
                  {c.line, "", 0, {kOpenLogLine, Logged(Named(c.name))}});
    }
}

TEST(DeltValues, FloatsPrintTruncatedAndWithinTheIntRange)
{
    ExpectLines({
        {"actpsd", "reply GET_ACTPSD\nf32 0 -40.9 0.99\n", "ACTPSDds=-40,ACTPSDus=0,\n"},
        {"actpsd", "reply GET_ACTPSD\nf32 0 nan inf\n", "ACTPSDds=0,ACTPSDus=2147483647,\n"},
        {"actatp", "reply GET_ACTATP\nf32 0 -inf 3e9\n", "ACTATPds=-2147483648,ACTATPus=2147483647,\n"},
        {"actatp", "reply GET_ACTATP\nf32 0 -3e9 -0.99\n", "ACTATPds=-2147483648,ACTATPus=0,\n"},
        {"hlin", "reply GET_HLIN\nf32 4096 3\nf32 0 nan inf -inf 3e9 -40.9 0.99\n",
         "HLINpsds=0,2147483647,-2147483648,2147483647,-40,0\n"},
        {"qln", "reply GET_QLN\nf32 0 8\nf32 4 nan inf -inf 3e9 -3e9 -40.9 0.99 -0.99\n",
         "QLNpsds=0,2147483647,-2147483648,2147483647,-2147483648,-40,0,0\n"},
        // 2^31 is the first float beyond the int range; 2147483520 the last within.
        {"snr", "reply GET_SNR\nf32 0 4\nf32 4 2147483648 2147483520 -2147483520 -2147483904\n",
         "SNRpsds=2147483647,2147483520,-2147483520,-2147483648\n"},
        {"qln", "reply GET_QLN\nf32 0 3\nf32 4 -140.7 -139.2 -120.0\n", "QLNpsds=-140,-139,-120\n"},
    });
}

TEST(DeltValues, IntegersKeepTheirSignedness)
{
    ExpectLines({
        {"bits", "reply GET_BITS\nu16le 0 4\nhex 2 ff 80 7f 00\n", "BITSpsds=-1,-128,127,0\n"},
        {"gains", "reply GET_GAINS\nu16 0 3\nu16 2 65535 32768 0\n", "GAINSpsds=65535,32768,0\n"},
        {"hlinscale", "reply GET_HLINSC\nu16 0 65535\n", "HLINSCds=65535\n"},
    });
}

TEST(DeltValues, ByteOrder)
{
    bool big = TargetIsBigEndian();
    ExpectLines({
        // The scale is a native 16-bit word; bytes 2 and 3 are not read.
        {"hlinscale", "reply GET_HLINSC\nhex 0 01 00 ff ff\n", big ? "HLINSCds=256\n" : "HLINSCds=1\n"},
        {"hlinscale", "reply GET_HLINSC\nu16 0 256\n", "HLINSCds=256\n"},
        // The bits count is low byte first on every machine.
        {"bits", "reply GET_BITS\nhex 0 03 00 05 06 07 08\n", "BITSpsds=5,6,7\n"},
        {"bits", FilledRecords() + "reply GET_BITS\nhex 0 00 01\n", ToneLine("bits", 256)},
        // The gains count is a native word: 3, or 768 and so all 512 entries.
        {"gains", FilledRecords() + "reply GET_GAINS\nhex 0 00 03\n", ToneLine("gains", big ? 3 : 512)},
        {"gains", FilledRecords() + "reply GET_GAINS\nu16 0 3\n", ToneLine("gains", 3)},
    });
}

// Bytes the driver leaves unwritten print as 0 in every record.
TEST(DeltValues, RecordsAreClearedBeforeTheRequest)
{
    ExpectLines({
        {"actpsd", "", "ACTPSDds=0,ACTPSDus=0,\n"},
        {"actatp", "reply GET_ACTATP\nf32 0 7.5\n", "ACTATPds=7,ACTATPus=0,\n"},
        {"hlinscale", "", "HLINSCds=0\n"},
        {"hlin", "reply GET_HLIN\nf32 4096 3\n", "HLINpsds=0,0,0,0,0,0\n"},
        {"qln", "reply GET_QLN\nf32 0 3\n", "QLNpsds=0,0,0\n"},
        {"snr", "reply GET_SNR\nf32 0 2\nf32 8 9.5\n", "SNRpsds=0,9\n"},
        {"bits", "reply GET_BITS\nu16le 0 2\n", "BITSpsds=0,0\n"},
        {"gains", "reply GET_GAINS\nu16 0 2\n", "GAINSpsds=0,0\n"},
    });
}

// A count below 1 or not a number shows no values; a fractional count is
// truncated; a count above 512 shows the 512 entries the record holds.
TEST(DeltValues, CountsOutsideOneTo512)
{
    const struct {
        const char* name;
        const char* count;  // the field line that sets it
        int shown;
    } cases[] = {
        {"hlin", "f32 4096 0", 0},     {"hlin", "f32 4096 -2", 0},    {"hlin", "f32 4096 0.99", 0},
        {"hlin", "f32 4096 nan", 0},   {"hlin", "f32 4096 -inf", 0},  {"hlin", "f32 4096 2.9", 2},
        {"hlin", "f32 4096 513", 512}, {"hlin", "f32 4096 inf", 512},
        {"qln", "f32 0 0", 0},         {"qln", "f32 0 -1", 0},        {"qln", "f32 0 nan", 0},
        {"qln", "f32 0 -inf", 0},      {"qln", "f32 0 3.5", 3},       {"qln", "f32 0 513", 512},
        {"qln", "f32 0 inf", 512},     {"qln", "f32 0 1e10", 512},
        {"snr", "f32 0 0", 0},         {"snr", "f32 0 -3.5", 0},      {"snr", "f32 0 nan", 0},
        {"snr", "f32 0 3.5", 3},       {"snr", "f32 0 513", 512},     {"snr", "f32 0 inf", 512},
        // The bits count is signed: 0xFFFF is -1, 0x8000 the most negative.
        {"bits", "u16le 0 0", 0},      {"bits", "u16le 0 0xFFFF", 0}, {"bits", "u16le 0 0x8000", 0},
        {"bits", "u16le 0 513", 512},  {"bits", "u16le 0 0x7FFF", 512},
        {"gains", "u16 0 0", 0},       {"gains", "u16 0 513", 512},   {"gains", "u16 0 65535", 512},
    };
    std::vector<LineCase> lines;
    for (const auto& c : cases) {
        std::string request = Named(c.name).request;
        lines.push_back({c.name, FilledRecords() + "reply " + request + "\n" + c.count + "\n", ToneLine(c.name, c.shown)});
    }
    ExpectLines(lines);
}

}  // namespace
