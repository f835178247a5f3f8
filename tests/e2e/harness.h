// Runs the built tool as a child process under the simulated driver and
// collects what it did: standard output and error, the exit status, and the
// requests the driver saw. Which build runs comes from the environment that
// CTest sets (KELVORN_BIN, KELVORN_SIM, KELVORN_EMULATOR for qemu,
// KELVORN_WRAPPER for a native wrapper such as valgrind, KELVORN_BYTE_ORDER,
// KELVORN_LIBC).
// KELVORN_EXPORT_BIN is kelvorn-export of the same build; with
// KELVORN_EXPORT_CHECK=1 every run of kelvorn that succeeds and prints
// something also has its output read back by kelvorn-export, which must
// understand it.
#ifndef KELVORN_TESTS_E2E_HARNESS_H
#define KELVORN_TESTS_E2E_HARNESS_H

#include <string>
#include <vector>

struct ToolRun {
    std::string out;
    std::string err;
    int status = -1;    // exit status, or -1 when ended by a signal
    int signal = 0;     // the signal that ended it, or 0
    bool timedOut = false;
    std::vector<std::string> requests;  // the simulator's log, a line each
};

struct RunOptions {
    // Scenario text; an absent scenario leaves the simulator inactive.
    std::string scenario;
    bool withScenario = true;
    // Where standard output goes instead of a pipe (for example /dev/full).
    std::string stdoutPath;
    bool closeStdout = false;
    // Standard output on a terminal whose other side has gone: the C library
    // buffers it by line, as for any terminal, and every write fails with EIO.
    bool stdoutOnHungUpTerminal = false;
    // Standard error on a pseudo-terminal whose other side the run reads
    // into `err` (the terminal turns each line end into "\r\n").
    bool stderrOnTerminal = false;
    // Sends `signalToSend` to the program after this many seconds; 0 for none.
    double signalAfterSeconds = 0;
    int signalToSend = 0;
    // Or sends it as soon as the driver has seen this request (a line of the
    // request log), whatever time that takes on the target.
    std::string signalAtRequest;
    // The clock of kelvorn-export's waits, as a count of clock ticks to start
    // from (KELVORN_SIM_CLOCK): its sleeps then take no time. Empty for the
    // real clock.
    std::string clockTicks;
    // Starts the tool with no standard input, so that the next descriptor it
    // opens is 0; otherwise it reads /dev/null.
    bool closeStdin = false;
    int timeoutSeconds = 60;
    // Runs kelvorn-export instead, without the simulator, reading `input`.
    bool exportTool = false;
    std::string input;
    // Whether kelvorn-export must read what this run printed (when
    // KELVORN_EXPORT_CHECK asks for it), or only end cleanly on it (status 0
    // or 2): a random driver text with a line end in it makes the output
    // ambiguous.
    bool readBack = true;
    // kelvorn-export runs kelvorn itself (after "--"): the simulator's
    // variables reach kelvorn through it.
    bool exportRunsKelvorn = false;
    // A kelvorn-export other than the build's (a copy in another folder).
    std::string program;
    // Variables set for the run ("NAME=VALUE"), over the inherited ones.
    std::vector<std::string> environment;
    // What standard input reads instead of `input` (for example a folder).
    std::string stdinPath;
    // The largest file the run may write, in bytes; -1 for no limit.
    long fileSizeLimit = -1;
    // A command that starts the run (before any emulator or wrapper), such
    // as a shell that sets what the run inherits and then execs "$@".
    std::vector<std::string> launcher;
};

ToolRun RunTool(const std::vector<std::string>& args, const RunOptions& options);
ToolRun RunTool(const std::string& scenario, const std::vector<std::string>& args);
// kelvorn-export with `input` on its standard input.
ToolRun RunExport(const std::string& input, const std::vector<std::string>& args);
// kelvorn-export running kelvorn with the words after "--" against the
// driver of `scenario`.
ToolRun RunExportOfKelvorn(const std::string& scenario, const std::vector<std::string>& args,
                           RunOptions options = RunOptions());

// Puts a `kelvorn` into `folder` that runs the build's kelvorn (under the
// emulator where there is one), as an installed one would be found.
void PlaceKelvorn(const std::string& folder);
// A kelvorn-export that finds the build's kelvorn beside itself: the build's
// own, or under an emulator a copy beside a `kelvorn` of PlaceKelvorn.
std::string ExportBesideKelvorn();
// A new empty folder in the run's temporary folder.
std::string NewTempFolder(const std::string& name);
// Writes an executable `name` into `folder` holding `text`; its path.
std::string WriteScript(const std::string& folder, const std::string& name, const std::string& text);
// `path` with its links resolved, or as it is when it cannot be.
std::string RealPath(const std::string& path);
// Copies the build's kelvorn-export into `folder`; returns the copy's path.
std::string CopyExport(const std::string& folder);

// The words of `a`, then those of `b`.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b);
// kelvorn-export's options, "--", then the words it runs kelvorn with.
std::vector<std::string> Joined(std::vector<std::string> options, const std::vector<std::string>& words);
// A command line for a failure's trace: each word quoted, so that an empty
// word shows.
std::string Describe(const std::vector<std::string>& args);

// The target's byte order, for the few cases that depend on it.
bool TargetIsBigEndian();
// Whether the tool runs under an emulator (qemu) rather than natively.
bool TargetIsEmulated();
// The last count of clock ticks before the target's count turns negative.
std::string TickBeforeTheWrap();
// Whether the target's programs run on uClibc-ng (KELVORN_LIBC=uclibc)
// rather than glibc. Some texts come from the C library itself (printf's
// rounding of an exact tie, strerror's messages): LibcText gives the one
// that the target's C library prints.
bool TargetUsesUclibc();
std::string LibcText(const std::string& glibc, const std::string& uclibc);
// The folder of ready scenarios, and the names of the scenarios in it.
std::string ScenarioDir();
std::vector<std::string> ReadyScenarios();
std::string ReadFile(const std::string& path);
// The names of the files in a folder, sorted.
std::vector<std::string> Listing(const std::string& folder);

// The log lines the simulator writes for a successful open of the device and
// for the info command's three requests answered.
extern const char kOpenLogLine[];
extern const char kStateRequest[];
extern const char kLineInfoRequest[];
extern const char kErrHistoryRequest[];

// What a case expects of one run; compared field by field so that a failure
// shows the difference.
struct Expected {
    std::string out;
    std::string err;
    int status;
    std::vector<std::string> requests;
};

void ExpectRun(const ToolRun& run, const Expected& expected);

// One row of a table of runs: the driver's answers, the command line, and
// what the run must give.
struct RunCase {
    const char* name;
    std::string scenario;
    std::vector<std::string> args;
    Expected expected;
};

// Names each case of a parameterised table after its `name`.
struct CaseName {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return info.param.name;
    }
};

#endif
