// A broken driver and random command lines: whatever bytes the driver writes
// and whatever words the line holds, the tool ends in time, is never killed
// by a signal, and prints no more than its records can produce.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

#include "cmd/command.h"
#include "harness.h"

namespace {

// The most each command can print from the largest records it reads, every
// number at its widest. The words come from the tool's own command table.
const std::map<std::string, size_t> kMaxOutput = {
    {"begin", 128},   {"end", 128},           {"connect", 128},       {"configure", 0},   {"info", 24 * 1024},
    {"delt", 30 * 1024}, {"fwversion", 128}, {"driverversion", 128}, {"version", 128}, {"help", 1024},
};

struct CommandWords {
    std::string name;
    std::vector<std::string> options;
    size_t maxOutput;
};

// Every row of the command table with its option words and its bound.
std::vector<CommandWords> TableCommands()
{
    std::vector<CommandWords> commands;
    for (const CommandEntry* row = CommandTable; row->name[0] != '\0'; ++row) {
        CommandWords command{row->name, {}, 0};
        for (const char* const* option = row->optionNames; *option != nullptr; ++option)
            command.options.push_back(*option);
        auto bound = kMaxOutput.find(command.name);
        if (bound != kMaxOutput.end())
            command.maxOutput = bound->second;
        commands.push_back(command);
    }
    return commands;
}

const std::vector<CommandWords> kCommands = TableCommands();

// A command added to the table without a bound here would be checked
// against none.
TEST(GarbageDriver, EveryCommandHasAnOutputBound)
{
    ASSERT_FALSE(kCommands.empty());
    for (const CommandWords& command : kCommands)
        EXPECT_EQ(kMaxOutput.count(command.name), 1u) << command.name;
    EXPECT_EQ(kCommands.size(), kMaxOutput.size()) << "a bound for a command the table does not have";
}

const std::vector<std::string> kValues = {
    "a", "tdl2pem", "on", "off", "ON", "x", "", "actpsd", "actatp", "hlinscale", "hlin",
    "qln", "snr", "bits", "gains", "QLN", "-1", "999999999999", "%s%n%d", "\xff\xfe",
};

struct Random {
    uint32_t state;
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    uint32_t Below(uint32_t n) { return Next() % n; }
};

std::vector<std::string> RandomLine(Random* random)
{
    std::vector<std::string> args;
    int commands = 1 + random->Below(3);
    for (int c = 0; c < commands; ++c) {
        const CommandWords& command = kCommands[random->Below(kCommands.size())];
        args.push_back(command.name);
        int words = random->Below(4);
        for (int w = 0; w < words; ++w) {
            if (random->Below(3) == 0)
                args.push_back(kValues[random->Below(kValues.size())]);
            else
                args.push_back(command.options[random->Below(command.options.size())]);
        }
    }
    return args;
}

size_t OutputBound(const std::vector<std::string>& args)
{
    size_t bound = 256;  // the dispatcher's and the open's messages
    for (const std::string& word : args) {
        for (const CommandWords& command : kCommands) {
            if (word == command.name)
                bound += command.maxOutput;
        }
    }
    return bound;
}

long EnvNumber(const char* name, long fallback)
{
    const char* value = getenv(name);
    return value != nullptr && *value != '\0' ? strtol(value, nullptr, 0) : fallback;
}

TEST(GarbageDriver, NoCrashNoHangNoRunawayOutput)
{
    const long runs = EnvNumber("KELVORN_GARBAGE_RUNS", 300);
    const uint32_t seed = static_cast<uint32_t>(EnvNumber("KELVORN_GARBAGE_SEED", 20261220));
    Random random{seed | 1u};
    std::map<int, int> statuses;
    for (long i = 0; i < runs; ++i) {
        std::vector<std::string> args = RandomLine(&random);
        RunOptions options;
        options.scenario = "garbage " + std::to_string(random.Next()) + "\n";
        options.timeoutSeconds = 30;
        // A random text may hold a line end, which no reader can tell from
        // the end of a line: kelvorn-export need only not crash on it.
        options.readBack = false;
        ToolRun run = RunTool(args, options);
        SCOPED_TRACE("run " + std::to_string(i) + ": " + Describe(args) + " with " + options.scenario);
        ASSERT_FALSE(run.timedOut);
        ASSERT_EQ(run.signal, 0);
        ASSERT_LE(run.out.size() + run.err.size(), OutputBound(args));
        // Only the statuses the tool documents.
        ASSERT_TRUE(run.status == 0 || run.status == 1 || (run.status >= 102 && run.status <= 105))
            << "status " << run.status << "\n" << run.err;
        ++statuses[run.status];
    }
    // The random lines must reach the handlers, not just the dispatcher's
    // errors, or the check proves little.
    EXPECT_GT(statuses[0] + statuses[1], runs / 4);
}

}  // namespace
