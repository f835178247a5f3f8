// kelvorn-export's command line as its documents state it: --format and
// --output at most once each, -h, --help and --version as often as given,
// and a usage line that names every format of the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/command_line.h"

namespace {

struct OptionsCase {
    std::vector<std::string> words;
    bool accepted;
    bool help;
    bool version;
};

bool Parse(std::vector<std::string> words, ExportOptions* options)
{
    std::vector<char*> argv;
    static char program[] = "kelvorn-export";
    argv.push_back(program);
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    return ParseExportOptions(static_cast<int>(argv.size()) - 1, argv.data(), options);
}

TEST(ExportCommandLine, HelpAndVersionMayRepeat)
{
    const OptionsCase cases[] = {
        {{"-h", "-h"}, true, true, false},
        {{"--help", "-h", "--help"}, true, true, false},
        {{"--version", "--version"}, true, false, true},
        // Both asked for: the program prints the usage.
        {{"--help", "--version"}, true, true, true},
        {{"--version", "-h"}, true, true, true},
        // The rest of the line must still be right.
        {{"--help", "--format", "svg", "--format", "json"}, false, false, false},
        {{"-h", "--output", "a", "--output", "b"}, false, false, false},
        {{"--version", "-x"}, false, false, false},
    };
    for (const OptionsCase& c : cases) {
        std::string words;
        for (const std::string& word : c.words)
            words += " " + word;
        SCOPED_TRACE(words);
        ExportOptions options;
        bool accepted = Parse(c.words, &options);
        ASSERT_EQ(accepted, c.accepted);
        if (!accepted)
            continue;
        EXPECT_EQ(options.help, c.help);
        EXPECT_EQ(options.version, c.version);
    }
}

// A format added to the table is named by the usage line, and the other way
// round; each name selects its own row.
TEST(ExportCommandLine, UsageNamesEveryFormat)
{
    std::string names;
    for (int format = 0; format < kExportFormatCount; ++format) {
        if (format > 0)
            names += "|";
        names += kExportFormats[format].name;
        ExportOptions options;
        ASSERT_TRUE(Parse({"--format", kExportFormats[format].name}, &options));
        EXPECT_EQ(options.format, format);
    }
    EXPECT_NE(std::string(kExportUsage).find("[--format " + names + "]"), std::string::npos) << kExportUsage;
}

}  // namespace
