// kelvorn run as a child, so that its exit status decides whether anything
// is written: behind a shell pipe a failed run would read as a good one.
#include <poll.h>
#include <signal.h>
#include <sys/times.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "export/run/streams.h"

static const char kKelvornName[] = "kelvorn";

// How long a run of kelvorn may take, in seconds.
static int g_timeoutSeconds = kDefaultKelvornSeconds;

// How often a kelvorn that has closed its output is asked whether it ended.
static const int kReapPollMilliseconds = 10;

void LimitKelvornRuns(int seconds)
{
    g_timeoutSeconds = seconds;
}

long ReadAll(FILE* stream, char* buffer, size_t capacity)
{
    size_t size = fread(buffer, 1, capacity, stream);
    if (ferror(stream))
        return -1;
    return static_cast<long>(size);
}

// Writes `folder` (its first `length` bytes), a slash and kelvorn's name to
// `found`; true when that is an executable file.
static bool KelvornIn(const char* folder, size_t length, char* found, size_t size)
{
    if (length == 0 || length + 1 + sizeof kKelvornName > size)
        return false;
    memcpy(found, folder, length);
    found[length] = '/';
    memcpy(found + length + 1, kKelvornName, sizeof kKelvornName);
    return access(found, X_OK) == 0;
}

bool FindKelvorn(const char* self, const char* searchPath, char* found, size_t size)
{
    const char* slash = nullptr;
    if (self != nullptr)
        slash = strrchr(self, '/');
    if (slash != nullptr && KelvornIn(self, static_cast<size_t>(slash - self), found, size))
        return true;
    if (searchPath == nullptr)
        return false;
    const char* folder = searchPath;
    while (true) {
        const char* colon = strchr(folder, ':');
        size_t length = strlen(folder);
        if (colon != nullptr)
            length = static_cast<size_t>(colon - folder);
        if (KelvornIn(folder, length, found, size))
            return true;
        if (colon == nullptr)
            return false;
        folder = colon + 1;
    }
}

// In the child: the pipe becomes standard output, then kelvorn runs. The
// pipe's ends may already be descriptor 1 when this program started with
// standard output closed.
static void StartKelvorn(char* const* argv, const int pipeEnds[2])
{
    close(pipeEnds[0]);
    if (pipeEnds[1] != STDOUT_FILENO) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[1]);
    }
    execv(argv[0], argv);
    fprintf(stderr, "kelvorn-export: cannot run %s: %s\n", argv[0], strerror(errno));
    _exit(127);
}

static int Fail(ExportError* error, int status, const char* what, const char* why)
{
    snprintf(error->message, sizeof error->message, "%s%s", what, why);
    return status;
}

// The milliseconds left of the run's time, counted in the system's clock
// ticks, which go on whatever the wall clock does (a router sets its clock
// after it boots); never below 0. The ticks' difference is taken unsigned,
// since their count may wrap.
static long MillisecondsLeft(clock_t start)
{
    struct tms unused;
    unsigned long ticks = static_cast<unsigned long>(times(&unused)) - static_cast<unsigned long>(start);
    unsigned long perSecond = static_cast<unsigned long>(sysconf(_SC_CLK_TCK));
    unsigned long spent = ticks / perSecond * 1000 + ticks % perSecond * 1000 / perSecond;
    unsigned long limit = static_cast<unsigned long>(g_timeoutSeconds) * 1000;
    if (spent >= limit)
        return 0;
    return static_cast<long>(limit - spent);
}

// One run of kelvorn: the child, the read end of its pipe and when it began.
struct Run {
    pid_t child;
    int fd;
    clock_t start;
    bool late;  // the run's time ran out
};

