// The scenario reader on its own: the images it makes of field lines in
// either byte order, the statements around them, and the mistakes it
// refuses. The simulator serves these images and the end-to-end model reads
// them, so a fault here would show in neither; it has to show here.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sim/scenario_reader.h"

namespace {

// Parses scenario text in memory and compares the complete result, without running a tool or a
// driver. ReadText gives each test a new Scenario together with the reader's verdict and error,
// ReplyOf picks one request's reply out of it, and WrittenBytes turns that reply into a short
// string in which a missing, extra or misplaced byte shows. Replies are handed out by reference
// into the Read's scenario, so a test keeps its Read in a variable for as long as it looks at
// them. Byte order is an argument of the reader, which lets one machine test both orders.
struct Read {
    std::unique_ptr<Scenario> scenario{new Scenario()};
    ScenarioError error = {};
    bool ok = false;
};

// The stream reads from the storage of `text` itself. Taking the string by value gives fmemopen a
// buffer that is not const and that lives until fclose, even when the caller passed a temporary.
Read ReadText(std::string text, bool bigEndian)
{
    Read read;
    FILE* file = fmemopen(&text[0], text.size(), "r");
    // This needs a failure of its own: `ok` stays false here, and a test that expects a refusal
    // would otherwise take the missing stream for one.
    if (file == nullptr) {
        ADD_FAILURE() << "fmemopen: " << strerror(errno);
        return read;
    }
    read.ok = ReadScenario(file, bigEndian, read.scenario.get(), &read.error);
    fclose(file);
    return read;
}

const ScenarioReply& ReplyOf(const Read& read, const char* request)
{
    int index = FindSimRequest(request);
    EXPECT_GE(index, 0) << request;
    // EXPECT_GE does not leave the function, which still has to return a reference. An unknown
    // name gives -1, so index 0 stands in: the test has failed by then, but nothing is read from
    // before the first reply.
    if (index < 0)
        index = 0;
    return read.scenario->replies[index];
}

// The bytes a reply writes, as "offset:byte" words in hex, in order: the
// bytes no field line names must stay out of it.
std::string WrittenBytes(const ScenarioReply& reply)
{
    std::string words;
    for (size_t i = 0; i < kMaxReply; ++i) {
        // The longest word has nine bytes: a blank, four hex digits as in 1fff, the colon, two
        // digits and the NUL.
        char word[16];
        // The flag decides, not the value: a zero that a field line wrote appears as "3:00", while
        // a byte that no line named is left out and must still be zero.
        if (reply.written[i]) {
            snprintf(word, sizeof word, "%s%zx:%02x", words.empty() ? "" : " ", i, reply.bytes[i]);
            words += word;
        } else if (reply.bytes[i] != 0) {
            ADD_FAILURE() << "byte " << i << " is not written but holds " << int(reply.bytes[i]);
        }
    }
    return words;
}

TEST(ScenarioReader, FieldLinesInEitherByteOrder)
{
    // Both results are spelled out for each row. For "i16 2 -2" the value is 0xFFFE at offset 2,
    // so low byte first gives 2:fe 3:ff and high byte first gives 2:ff 3:fe. Single bytes, hex and
    // u16le come out the same in both columns.
    const struct {
        const char* fields;
        const char* little;  // what the reply writes on a little-endian machine
        const char* big;     // and on a big-endian one
    } cases[] = {
        {"u8 3 0x7f", "3:7f", "3:7f"},
        {"i8 0 -1", "0:ff", "0:ff"},
        {"u16 0 0x1234", "0:34 1:12", "0:12 1:34"},
        {"i16 2 -2", "2:fe 3:ff", "2:ff 3:fe"},
        {"u32 0 4294967295", "0:ff 1:ff 2:ff 3:ff", "0:ff 1:ff 2:ff 3:ff"},
        {"i32 4 -2", "4:fe 5:ff 6:ff 7:ff", "4:ff 5:ff 6:ff 7:fe"},
        {"i32 0 0x01020304", "0:04 1:03 2:02 3:01", "0:01 1:02 2:03 3:04"},
        // 1.5 is 0x3FC00000, infinity 0x7F800000.
        {"f32 0 1.5", "0:00 1:00 2:c0 3:3f", "0:3f 1:c0 2:00 3:00"},
        {"f32 0 -inf", "0:00 1:00 2:80 3:ff", "0:ff 1:80 2:00 3:00"},
        // The bits record's count is low byte first on every machine.
        {"u16le 0 0x1234", "0:34 1:12", "0:34 1:12"},
        {"hex 0 ff 80 7f 10", "0:ff 1:80 2:7f 3:10", "0:ff 1:80 2:7f 3:10"},
        // Values follow one another; VALUE*N repeats one.
        {"u16 4 1 2", "4:01 5:00 6:02 7:00", "4:00 5:01 6:00 7:02"},
        {"u8 2 7*3 9", "2:07 3:07 4:07 5:09", "2:07 3:07 4:07 5:09"},
        {"u16 0 0x0102*2", "0:02 1:01 2:02 3:01", "0:01 1:02 2:01 3:02"},
        // The last byte of the largest reply is still a field.
        {"u8 8191 5", "1fff:05", "1fff:05"},
    };
    for (const auto& c : cases) {
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE(std::string(c.fields) + (bigEndian ? " (big-endian)" : " (little-endian)"));
            Read read = ReadText(std::string("reply GET_STATE\n") + c.fields + "\n", bigEndian);
            // A refused line leaves no image worth comparing, so the test ends here; a wrong image
            // below only fails its own row and the loop goes on.
            ASSERT_TRUE(read.ok) << read.error.line << ": " << read.error.what << ": " << read.error.detail;
            EXPECT_EQ(WrittenBytes(ReplyOf(read, "GET_STATE")), bigEndian ? c.big : c.little);
        }
    }
}

