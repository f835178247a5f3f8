// --output replaces only a regular file: whatever else has FILE's name (a
// symbolic link, a FIFO, a device node, a socket) stays as it was, and no
// temporary file is left beside it.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <fstream>

#include "harness.h"

namespace {

// What must not change about the thing in FILE's place.
struct Entry {
    bool exists = false;
    ino_t inode = 0;
    mode_t mode = 0;
    dev_t device = 0;
    std::string linkTarget;
};

Entry EntryOf(const std::string& path)
{
    Entry entry;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return entry;
    entry.exists = true;
    entry.inode = info.st_ino;
    entry.mode = info.st_mode;
    entry.device = info.st_rdev;
    char target[256];
    ssize_t size = readlink(path.c_str(), target, sizeof target);
    if (size > 0)
        entry.linkTarget.assign(target, size);
    return entry;
}

// Places a listening socket at `path`; the descriptor is closed at once,
// the name stays.
bool MakeSocket(const std::string& path)
{
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    bool made = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        close(fd);
    return made;
}

const char kTargetText[] = "kelvorn_line_showtime 1\n";

}  // namespace

TEST(ExportOutput, OnlyARegularFileIsReplaced)
{
    const struct {
        const char* name;
        const char* what;  // as the message names it
        bool needsRoot;
    } cases[] = {
        {"link to a file", "a symbolic link", false},
        {"dangling link", "a symbolic link", false},
        {"FIFO", "a FIFO", false},
        {"character device", "a character device", true},
        {"block device", "a block device", true},
        {"socket", "a socket", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && geteuid() != 0) {
            printf("skipped --output over a %s: making a device node needs root\n", c.what);
            continue;
        }
        std::string folder = NewTempFolder("not-regular-" + std::to_string(&c - cases));
        std::string file = folder + "/adsl.prom";
        std::string target = folder + "/target";
        std::ofstream(target) << kTargetText;
        int made = -1;
        std::string name = c.name;
        if (name == "link to a file")
            made = symlink(target.c_str(), file.c_str());
        else if (name == "dangling link")
            made = symlink((folder + "/nothing").c_str(), file.c_str());
        else if (name == "FIFO")
            made = mkfifo(file.c_str(), 0644);
        // Nodes of the test's own, in its own folder: /dev/null's numbers,
        // and a loop device's for the block node, which is never opened.
        else if (name == "character device")
            made = mknod(file.c_str(), S_IFCHR | 0644, makedev(1, 3));
        else if (name == "block device")
            made = mknod(file.c_str(), S_IFBLK | 0644, makedev(7, 0));
        else if (name == "socket")
            made = MakeSocket(file) ? 0 : -1;
        ASSERT_EQ(made, 0) << file;
        Entry before = EntryOf(file);
        std::vector<std::string> listing = Listing(folder);

        // Both forms: the document from standard input, and from kelvorn run.
        ExpectRun(RunExport("DELT: Running.\n", {"--format", "prometheus", "--output", file}),
                  {"", "kelvorn-export: cannot write " + file + ": it is " + c.what + ", not a regular file\n", 1, {}});
        ToolRun run = RunExportOfKelvorn(ReadFile(ScenarioDir() + "/delt-running.scenario"),
                                         {"--output", file, "--", "delt", "--status"});
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "kelvorn-export: cannot write " + file + ": it is " + c.what + ", not a regular file\n");
        EXPECT_EQ(run.status, 1);

        Entry after = EntryOf(file);
        EXPECT_TRUE(after.exists);
        EXPECT_EQ(after.inode, before.inode);
        EXPECT_EQ(after.mode, before.mode);
        EXPECT_EQ(after.device, before.device);
        EXPECT_EQ(after.linkTarget, before.linkTarget);
        EXPECT_EQ(ReadFile(target), kTargetText);
        EXPECT_EQ(Listing(folder), listing);
    }
}

// What has FILE's name is checked again right before the rename: a link put
// in its place while the document was written is left as it is. strace
// holds the run in its fsync for two seconds, between the two checks, while
// the link replaces the file; a native run only, as strace traces the
// program itself.
TEST(ExportOutput, ALinkPlacedWhileTheFileIsWritten)
{
    if (TargetIsEmulated() || getenv("KELVORN_WRAPPER") != nullptr) {
        printf("skipped the link placed during the write: it needs the program run natively under strace\n");
        return;
    }
    std::string folder = NewTempFolder("link-during-write");
    std::string file = folder + "/adsl.prom";
    std::string target = folder + "/target";
    std::ofstream(file) << kTargetText;
    std::ofstream(target) << kTargetText;
    symlink(target.c_str(), (folder + "/link").c_str());
    setenv("KELVORN_WRAPPER", "strace -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=2000000", 1);
    // Once the temporary file is there, the first check has passed.
    std::thread swap([&] {
        for (int tries = 0; tries < 1000; ++tries) {
            for (const std::string& name : Listing(folder)) {
                if (name.compare(0, 11, ".adsl.prom.") == 0) {
                    rename((folder + "/link").c_str(), file.c_str());
                    return;
                }
            }
            usleep(5000);
        }
    });
    RunOptions options;
    options.exportTool = true;
    options.input = "DELT: Running.\n";
    // The leak check of a sanitizer build cannot work under ptrace.
    const char* sanitizer = getenv("ASAN_OPTIONS");
    if (sanitizer != nullptr)
        options.environment = {std::string("ASAN_OPTIONS=") + sanitizer + ":detect_leaks=0"};
    ToolRun run = RunTool({"--output", file}, options);
    swap.join();
    unsetenv("KELVORN_WRAPPER");
    ExpectRun(run, {"", "kelvorn-export: cannot write " + file + ": it is a symbolic link, not a regular file\n", 1, {}});
    Entry after = EntryOf(file);
    EXPECT_EQ(after.linkTarget, target);
    EXPECT_EQ(ReadFile(target), kTargetText);
    EXPECT_EQ(Listing(folder), std::vector<std::string>({"adsl.prom", "target"}));
}
