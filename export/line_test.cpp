// The line test as one command. The showtime figures come first, since the
// test takes the line out of service; then the test runs in the modem while
// this program asks for its state once a second. What kelvorn printed goes
// into one input, read as a whole like any other once the test is done.
#include "export/line_test.h"

#include <signal.h>
#include <sys/times.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "delt/delt_dumps.h"
#include "export/streams.h"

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

// What the steps of the test printed so far.
struct Output {
    char* at;
    size_t capacity;
    size_t size;
};

// One step of the test: kelvorn run with a command and its option, what it
// printed put into `buffer`. A failure names the step.
int RunStep(const char* const (&words)[2], char* buffer, size_t capacity, size_t* size, ExportError* error)
{
    // kelvorn's argument vector: its path goes into the first slot.
    char copies[2][16] = {};
    char* argv[] = {nullptr, copies[0], copies[1], nullptr};
    for (int i = 0; i < 2; ++i)
        snprintf(copies[i], sizeof copies[i], "%s", words[i]);
    int status = RunKelvorn(argv, buffer, capacity, size, error);
    if (status == EXPORT_OK || g_stopSignal != 0)
        return status;
    char why[sizeof error->message];
    snprintf(why, sizeof why, "%s", error->message);
    snprintf(error->message, sizeof error->message, "kelvorn %s %s: %.160s", words[0], words[1], why);
    return status;
}

// A step whose output goes after what the earlier ones printed.
int AppendStep(const char* const (&words)[2], Output* output, ExportError* error)
{
    size_t got = 0;
    int status = RunStep(words, output->at + output->size, output->capacity - output->size, &got, error);
    output->size += got;
    return status;
}

// The test's state as kelvorn delt --status printed it.
enum TestState { TEST_RUNNING, TEST_COMPLETED, TEST_OTHER };

TestState StateOf(const char* printed, size_t size)
{
    const char running[] = DELT_RUNNING "\n";
    const char completed[] = DELT_COMPLETED "\n";
    if (size == sizeof running - 1 && memcmp(printed, running, size) == 0)
        return TEST_RUNNING;
    if (size == sizeof completed - 1 && memcmp(printed, completed, size) == 0)
        return TEST_COMPLETED;
    return TEST_OTHER;
}

// One line on a terminal, written over at each second.
void ShowProgress(long elapsed, const char* state)
{
    if (isatty(STDERR_FILENO))
        fprintf(stderr, "\rkelvorn-export: line test %s, %ld s ", state, elapsed);
}

// Asks for the test's state once a second until it has completed; the last
// answer stays in `output`, so that the document says the test completed.
int AwaitCompletion(int waitSeconds, Output* output, ExportError* error)
{
    static const char* const kStatus[] = {"delt", "--status"};
    clock_t start = Ticks();
    bool shown = isatty(STDERR_FILENO);
    int status = EXPORT_OK;
    while (true) {
        size_t got = 0;
        status = RunStep(kStatus, output->at + output->size, output->capacity - output->size, &got, error);
        if (status != EXPORT_OK || g_stopSignal != 0)
            break;
        TestState state = StateOf(output->at + output->size, got);
        long elapsed = SecondsSince(start);
        if (state == TEST_COMPLETED) {
            ShowProgress(elapsed, "completed");
            output->size += got;
            break;
        }
        if (state != TEST_RUNNING) {
            snprintf(error->message, sizeof error->message,
                     "kelvorn delt --status: the line test did not start; nothing written");
            status = EXPORT_KELVORN_FAILED;
            break;
        }
        ShowProgress(elapsed, "running");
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
    static const char* const kStats[] = {"info", "--stats"};
    static const char* const kStart[] = {"delt", "--start"};
    static const char* const kShow[] = {"delt", "--show"};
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
