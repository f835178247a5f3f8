/*
 * Checks how the words after begin turn into one 32-bit flag word, or are refused. Each row of the
 * table is a command line: it is grouped into option records, passed to BuildBeginFlags, and the
 * result is compared with the expected word or with the rejection mark. The grouping uses the real
 * command table and word classifier, so a row exercises the same option names the tool accepts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/dispatch.h"
#include "line/begin_flags.h"

namespace {

// Groups begin's words into records the way the dispatcher does.
std::vector<OptionArg> Records(const std::vector<const char*>& words)
{
    const CommandEntry* begin = FindCommand("begin");
    std::vector<OptionArg> records;
    for (const char* word : words) {
        // The empty word also counts as an option, so it opens a record of its own: "--sra", "on",
        // "", "--up" gives three records, the first with one value.
        if (ClassifyWord(begin, word) == WORD_OPTION) {
            records.push_back(OptionArg{});
            records.back().name = word;
        } else {
            // A row must start with an option word, because a value is added to the record opened
            // before it. The count is not checked here, so rows have to keep within the slots of
            // values.
            OptionArg& current = records.back();
            current.values[current.valueCount++] = word;
        }
    }
    records.push_back(OptionArg{});  // the cleared record after the last
    return records;
}

// Zero can stand for a refusal because every accepted line carries at least 0x00010000.
const uint32_t kRejected = 0;

// The high half tells which options were given: 0x00100000 for --up, 0x00200000 for --modulation,
// 0x00400000 for --bitswap and 0x00800000 for --sra. The low half holds the settings. For example,
// modulation "a" gives 0x3F, and a later --bitswap off takes 0x20 away, leaving 0x0061001F.
TEST(BuildBeginFlags, WordOrRejection)
{
    const struct {
        std::vector<const char*> words;
        uint32_t expected;  // kRejected: the line is refused
    } cases[] = {
        {{}, 0x00010000},
        {{""}, 0x00010000},
        // Each letter alone, with the modulation-given bit.
        {{"--modulation", "t"}, 0x00210001},
        {{"--modulation", "d"}, 0x00210002},
        {{"--modulation", "2"}, 0x00210004},
        {{"--modulation", "l"}, 0x00210008},
        {{"--modulation", "p"}, 0x00210010},
        {{"--modulation", "a"}, 0x0021003F},
        {{"--modulation", "e"}, 0x00210080},
        {{"--modulation", "m"}, 0x00210100},
        {{"--modulation", "tttt"}, 0x00210001},
        {{"--modulation", "aem"}, 0x002101BF},
        {{"--modulation", "mdea"}, 0x002101BF},
        // "a" and --bitswap share a bit; the later option wins.
        {{"--modulation", "a", "--bitswap", "off"}, 0x0061001F},
        {{"--bitswap", "off", "--modulation", "a"}, 0x0061003F},
        {{"--bitswap", "on", "--modulation", "t"}, 0x00610021},
        {{"--bitswap", "on", "--modulation", "ta"}, 0x0061003F},
        // --modulation clears neither bit-swap nor SRA.
        {{"--sra", "on", "--bitswap", "on", "--modulation", "em"}, 0x00E101E0},
        {{"--bitswap", "on"}, 0x00410020},
        {{"--bitswap", "off"}, 0x00410000},
        {{"--sra", "on"}, 0x00810040},
        {{"--sra", "off"}, 0x00810000},
        {{"--up"}, 0x00110000},
        {{"--up", "x", "y"}, 0x00110000},
        {{"--sra", "on", "", "--up"}, 0x00910040},
        {{"--up", "--modulation", "a", "--bitswap", "on", "--sra", "on"}, 0x00F1007F},
        // Rejections.
        {{"--up", "--up"}, kRejected},
        {{"--modulation", "a", "--modulation", "a"}, kRejected},
        {{"--bitswap", "on", "--bitswap", "on"}, kRejected},
        {{"--sra", "off", "--sra", "off"}, kRejected},
        {{"--modulation"}, kRejected},
        {{"--modulation", "a", "d"}, kRejected},
        {{"--modulation", "A"}, kRejected},
        {{"--modulation", "T"}, kRejected},
        {{"--modulation", "tx"}, kRejected},
        {{"--modulation", "t d"}, kRejected},
        {{"--modulation", "3"}, kRejected},
        {{"--modulation", "\xE1"}, kRejected},
        {{"--bitswap", "ON"}, kRejected},
        {{"--bitswap", "on "}, kRejected},
        {{"--bitswap"}, kRejected},
        {{"--bitswap", "on", "off"}, kRejected},
        {{"--sra", "1"}, kRejected},
        {{"--sra", "yes"}, kRejected},
        {{"--sra"}, kRejected},
        // A good option does not save a bad one after it.
        {{"--up", "--sra", "maybe"}, kRejected},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const char* word : c.words)
            line += std::string(" '") + word + "'";
        // The quotes make an empty word or a trailing space visible when a row fails.
        SCOPED_TRACE("begin" + line);
        std::vector<OptionArg> records = Records(c.words);
        uint32_t flags = 0;
        // The count leaves out the cleared record at the end, so an empty line passes 0.
        bool accepted = BuildBeginFlags(records.data(), static_cast<int32_t>(records.size() - 1), &flags);
        if (c.expected == kRejected) {
            EXPECT_FALSE(accepted);
        } else {
            EXPECT_TRUE(accepted);
            EXPECT_EQ(flags, c.expected) << std::hex << flags;
        }
    }
}

}  // namespace
