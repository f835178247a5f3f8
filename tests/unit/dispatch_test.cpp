/*
 * Checks the command table and the two lookups that read it, FindCommand for a command's row and
 * ClassifyWord for a word seen after that command, and then the dispatcher on an empty argument
 * list. The last test walks the table itself, checking the end marks such walks depend on.
 */
#include <gtest/gtest.h>

#include "cmd/dispatch.h"

namespace {

TEST(FindCommand, MatchesWholeNamesOnly)
{
    const char* names[] = {"begin", "end", "connect", "configure", "info", "delt",
                           "fwversion", "driverversion", "version", "help"};
    for (const char* name : names) {
        const CommandEntry* entry = FindCommand(name);
        // Stops the test here on a null entry, since the next check reads through it.
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_STREQ(entry->name, name);
    }
    // "hel" and "helpx" would be found by a comparison that looked only at a common prefix.
    for (const char* word : {"", "Help", "hel", "helpx", "--show", "info "})
        EXPECT_EQ(FindCommand(word), nullptr) << "'" << word << "'";
}

TEST(ClassifyWord, OptionsOfTheRowThenCommandsThenValues)
{
    const CommandEntry* info = FindCommand("info");
    const CommandEntry* version = FindCommand("version");
    const struct {
        const CommandEntry* entry;
        const char* word;
        WordKind expected;
    } cases[] = {
        {info, "--state", WORD_OPTION},
        {info, "--relink", WORD_OPTION},
        {info, "", WORD_OPTION},
        {version, "", WORD_OPTION},
        {info, "--start", WORD_VALUE},  // delt's option, not info's
        {info, "--State", WORD_VALUE},
        {info, "info", WORD_COMMAND},
        {info, "help", WORD_COMMAND},
        {version, "--show", WORD_VALUE},
        {version, "begin", WORD_COMMAND},
        {info, "snr", WORD_VALUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry->name) + " '" + c.word + "'");
        EXPECT_EQ(ClassifyWord(c.entry, c.word), c.expected);
    }
}

TEST(Dispatch, NoProgramNameIsAnEmptyLine)
{
    char* argv[] = {nullptr};
    testing::internal::CaptureStderr();
    EXPECT_EQ(Dispatch(0, argv), RET_OK);
    std::string err = testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(err.rfind("Usage: kelvorn begin\n", 0), 0u) << err;
}

TEST(CommandTable, RowsEndInsideTheirSlots)
{
    int rows = 0;
    // The table ends at a row whose name is empty, not null.
    for (const CommandEntry* row = CommandTable; row->name[0] != '\0'; ++row, ++rows) {
        int words = 0;
        while (row->optionNames[words] != nullptr)
            ++words;
        // Staying below MAX_OPTIONS leaves a slot for the null that ends the list.
        EXPECT_LT(words, MAX_OPTIONS) << row->name;
        // Must hold before the next line, which indexes words - 1.
        ASSERT_GT(words, 0) << row->name;
        EXPECT_STREQ(row->optionNames[words - 1], "") << row->name << ": the empty word ends every list";
        EXPECT_NE(row->handler, nullptr) << row->name;
    }
    // Matches the ten names looked up in the first test, so a new command has to be added in both
    // places.
    EXPECT_EQ(rows, 10);
}

}  // namespace
