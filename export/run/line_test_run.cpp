// The line test as one command. The showtime figures come first, since the
// test takes the line out of service; then the test runs in the modem while
// this program asks for its state once a second. What kelvorn printed goes
// into one input, read as a whole like any other once the test is done.
#include "export/run/line_test_run.h"

#include <signal.h>
#include <sys/times.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "delt/delt_dumps.h"
#include "export/run/streams.h"

namespace {

// The signal that asked this program to stop, or 0.
volatile sig_atomic_t g_stopSignal = 0;

void NoteStop(int signal)
{
    g_stopSignal = signal;
}

// SIGINT and SIGTERM end the wait. Reads restart, so that a run of kelvorn
// under way is read to its end; the second's sleep does not.
void CatchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = NoteStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int Stopped(ExportError* error)
{
    snprintf(error->message, sizeof error->message,
             "interrupted by signal %d while the line test ran; nothing written", static_cast<int>(g_stopSignal));
    return EXPORT_INTERRUPTED + g_stopSignal;
}

// The system's clock ticks, which count on whatever the wall clock does (a
// router sets its clock after it boots); the C library of a router may have
// no other monotonic clock.
clock_t Ticks()
{
    struct tms unused;
    return times(&unused);
}

// The ticks' difference as unsigned, since their count may wrap.
long SecondsSince(clock_t start)
{
    unsigned long ticks = static_cast<unsigned long>(Ticks()) - static_cast<unsigned long>(start);
    return static_cast<long>(ticks / static_cast<unsigned long>(sysconf(_SC_CLK_TCK)));
}

// A step is a command of kelvorn and its option, each a word of at most
// this size with its end; a longer one in the steps below does not compile.
const size_t kWordSize = 16;
// The most a step's name takes at the head of a message about it: "kelvorn",
// its two words, the blanks between them and ": ".
const size_t kStepNameSize = sizeof "kelvorn" + 2 * kWordSize + sizeof ": ";

typedef char StepWords[2][kWordSize];

// What the steps of the test printed so far.
struct Output {
    char* at;
    size_t capacity;
    size_t size;
};

// One step of the test: kelvorn run with a command and its option, what it
// printed put into `buffer`. A failure names the step, then says why in the
// room the name leaves.
int RunStep(const StepWords& words, char* buffer, size_t capacity, size_t* size, ExportError* error)
{
    // kelvorn's argument vector: its path goes into the first slot.
    StepWords copies = {};
    char* argv[] = {nullptr, copies[0], copies[1], nullptr};
    memcpy(copies, words, sizeof copies);
    int status = RunKelvorn(argv, buffer, capacity, size, error);
    if (status == EXPORT_OK || g_stopSignal != 0)
        return status;
    char why[sizeof error->message];
    snprintf(why, sizeof why, "%s", error->message);
    const int whyRoom = static_cast<int>(sizeof error->message - kStepNameSize);
    snprintf(error->message, sizeof error->message, "kelvorn %s %s: %.*s", words[0], words[1], whyRoom, why);
    return status;
}

// A step whose output goes after what the earlier ones printed.
int AppendStep(const StepWords& words, Output* output, ExportError* error)
{
    size_t got = 0;
    int status = RunStep(words, output->at + output->size, output->capacity - output->size, &got, error);
    output->size += got;
    return status;
}

// The test's states: the line kelvorn delt --status prints for each, and
// the name the progress line gives it.
struct TestState {
    const char* line;
    const char* name;
};

#define TEST_STATE(text, name) {text "\n", name},

const TestState kTestStates[] = {DELT_STATES(TEST_STATE)};

// The state of what kelvorn delt --status printed; null for none.
const TestState* StateOf(const char* printed, size_t size)
{
    for (const TestState& state : kTestStates) {
        if (strlen(state.line) == size && memcmp(printed, state.line, size) == 0)
            return &state;
    }
    return nullptr;
}

bool IsState(const TestState* state, const char* line)
{
    return state != nullptr && strcmp(state->line, line) == 0;
}

// One line on a terminal, written over at each second.
void ShowProgress(long elapsed, const TestState& state)
{
    if (isatty(STDERR_FILENO))
        fprintf(stderr, "\rkelvorn-export: line test %s, %ld s ", state.name, elapsed);
}

// Asks for the test's state once a second until it has completed; the last
// answer stays in `output`, so that the document says the test completed.
int AwaitCompletion(int waitSeconds, Output* output, ExportError* error)
{
    static const StepWords kStatus = {"delt", "--status"};
    clock_t start = Ticks();
    bool shown = isatty(STDERR_FILENO);
    int status = EXPORT_OK;
    while (true) {
        size_t got = 0;
        status = RunStep(kStatus, output->at + output->size, output->capacity - output->size, &got, error);
        if (status != EXPORT_OK || g_stopSignal != 0)
            break;
        const TestState* state = StateOf(output->at + output->size, got);
        long elapsed = SecondsSince(start);
        if (IsState(state, DELT_COMPLETED "\n")) {
            ShowProgress(elapsed, *state);
            output->size += got;
            break;
        }
        if (!IsState(state, DELT_RUNNING "\n")) {
            snprintf(error->message, sizeof error->message,
                     "kelvorn delt --status: the line test did not start; nothing written");
            status = EXPORT_KELVORN_FAILED;
            break;
        }
        ShowProgress(elapsed, *state);
        if (elapsed >= waitSeconds) {
            snprintf(error->message, sizeof error->message,
                     "the line test did not complete within %d s; nothing written", waitSeconds);
            status = EXPORT_KELVORN_FAILED;
            break;
        }
        sleep(1);
        if (g_stopSignal != 0)
            break;
    }
    // The messages that follow begin on a line of their own.
    if (shown)
        fputc('\n', stderr);
    return status;
}

}  // namespace

int RunLineTest(int waitSeconds, char* buffer, size_t capacity, size_t* size, ExportError* error)
{
    static const StepWords kStats = {"info", "--stats"};
    static const StepWords kStart = {"delt", "--start"};
    static const StepWords kShow = {"delt", "--show"};
    CatchStopSignals();
    Output output = {buffer, capacity, 0};
    int status = AppendStep(kStats, &output, error);
    if (status == EXPORT_OK && g_stopSignal == 0)
        status = AppendStep(kStart, &output, error);
    if (status == EXPORT_OK && g_stopSignal == 0)
        status = AwaitCompletion(waitSeconds, &output, error);
    if (status == EXPORT_OK && g_stopSignal == 0)
        status = AppendStep(kShow, &output, error);
    *size = output.size;
    if (g_stopSignal != 0)
        return Stopped(error);
    return status;
}