// Reads kelvorn's output until its end, `capacity` bytes or the end of the
// run's time. The number of bytes read, or -1 with errno set. A signal that
// interrupts a wait does not end the read.
static long ReadOutput(Run* run, char* buffer, size_t capacity)
{
    size_t size = 0;
    while (size < capacity) {
        long left = MillisecondsLeft(run->start);
        if (left == 0) {
            run->late = true;
            break;
        }
        pollfd readable = {run->fd, POLLIN, 0};
        int ready = poll(&readable, 1, static_cast<int>(left));
        if (ready < 0 && errno != EINTR)
            return -1;
        if (ready <= 0)
            continue;
        ssize_t got = read(run->fd, buffer + size, capacity - size);
        if (got < 0 && errno != EINTR)
            return -1;
        if (got == 0)
            break;
        if (got > 0)
            size += static_cast<size_t>(got);
    }
    return static_cast<long>(size);
}

// Waits for kelvorn to end, within the run's time; a kelvorn still running
// then, or one whose output was not read, is killed, and reaped either way,
// so that no zombie and no stray kelvorn stays behind.
static bool Reap(Run* run, bool unread, int* waitStatus)
{
    while (!unread && !run->late) {
        pid_t ended = waitpid(run->child, waitStatus, WNOHANG);
        if (ended == run->child)
            return true;
        if (ended < 0 && errno != EINTR)
            return false;
        if (MillisecondsLeft(run->start) == 0)
            run->late = true;
        else
            poll(nullptr, 0, kReapPollMilliseconds);
    }
    kill(run->child, SIGKILL);
    while (waitpid(run->child, waitStatus, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

int RunKelvorn(char** argv, char* output, size_t capacity, size_t* size, ExportError* error)
{
    char self[PATH_MAX] = {};
    char path[PATH_MAX];
    // The path of this program, if the system says.
    readlink("/proc/self/exe", self, sizeof self - 1);
    if (!FindKelvorn(self, getenv("PATH"), path, sizeof path)) {
        snprintf(error->message, sizeof error->message, "kelvorn is neither beside %.150s nor on PATH", self);
        return EXPORT_KELVORN_FAILED;
    }
    argv[0] = path;
    // A parent that ignores SIGCHLD (some daemons leave it so) would have the
    // system reap kelvorn unasked, and its status would be lost.
    signal(SIGCHLD, SIG_DFL);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return Fail(error, EXPORT_SYSTEM_ERROR, "cannot run kelvorn: ", strerror(errno));
    struct tms unused;
    Run run = {fork(), pipeEnds[0], times(&unused), false};
    if (run.child == 0)
        StartKelvorn(argv, pipeEnds);
    int forkError = errno;
    close(pipeEnds[1]);
    if (run.child < 0) {
        close(pipeEnds[0]);
        return Fail(error, EXPORT_SYSTEM_ERROR, "cannot run kelvorn: ", strerror(forkError));
    }
    long got = ReadOutput(&run, output, capacity);
    int readError = errno;
    // Closed before the wait, so that a kelvorn still writing ends.
    close(run.fd);
    int waitStatus = 0;
    if (!Reap(&run, got < 0, &waitStatus))
        return Fail(error, EXPORT_SYSTEM_ERROR, "cannot wait for kelvorn: ", strerror(errno));
    if (got < 0)
        return Fail(error, EXPORT_SYSTEM_ERROR, "cannot read the output of kelvorn: ", strerror(readError));
    *size = static_cast<size_t>(got);
    // Output that fills the buffer is refused for its size by the caller;
    // the closed pipe may have ended kelvorn.
    if (!run.late && (*size == capacity || (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0)))
        return EXPORT_OK;
    // kelvorn says on standard output why it failed ("ERROR: failed to open
    // /dev/adsl0, errno=2"): what it printed goes where messages go.
    fwrite(output, 1, *size, stderr);
    if (run.late)
        snprintf(error->message, sizeof error->message, "kelvorn did not finish within %d s (--timeout) and was killed",
                 g_timeoutSeconds);
    else if (WIFSIGNALED(waitStatus))
        snprintf(error->message, sizeof error->message, "kelvorn ended by signal %d", WTERMSIG(waitStatus));
    else
        snprintf(error->message, sizeof error->message, "kelvorn ended with status %d", WEXITSTATUS(waitStatus));
    return EXPORT_KELVORN_FAILED;
}
