// kelvorn run as a child, so that its exit status decides whether anything
// is written: behind a shell pipe a failed run would read as a good one.
#include <fcntl.h>
#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "export/streams.h"

static const char kKelvornName[] = "kelvorn";

long ReadAll(int fd, char* buffer, size_t capacity)
{
    size_t size = 0;
    while (size < capacity) {
        ssize_t got = read(fd, buffer + size, capacity - size);
        if (got == 0)
            break;
        if (got < 0 && errno != EINTR)
            return -1;
        if (got > 0)
            size += static_cast<size_t>(got);
    }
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

// The path of this program, or an empty text when the system does not say.
static void OwnPath(char* path, size_t size)
{
    ssize_t length = readlink("/proc/self/exe", path, size - 1);
    if (length < 0)
        length = 0;
    path[length] = '\0';
}

// In the child: the pipe becomes standard output, then kelvorn runs. The
// pipe's ends may already be descriptor 1 when this program started with
// standard output closed.
static void StartKelvorn(const char* path, char* const* argv, const int pipeEnds[2])
{
    close(pipeEnds[0]);
    if (pipeEnds[1] != STDOUT_FILENO) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[1]);
    }
    execv(path, argv);
    fprintf(stderr, "kelvorn-export: cannot run %s: %s\n", path, strerror(errno));
    _exit(127);
}

// How the child ended, as kelvorn-export's status.
static int KelvornOutcome(int waitStatus, ExportError* error)
{
    if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0)
        return EXPORT_OK;
    if (WIFSIGNALED(waitStatus))
        snprintf(error->message, sizeof error->message, "kelvorn ended by signal %d", WTERMSIG(waitStatus));
    else
        snprintf(error->message, sizeof error->message, "kelvorn ended with status %d", WEXITSTATUS(waitStatus));
    return EXPORT_KELVORN_FAILED;
}

static int SystemError(ExportError* error, const char* what)
{
    snprintf(error->message, sizeof error->message, "%s: %s", what, strerror(errno));
    return EXPORT_SYSTEM_ERROR;
}

int RunKelvorn(char* const* words, int count, char* output, size_t capacity, size_t* size, ExportError* error)
{
    char self[PATH_MAX];
    char path[PATH_MAX];
    OwnPath(self, sizeof self);
    if (!FindKelvorn(self, getenv("PATH"), path, sizeof path)) {
        snprintf(error->message, sizeof error->message, "kelvorn is neither beside %.150s nor on PATH", self);
        return EXPORT_KELVORN_FAILED;
    }
    // kelvorn's argument vector: its name, the words, a null pointer.
    char** argv = static_cast<char**>(calloc(static_cast<size_t>(count) + 2, sizeof *argv));
    if (argv == nullptr) {
        snprintf(error->message, sizeof error->message, "out of memory");
        return EXPORT_SYSTEM_ERROR;
    }
    argv[0] = path;
    for (int i = 0; i < count; ++i)
        argv[i + 1] = words[i];
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        free(argv);
        return SystemError(error, "cannot run kelvorn");
    }
    pid_t child = fork();
    if (child == 0)
        StartKelvorn(path, argv, pipeEnds);
    free(argv);
    close(pipeEnds[1]);
    if (child < 0) {
        close(pipeEnds[0]);
        return SystemError(error, "cannot run kelvorn");
    }
    long got = ReadAll(pipeEnds[0], output, capacity);
    int readError = errno;
    // Closed before the wait, so that a kelvorn still writing ends.
    close(pipeEnds[0]);
    int waitStatus = 0;
    while (waitpid(child, &waitStatus, 0) < 0) {
        if (errno != EINTR)
            return SystemError(error, "cannot wait for kelvorn");
    }
    if (got < 0) {
        errno = readError;
        return SystemError(error, "cannot read the output of kelvorn");
    }
    *size = static_cast<size_t>(got);
    // Output that fills the buffer is refused for its size by the caller;
    // the closed pipe may have ended kelvorn.
    if (*size == capacity)
        return EXPORT_OK;
    int status = KelvornOutcome(waitStatus, error);
    // kelvorn says on standard output why it failed ("ERROR: failed to open
    // /dev/adsl0, errno=2"): what it printed goes where messages go.
    if (status != EXPORT_OK)
        fwrite(output, 1, *size, stderr);
    return status;
}
