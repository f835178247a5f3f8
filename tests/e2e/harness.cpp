/*
 * Runs a program as a child process and gives back its output, exit and request log as a ToolRun
 * for the cases to compare. RunTool is the centre: it writes the scenario and input files, has
 * BuildCommand lay out the command and environment, spawns the child with its descriptors
 * redirected, lets Drain read until both streams close, then reaps the child and reads the log.
 * The other run functions fill in RunOptions and end in RunTool. CheckExportReads starts a second,
 * nested run on the output of a successful one. Runs share one temporary folder, a counter and
 * process-wide limits, so they must follow one another on one thread.
 */
#include "harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "export_model.h"

extern char** environ;

// These are matched against whole lines of the request log, so they must change together with the
// simulator's wording.
const char kOpenLogLine[] = "open /dev/adsl0";
const char kStateRequest[] = "GET_STATE length=28 buffer result=0";
const char kLineInfoRequest[] = "GET_LINE_INFO length=200 buffer result=0";
const char kErrHistoryRequest[] = "GET_ERR_HISTORY length=1984 buffer result=0";

namespace {

// The fallback stands in only for an unset variable; one that is set but empty gives the empty
// string.
std::string Env(const char* name, const char* fallback = "")
{
    const char* value = getenv(name);
    return value != nullptr ? value : fallback;
}

// Splits at white space and knows no quoting, so a path with a space in it becomes two words.
// Empty text gives no words, which BuildCommand takes as no emulator or no wrapper.
std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// A line end closes a line and starts none: "a\nb\n" gives two lines, as does "a\nb". Empty text
// gives none.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The path is shared by TempDir and the exit handler. TempDir touches it before it registers the
// handler, so the string is destroyed only after the handler has used it.
std::string& TempDirPath()
{
    static std::string dir;
    return dir;
}

// A case may leave a folder it took the permissions from: each folder is
// opened up before its entries are removed.
int OpenUp(const char* path, const struct stat*, int type, struct FTW*)
{
    // A folder that cannot be read arrives as FTW_DNR; the mode set here lets the second walk
    // enter it.
    if (type == FTW_D || type == FTW_DNR)
        chmod(path, 0700);
    // Zero tells nftw to go on; another value would end the walk early.
    return 0;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    // remove takes files and empty folders alike. A failure is passed over so that the rest still
    // goes.
    remove(path);
    return 0;
}

// The run's folder goes when the suite ends, whatever its cases left in it.
void RemoveTempDir()
{
    const std::string& dir = TempDirPath();
    // FTW_PHYS keeps both walks from following links out of the folder; 16 bounds the descriptors
    // that nftw holds open.
    nftw(dir.c_str(), OpenUp, 16, FTW_PHYS);
    // FTW_DEPTH visits a folder after its entries, since only an empty folder can be removed.
    nftw(dir.c_str(), RemoveEntry, 16, FTW_PHYS | FTW_DEPTH);
}

// Makes the folder on the first call and returns the same path from then on.
std::string TempDir()
{
    std::string& dir = TempDirPath();
    if (dir.empty()) {
        std::string pattern = Env("TMPDIR", "/tmp") + "/kelvorn-e2e.XXXXXX";
        // mkdtemp writes the chosen name over the X's, so it needs a writable copy with its own
        // terminator.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        dir = buffer.data();
        // Registered once, and only after the folder exists, so the handler has a real path to
        // walk.
        atexit(RemoveTempDir);
    }
    return dir;
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Builds the child's command and environment. Under qemu the simulator's
// variables go to the guest with -E; in qemu's own environment LD_PRELOAD
// would preload the target library into the host emulator.
void BuildCommand(const std::vector<std::string>& args, const std::string& scenarioPath,
                  const std::string& logPath, const RunOptions& options,
                  std::vector<std::string>* argv, std::vector<std::string>* envp)
{
    // LD_PRELOAD must stay the first entry: the branch for kelvorn-export under an emulator takes
    // it out with front().
    std::vector<std::string> simEnv = {"LD_PRELOAD=" + Env("KELVORN_SIM"), "KELVORN_SIM_LOG=" + logPath};
    if (options.withScenario)
        simEnv.push_back("KELVORN_SIM_SCENARIO=" + scenarioPath);
    // kelvorn-export talks to no device; the kelvorn it runs does.
    if (options.exportTool && !options.exportRunsKelvorn)
        simEnv.clear();
    // The build's program is the default; a program named in the options replaces it.
    std::string program = Env(options.exportTool ? "KELVORN_EXPORT_BIN" : "KELVORN_BIN");
    if (!options.program.empty())
        program = options.program;
    std::vector<std::string> emulator = SplitWords(Env("KELVORN_EMULATOR"));

    // Drops what the tests themselves inherited for the simulator, so that only this run's
    // settings count. The prefix of 12 characters ends in an underscore, so KELVORN_SIM itself is
    // kept.
    for (char** e = environ; *e != nullptr; ++e) {
        if (strncmp(*e, "LD_PRELOAD=", 11) != 0 && strncmp(*e, "KELVORN_SIM_", 12) != 0)
            envp->push_back(*e);
    }
    for (const std::string& variable : options.environment) {
        // The name keeps its "=", so that "FOO=1" replaces "FOO=2" but leaves "FOOBAR=2" alone.
        // Each entry must hold an "=": without one the prefix is empty and matches every variable.
        std::string name = variable.substr(0, variable.find('=') + 1);
        envp->erase(std::remove_if(envp->begin(), envp->end(),
                                   [&](const std::string& e) { return e.compare(0, name.size(), name) == 0; }),
                    envp->end());
        envp->push_back(variable);
    }
    if (options.exportRunsKelvorn && !emulator.empty()) {
        // The guest's environment reaches the kelvorn of PlaceKelvorn, which
        // preloads the simulator into the guest it starts; in the host
        // script's own environment LD_PRELOAD would name a guest library.
        std::string preload = simEnv.front();
        simEnv.erase(simEnv.begin());
        envp->insert(envp->end(), simEnv.begin(), simEnv.end());
        // Emptied so that the -E loop further down passes nothing on twice; only the clock can
        // fill it again.
        simEnv.clear();
        // A clock for kelvorn-export's waits: the simulator preloaded into
        // the guest kelvorn-export too, which takes itself out of the
        // environment that the host script inherits.
        if (!options.clockTicks.empty())
            simEnv = {preload, "KELVORN_SIM_CLOCK=" + options.clockTicks, "KELVORN_SIM_UNSET_PRELOAD=1"};
    } else if (!options.clockTicks.empty()) {
        simEnv.push_back("KELVORN_SIM_CLOCK=" + options.clockTicks);
    }
    if (emulator.empty()) {
        // A wrapper such as valgrind runs the tool natively and passes the
        // environment on.
        *argv = SplitWords(Env("KELVORN_WRAPPER"));
        argv->push_back(program);
        envp->insert(envp->end(), simEnv.begin(), simEnv.end());
    } else {
        *argv = emulator;
        // Each variable becomes a pair of words such as -E LD_PRELOAD=..., and must stand before
        // the program, because the emulator takes what follows the program's name as the guest's
        // arguments.
        for (const std::string& variable : simEnv) {
            argv->push_back("-E");
            argv->push_back(variable);
        }
        argv->push_back(program);
    }
    argv->insert(argv->end(), args.begin(), args.end());
    // Put in last but at the front: the finished command is launcher, emulator or wrapper,
    // program, arguments.
    argv->insert(argv->begin(), options.launcher.begin(), options.launcher.end());
}

// The pointers lead into `strings`, which must outlive them and stay unchanged until the spawn.
// The null at the end is the terminator that posix_spawnp looks for; an empty word still gets a
// pointer of its own.
std::vector<char*> CStrings(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(&s[0]);
    pointers.push_back(nullptr);
    return pointers;
}

// Seconds on the monotonic clock, so that setting the system's time cannot move a deadline.
double Now()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// Whether the request log at `logPath` holds `request` as a line.
bool Logged(const std::string& logPath, const std::string& request)
{
    // The line end put in front lets the first line match like the others. The one required after
    // the request means that a longer line, or one only half written, does not count.
    std::string log = "\n" + ReadFile(logPath);
    return log.find("\n" + request + "\n") != std::string::npos;
}

// How often the request log is looked at while a signal waits for a request.
const int kLogPollMilliseconds = 5;

// Reads both pipes until they close, so that neither child stream blocks;
// sends the run's signal when its time or its request has come.
void Drain(int outFd, int errFd, pid_t pid, const std::string& logPath, ToolRun* run, const RunOptions& options)
{
    // The time limit covers the whole run from here, not each wait.
    double start = Now();
    double deadline = start + options.timeoutSeconds;
    // With no signal to send, the work counts as done and both signal branches are skipped.
    bool signalled = options.signalToSend == 0;
    bool byRequest = !options.signalAtRequest.empty();
    struct pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&run->out, &run->err};
    int open = (outFd >= 0) + (errFd >= 0);
    while (open > 0) {
        int left = static_cast<int>((deadline - Now()) * 1000);
        if (left <= 0) {
            run->timedOut = true;
            // Reading stops here without waiting for the streams to close, since a grandchild may
            // still hold them open. The child itself is reaped by RunTool.
            kill(pid, SIGKILL);
            break;
        }
        if (!signalled && byRequest) {
            if (Logged(logPath, options.signalAtRequest)) {
                kill(pid, options.signalToSend);
                signalled = true;
            } else {
                // The log gives poll nothing to wake on, so the wait is cut short and the file is
                // read again on the next turn.
                left = std::min(left, kLogPollMilliseconds);
            }
        } else if (!signalled) {
            // With a signal due after 0.5 seconds and 0.2 gone, this is about 300, and poll waits
            // no longer than that even if the child prints nothing.
            int untilSignal = static_cast<int>((start + options.signalAfterSeconds - Now()) * 1000);
            if (untilSignal <= 0) {
                kill(pid, options.signalToSend);
                signalled = true;
            } else if (untilSignal < left) {
                left = untilSignal;
            }
        }
        // A wait that runs out or is interrupted leads to another turn, which looks at the clock
        // and the signal again; any other error ends the reading.
        if (poll(fds, 2, left) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            // A closed stream is marked -1, which poll passes over as well.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[65536];
            // The descriptor is read on a hang-up too, so that the end of the stream is noticed
            // and leftover output is not lost.
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, n);
            } else {
                // An error ends the stream just as a zero does: on Linux the master of a
                // pseudo-terminal reports EIO, not an end of file, once its other side is closed.
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // Closes what a timeout or a failed poll left open; streams that ended are already -1.
    for (auto& fd : fds) {
        if (fd.fd >= 0)
            close(fd.fd);
    }
}

// Whatever kelvorn prints when it succeeds, kelvorn-export must read: the
// output of every such case goes through it once more.
void CheckExportReads(const ToolRun& run, const std::vector<std::string>& args, const RunOptions& options)
{
    // The test of exportTool comes first and ends the recursion: the RunExport below returns to
    // RunTool and so to this function. The later tests leave out runs that failed or whose
    // standard output did not reach run.out.
    if (options.exportTool || Env("KELVORN_EXPORT_CHECK") != "1" || run.status != 0 || run.out.empty() ||
        run.timedOut || !options.stdoutPath.empty() || options.closeStdout || options.stdoutOnHungUpTerminal)
        return;
    ToolRun exported = RunExport(run.out, {});
    std::string line;
    for (const std::string& word : args)
        line += " " + word;
    EXPECT_EQ(exported.signal, 0) << "kelvorn-export was killed reading the output of kelvorn" << line;
    EXPECT_FALSE(exported.timedOut) << "kelvorn-export did not end reading the output of kelvorn" << line;
    if (!options.readBack) {
        // Output that need not be readable is checked only for a clean end, and its figures are
        // not compared.
        EXPECT_TRUE(exported.status == 0 || exported.status == 2) << "status " << exported.status << exported.err;
        return;
    }
    EXPECT_EQ(exported.status, 0) << "kelvorn-export did not read the output of kelvorn" << line << ":\n"
                                  << exported.err << "--- the output:\n"
                                  << run.out;
    // And its figures are those the scenario put into the records.
    nlohmann::json expected;
    // EXPECT_EQ does not stop the function, so a failed read must be caught here before its output
    // is parsed.
    if (exported.status != 0 || !ExpectedDocument(options.scenario, args, TargetIsBigEndian(), &expected))
        return;
    // The last argument turns exceptions off: malformed text gives a discarded value, which then
    // fails the comparison.
    nlohmann::json actual = nlohmann::json::parse(exported.out, nullptr, false);
    TakeUnknownFigures(options.scenario, actual, &expected);
    EXPECT_TRUE(actual == expected) << "kelvorn-export's figures for kelvorn" << line
                                    << " differ from the records; the changes to make them right:\n"
                                    << nlohmann::json::diff(actual, expected).dump(1);
}

// A pseudo-terminal: its master, and its slave side in `terminal`.
int OpenTerminal(int* terminal)
{
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the tests, which a
    // hang-up would then signal.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        throw std::runtime_error(std::string("no pseudo-terminal: ") + strerror(errno));
    *terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    // Saved at once, because the close below may change errno.
    int error = errno;
    if (*terminal < 0) {
        close(master);
        throw std::runtime_error(std::string("cannot open the pseudo-terminal: ") + strerror(error));
    }
    // Both descriptors now belong to the caller.
    return master;
}

// The slave side of a pseudo-terminal whose master is closed at once: the
// terminal is hung up before the tool writes to it.
int OpenHungUpTerminal()
{
    int terminal = -1;
    // The slave side is opened before the master is closed; the other way round there would be
    // nothing left to open.
    close(OpenTerminal(&terminal));
    return terminal;
}

}  // namespace

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::string> Joined(std::vector<std::string> options, const std::vector<std::string>& words)
{
    return Join(Join(options, {"--"}), words);
}

// {"info", ""} gives 'info' ''. A quote inside a word is not escaped, so the text is for reading,
// not for a shell.
std::string Describe(const std::vector<std::string>& args)
{
    std::string line;
    for (const std::string& word : args)
        line += (line.empty() ? "" : " ") + ("'" + word + "'");
    return line;
}

// Any value but "big", an unset variable included, counts as little-endian.
bool TargetIsBigEndian() { return Env("KELVORN_BYTE_ORDER") == "big"; }
bool TargetIsEmulated() { return !Env("KELVORN_EMULATOR").empty(); }

// A count of clock ticks is a long: 32 bits on the emulated MIPS targets,
// 64 on the host.
std::string TickBeforeTheWrap()
{
    // This is 2147483647 under the emulator and 9223372036854775807 on a 64-bit host.
    long long last = TargetIsEmulated() ? std::numeric_limits<int32_t>::max() : std::numeric_limits<long>::max();
    return std::to_string(last);
}

// An unset variable counts as glibc.
bool TargetUsesUclibc() { return Env("KELVORN_LIBC") == "uclibc"; }

std::string LibcText(const std::string& glibc, const std::string& uclibc)
{
    return TargetUsesUclibc() ? uclibc : glibc;
}
std::string ScenarioDir() { return Env("KELVORN_SCENARIOS"); }

std::vector<std::string> ReadyScenarios()
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(ScenarioDir().c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            // The suffix has 9 characters; a file named just ".scenario" is passed over because
            // the name must be longer.
            if (name.size() > 9 && name.compare(name.size() - 9, 9, ".scenario") == 0)
                names.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order, so sorting keeps the list the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened reads as empty. Logged depends on this, as it may look before the
// child has made its log.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Hidden files are listed too. A folder that cannot be opened gives the same empty list as an
// empty one.
std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Throws when the run cannot be set up or started; whatever the child does after that is reported
// in the result.
ToolRun RunTool(const std::vector<std::string>& args, const RunOptions& options)
{
    static int counter = 0;
    // The first run uses run1/, run1.log and run1.input; the log and input lie beside the folder,
    // not in it.
    std::string base = TempDir() + "/run" + std::to_string(++counter);
    // The scenario in a folder of the run's own, so that a state file the
    // simulator keeps beside it belongs to this run alone.
    mkdir(base.c_str(), 0755);
    std::string scenarioPath = base + "/driver.scenario";
    std::string logPath = base + ".log";
    std::string inputPath = base + ".input";
    WriteFile(scenarioPath, options.scenario);
    WriteFile(inputPath, options.input);
    unlink(logPath.c_str());

    std::vector<std::string> argv, envp;
    BuildCommand(args, scenarioPath, logPath, options, &argv, &envp);
    // From here to the spawn neither argv nor envp may change, as these arrays point into their
    // strings.
    std::vector<char*> argvC = CStrings(argv), envpC = CStrings(envp);

    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        throw std::runtime_error("pipe failed");
    int terminal = -1;
    if (options.stdoutOnHungUpTerminal)
        terminal = OpenHungUpTerminal();
    // Standard error on a terminal is read from its master instead of a pipe.
    int errTerminal = -1;
    if (options.stderrOnTerminal) {
        // The terminal's master takes the place of the pipe's read end, so the closing actions and
        // Drain handle it without a case of their own.
        close(errPipe[0]);
        errPipe[0] = OpenTerminal(&errTerminal);
    }
    posix_spawn_file_actions_t actions;
    // The child carries the actions out in the order they are added, so each dup2 must come before
    // the close of its source.
    posix_spawn_file_actions_init(&actions);
    // kelvorn gets an empty input, so it can never wait on the input of the tests.
    std::string stdinPath = options.exportTool ? inputPath : "/dev/null";
    if (!options.stdinPath.empty())
        stdinPath = options.stdinPath;
    if (options.closeStdin)
        posix_spawn_file_actions_addclose(&actions, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, stdinPath.c_str(), O_RDONLY, 0);
    // The first choice that applies wins: closed, hung-up terminal, path, pipe. The path is opened
    // without O_CREAT, so the file must exist.
    if (options.closeStdout)
        posix_spawn_file_actions_addclose(&actions, 1);
    else if (terminal >= 0)
        posix_spawn_file_actions_adddup2(&actions, terminal, 1);
    else if (!options.stdoutPath.empty())
        posix_spawn_file_actions_addopen(&actions, 1, options.stdoutPath.c_str(), O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    if (errTerminal >= 0)
        posix_spawn_file_actions_adddup2(&actions, errTerminal, 2);
    else
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // Only the read ends are closed in the child. It keeps the write ends beside descriptors 1 and
    // 2, so closing its standard output does not by itself end Drain's reading.
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    if (terminal >= 0)
        posix_spawn_file_actions_addclose(&actions, terminal);
    if (errTerminal >= 0)
        posix_spawn_file_actions_addclose(&actions, errTerminal);

    // A file size limit reaches the child through its parent; a write past
    // it must fail, not kill.
    rlimit oldLimit;
    getrlimit(RLIMIT_FSIZE, &oldLimit);
    // An ignored signal stays ignored across exec, where a handler would be reset; the write then
    // fails with EFBIG.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    if (options.fileSizeLimit >= 0) {
        rlimit limit = oldLimit;
        // Only the soft limit is lowered, so it can be raised again after the spawn.
        limit.rlim_cur = static_cast<rlim_t>(options.fileSizeLimit);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    pid_t pid;
    // A program named without a slash is looked up on the PATH of the tests, not on the one in
    // envp.
    int spawned = posix_spawnp(&pid, argvC[0], &actions, nullptr, argvC.data(), envpC.data());
    // The limit and the handler are put back before the code below can throw or write files of its
    // own.
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    signal(SIGXFSZ, oldHandler);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held a write end, Drain would never see the end of that stream; the same
    // goes for the terminal below.
    close(outPipe[1]);
    close(errPipe[1]);
    if (terminal >= 0)
        close(terminal);
    if (errTerminal >= 0)
        close(errTerminal);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (spawned != 0)
        throw std::runtime_error(std::string("cannot start ") + argvC[0] + ": " + strerror(spawned));

    ToolRun run;
    // Reading comes before waiting: a child that fills a pipe would block, and waitpid would never
    // return.
    Drain(outPipe[0], errPipe[0], pid, logPath, &run, options);
    int status = 0;
    waitpid(pid, &status, 0);
    // The field that does not apply keeps its default: a run killed at the time limit has status
    // -1, signal SIGKILL and timedOut set.
    if (WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    // Read only after the child is reaped, so that its last requests are in the log.
    run.requests = SplitLines(ReadFile(logPath));
    unlink(inputPath.c_str());
    CheckExportReads(run, args, options);
    return run;
}

ToolRun RunTool(const std::string& scenario, const std::vector<std::string>& args)
{
    RunOptions options;
    options.scenario = scenario;
    return RunTool(args, options);
}

ToolRun RunExport(const std::string& input, const std::vector<std::string>& args)
{
    RunOptions options;
    options.exportTool = true;
    options.input = input;
    return RunTool(args, options);
}

// The caller's other options are kept, but the scenario and both export flags are overwritten.
ToolRun RunExportOfKelvorn(const std::string& scenario, const std::vector<std::string>& args, RunOptions options)
{
    options.exportTool = true;
    options.exportRunsKelvorn = true;
    options.scenario = scenario;
    if (options.program.empty())
        options.program = ExportBesideKelvorn();
    return RunTool(args, options);
}

std::string WriteScript(const std::string& folder, const std::string& name, const std::string& text)
{
    std::string path = folder + "/" + name;
    // The temporary stream closes at the end of the statement, so the text is complete before the
    // script can be run; Linux refuses to execute a file that is open for writing.
    std::ofstream(path) << text;
    chmod(path.c_str(), 0755);
    return path;
}

std::string RealPath(const std::string& path)
{
    char real[PATH_MAX];
    if (realpath(path.c_str(), real) == nullptr)
        return path;
    return real;
}

std::string NewTempFolder(const std::string& name)
{
    std::string folder = TempDir() + "/" + name;
    // An existing folder is an error, so each name can be used once per process, and names such as
    // run1 are taken by RunTool.
    if (mkdir(folder.c_str(), 0755) != 0)
        throw std::runtime_error("cannot make " + folder);
    return folder;
}

std::string CopyExport(const std::string& folder)
{
    std::string copy = folder + "/kelvorn-export";
    WriteFile(copy, ReadFile(Env("KELVORN_EXPORT_BIN")));
    // WriteFile copies only the content, so the right to execute has to be set again.
    chmod(copy.c_str(), 0755);
    return copy;
}

void PlaceKelvorn(const std::string& folder)
{
    std::string path = folder + "/kelvorn";
    if (!TargetIsEmulated()) {
        // A link is enough natively, since the simulator's variables reach kelvorn through the
        // inherited environment. It fails if the folder already holds a `kelvorn`.
        if (symlink(Env("KELVORN_BIN").c_str(), path.c_str()) != 0)
            throw std::runtime_error("cannot link " + path);
        return;
    }
    // The emulator is found on the PATH of the tests, whatever PATH the run
    // gives kelvorn-export.
    WriteFile(path, "#!/bin/sh\nPATH='" + Env("PATH") + "'\nexec " + Env("KELVORN_EMULATOR") + " -E LD_PRELOAD=" + Env("KELVORN_SIM") + " " +
                        Env("KELVORN_BIN") + " \"$@\"\n");
    // The script starts the emulator with the simulator preloaded into the guest, and "$@" hands
    // over each argument unchanged, spaces and empty words included.
    chmod(path.c_str(), 0755);
}

std::string ExportBesideKelvorn()
{
    if (!TargetIsEmulated())
        return Env("KELVORN_EXPORT_BIN");
    // Made once and used again by later calls; a second NewTempFolder with the same name would
    // throw.
    static std::string copy;
    if (copy.empty()) {
        std::string folder = NewTempFolder("beside-kelvorn");
        PlaceKelvorn(folder);
        copy = CopyExport(folder);
    }
    return copy;
}

// Each check lets the next one run, so one failure shows all the differences; the timeout and the
// signal come first because they explain the rest.
void ExpectRun(const ToolRun& run, const Expected& expected)
{
    EXPECT_FALSE(run.timedOut) << "the tool did not end in time";
    EXPECT_EQ(run.signal, 0) << "the tool was killed by a signal";
    EXPECT_EQ(run.out, expected.out) << "standard output";
    EXPECT_EQ(run.err, expected.err) << "standard error";
    EXPECT_EQ(run.status, expected.status) << "exit status";
    EXPECT_EQ(run.requests, expected.requests) << "requests the driver saw";
}