TEST(ScenarioReader, NanIsAValue)
{
    // The machine's own order is asked for because the four bytes are copied into a float and read
    // natively. NaN has many bit patterns, so the test asks isnan and does not fix the bytes as
    // the table above does.
    Read read = ReadText("reply GET_SNR\nf32 0 nan\n", MachineIsBigEndian());
    ASSERT_TRUE(read.ok);
    float value;
    memcpy(&value, ReplyOf(read, "GET_SNR").bytes, 4);
    EXPECT_TRUE(std::isnan(value));
}

TEST(ScenarioReader, TextIsCutAndPaddedToItsWidth)
{
    // The written string shows the padding too: "text 0 5 ABC" marks five bytes as written, the
    // last two of them zero. A carriage return at the end of the line is not text, so "AB\r" in a
    // width of 3 ends in 00.
    const struct {
        const char* line;
        const char* written;
    } cases[] = {
        {"text 0 5 ABC", "0:41 1:42 2:43 3:00 4:00"},
        // A text as long as its field, or longer, has no NUL.
        {"text 2 3 ABC", "2:41 3:42 4:43"},
        {"text 0 2 ABCDEF", "0:41 1:42"},
        // One blank ends the width; any further blank is text.
        {"text 0 4  A B", "0:20 1:41 2:20 3:42"},
        {"text 0 3 AB\r", "0:41 1:42 2:00"},
        {"text 0 2", "0:00 1:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Read read = ReadText(std::string("reply GET_VERSION\n") + c.line + "\n", false);
        ASSERT_TRUE(read.ok) << read.error.what;
        EXPECT_EQ(WrittenBytes(ReplyOf(read, "GET_VERSION")), c.written);
    }
}

TEST(ScenarioReader, StatementsAroundTheFields)
{
    // An empty scenario is valid and fixes the defaults: the device opens, and each request
    // succeeds with a reply in which no byte is written.
    Read empty = ReadText("", false);
    ASSERT_TRUE(empty.ok);
    EXPECT_EQ(empty.scenario->openErrno, 0);
    EXPECT_FALSE(empty.scenario->haveUptime);
    EXPECT_FALSE(empty.scenario->garbage);
    for (int i = 0; i < kSimRequestCount; ++i) {
        EXPECT_EQ(empty.scenario->replies[i].failErrno, 0) << kSimRequests[i].name;
        EXPECT_EQ(WrittenBytes(empty.scenario->replies[i]), "") << kSimRequests[i].name;
    }

    // One text mixes the forms a line may take: leading blanks and tabs, a carriage return before
    // the newline, a comment, an empty line, a hex number, and a request with its ADSL_IOC_
    // prefix. The fail and hang statements also choose the request that later field lines fill, so
    // "u8 0 1" belongs to GET_BITS and "u8 0 2" to GET_LINE_INFO.
    Read read = ReadText("# a comment line\n"
                         "\n"
                         "   open fail EACCES\n"
                         "uptime 0x10\n"
                         "\treply ADSL_IOC_GET_HLINSC\n"
                         "  u16 0 7   \r\n"
                         "fail GET_BITS 5\n"
                         "u8 0 1\n"
                         "fail GET_QLN ETIMEDOUT\n"
                         "hang GET_LINE_INFO 30\n"
                         "u8 0 2\n"
                         "garbage 12345\n",
                         true);
    ASSERT_TRUE(read.ok) << read.error.line << ": " << read.error.what;
    EXPECT_EQ(read.scenario->openErrno, EACCES);
    EXPECT_TRUE(read.scenario->haveUptime);
    EXPECT_EQ(read.scenario->uptime, 16);
    EXPECT_TRUE(read.scenario->garbage);
    EXPECT_EQ(read.scenario->garbageSeed, 12345u);
    // The text spells the request with its prefix and the lookup here does without it; both have
    // to lead to the same reply. The scenario was read as big-endian, so 7 has its high byte
    // first.
    EXPECT_EQ(WrittenBytes(ReplyOf(read, "GET_HLINSC")), "0:00 1:07");
    EXPECT_EQ(ReplyOf(read, "GET_HLINSC").failErrno, 0);
    // Field lines after a failing request are read, though never served.
    EXPECT_EQ(ReplyOf(read, "GET_BITS").failErrno, 5);
    EXPECT_EQ(WrittenBytes(ReplyOf(read, "GET_BITS")), "0:01");
    EXPECT_EQ(ReplyOf(read, "GET_QLN").failErrno, ETIMEDOUT);
    // A hanging request still answers, with the field lines after it.
    EXPECT_EQ(ReplyOf(read, "GET_LINE_INFO").hangSeconds, 30);
    EXPECT_EQ(ReplyOf(read, "GET_LINE_INFO").failErrno, 0);
    EXPECT_EQ(WrittenBytes(ReplyOf(read, "GET_LINE_INFO")), "0:02");
    EXPECT_EQ(ReplyOf(read, "GET_STATE").hangSeconds, 0);

    // An errno may be a number as well as a name.
    Read numbered = ReadText("open fail 13\nopen ok\n", false);
    ASSERT_TRUE(numbered.ok);
    EXPECT_EQ(numbered.scenario->openErrno, 13) << "open ok adds nothing to an earlier failure";
}

// A line test that completes after a number of status requests, counted in
// a file the simulator keeps.
TEST(ScenarioReader, LineTestThatCompletes)
{
    // Without a delt statement the count is 0 and the file name empty, so only deltCompletes tells
    // that case from "completes-after 0". When the statement is repeated, the last one replaces
    // both values: 7 and b, not 2 and a.
    const struct {
        const char* scenario;
        bool completes;
        long runningReads;
        const char* countFile;
    } cases[] = {
        {"uptime 5\n", false, 0, ""},
        {"delt completes-after 3 line-test.count\n", true, 3, "line-test.count"},
        {"  delt\tcompletes-after 0 /tmp/x/count \r\n", true, 0, "/tmp/x/count"},
        {"delt completes-after 2 a\ndelt completes-after 7 b\n", true, 7, "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        Read read = ReadText(c.scenario, false);
        ASSERT_TRUE(read.ok) << read.error.line << ": " << read.error.what;
        EXPECT_EQ(read.scenario->deltCompletes, c.completes);
        EXPECT_EQ(read.scenario->deltRunningReads, c.runningReads);
        EXPECT_STREQ(read.scenario->deltCountFile, c.countFile);
    }
}

TEST(ScenarioReader, MistakesNameTheirLine)
{
    // Longer than the largest reply, so a reader that copied the text before checking its width
    // would run past the image.
    const std::string tooLong(20000, 'A');
    const struct {
        std::string scenario;
        int line;
        const char* what;
        std::string detail;
    } cases[] = {
        {"reply NOPE\n", 1, "unknown request", "NOPE"},
        {"# first\nreply\n", 2, "unknown request", ""},
        {"u8 0 1\n", 1, "field before any reply", "u8"},
        {"reply END\nbogus 1 2\n", 2, "unknown keyword", "bogus"},
        {"reply END\nu8\n", 2, "missing offset", "u8"},
        {"reply END\nf32 0\n", 2, "missing value", "f32"},
        {"reply END\nu8 0 x\n", 2, "bad value", "x"},
        {"reply END\nu16 0 1 2x\n", 2, "bad value", "2x"},
        {"reply END\nhex 0 zz\n", 2, "bad value", "zz"},
        {"reply END\nf32 0 1.5.1\n", 2, "bad value", "1.5.1"},
        {"fail GET_STATE\n", 1, "missing errno", ""},
        {"fail GET_STATE EWHAT\n", 1, "unknown errno", "EWHAT"},
        {"open fail 0\n", 1, "unknown errno", "0"},
        {"open maybe\n", 1, "open takes ok or fail ERRNO", "maybe"},
        {"\n\nopen\n", 3, "open takes ok or fail ERRNO", ""},
        {"hang GET_STATE\n", 1, "hang takes REQUEST SECONDS", ""},
        {"hang NOPE 5\n", 1, "unknown request", "NOPE"},
        {"hang GET_STATE 0\n", 1, "bad seconds", "0"},
        {"hang GET_STATE 5s\n", 1, "bad seconds", "5s"},
        {"delt\n", 1, "delt takes completes-after N STATEFILE", ""},
        {"delt completes 2 count\n", 1, "delt takes completes-after N STATEFILE", ""},
        {"delt completes-after 2\n", 1, "delt takes completes-after N STATEFILE", ""},
        {"delt completes-after 2 count more\n", 1, "delt takes completes-after N STATEFILE", ""},
        {"delt completes-after two count\n", 1, "bad count", "two"},
        {"delt completes-after -1 count\n", 1, "bad count", "-1"},
        {"delt completes-after 1 " + std::string(256, 'f') + "\n", 1, "state file name too long",
         std::string(256, 'f')},
        // Fields that would end past the largest reply, however they get there.
        {"reply END\nu8 8192 1\n", 2, "field beyond the largest reply", ""},
        {"reply END\nu8 8191 1 2\n", 2, "field beyond the largest reply", ""},
        {"reply END\nu32 8190 1\n", 2, "field beyond the largest reply", ""},
        {"reply END\ntext 8190 4 abc\n", 2, "field beyond the largest reply", ""},
        {"reply END\ntext 0 20000 " + tooLong + "\n", 2, "field beyond the largest reply", ""},
        {"reply END\ntext 0 18446744073709551615 abc\n", 2, "field beyond the largest reply", ""},
        // An offset that would wrap round to the start of the reply.
        {"reply END\nu32 -4 7\n", 2, "field beyond the largest reply", ""},
        {"reply END\nu8 0xffffffffffffffff 7\n", 2, "field beyond the largest reply", ""},
    };
    for (const auto& c : cases) {
        // One scenario holds 20000 letters, so the trace keeps just the beginning.
        SCOPED_TRACE(c.scenario.substr(0, 60));
        // Mistakes do not depend on byte order: both runs must give the same line, message and
        // detail.
        for (bool bigEndian : {false, true}) {
            Read read = ReadText(c.scenario, bigEndian);
            ASSERT_FALSE(read.ok);
            EXPECT_EQ(read.error.line, c.line);
            EXPECT_STREQ(read.error.what, c.what);
            EXPECT_EQ(read.error.detail, c.detail);
            // A field that would wrap round lands nowhere: no failure
            // appears that the scenario did not state.
            EXPECT_EQ(read.scenario->openErrno, 0);
            for (int i = 0; i < kSimRequestCount; ++i)
                EXPECT_EQ(read.scenario->replies[i].failErrno, 0) << kSimRequests[i].name;
        }
    }
}

TEST(ScenarioReader, RequestsByNameAndCode)
{
    // The names are written out here, not taken from kSimRequests, so a request renamed or dropped
    // in that table fails the test.
    const char* const names[] = {"GET_STATE", "GET_LINE_INFO", "GET_ERR_HISTORY", "BEGIN", "END", "CONNECT",
                                 "DELT_START", "DELT_STATUS", "GET_ACTPSD", "GET_ACTATP", "GET_HLINSC",
                                 "GET_HLIN", "GET_QLN", "GET_SNR", "GET_BITS", "GET_GAINS", "GET_VERSION",
                                 "GET_DRV_VERSION"};
    std::vector<bool> seen(kSimRequestCount, false);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        int index = FindSimRequest(name);
        // The index is used on the arrays below, so a name that is not found must end the test
        // first.
        ASSERT_GE(index, 0);
        EXPECT_EQ(FindSimRequest(("ADSL_IOC_" + std::string(name)).c_str()), index);
        EXPECT_EQ(SimRequestOfCode(kSimRequests[index].code), index) << "two requests share a code";
        // Two names that led to one entry would share a reply; the second of them finds its place
        // already marked.
        EXPECT_FALSE(seen[index]);
        seen[index] = true;
    }
    // Lookup is case-sensitive, the prefix without a name matches nothing, and a code outside the
    // table gives -1, not some entry's index.
    EXPECT_EQ(FindSimRequest("get_state"), -1);
    EXPECT_EQ(FindSimRequest("ADSL_IOC_"), -1);
    EXPECT_EQ(SimRequestOfCode(0x5401), -1);
}

TEST(ScenarioReader, KnowsTheMachinesByteOrder)
{
    // The reader's answer is held against the byte order the compiler states for its target.
    EXPECT_EQ(MachineIsBigEndian(), __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__);
}

}  // namespace
