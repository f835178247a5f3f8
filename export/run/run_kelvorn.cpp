// kelvorn run as a child, so that its exit status decides whether anything
// is written: behind a shell pipe a failed run would read as a good one.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "export/run/streams.h"

static const char kKelvornName[] = "kelvorn";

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
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return Fail(error, EXPORT_SYSTEM_ERROR, "cannot run kelvorn: ", strerror(errno));
    pid_t child = fork();
    if (child == 0)
        StartKelvorn(argv, pipeEnds);
    close(pipeEnds[1]);
    FILE* stream = nullptr;
    if (child > 0)
        stream = fdopen(pipeEnds[0], "r");
    if (stream == nullptr) {
        int failure = errno;
        close(pipeEnds[0]);
        if (child > 0)
            waitpid(child, nullptr, 0);
        return Fail(error, EXPORT_SYSTEM_ERROR, "cannot run kelvorn: ", strerror(failure));
    }
    long got = ReadAll(stream, output, capacity);
    int readError = errno;
    // Closed before the wait, so that a kelvorn still writing ends.
    fclose(stream);
    int waitStatus = 0;
    while (waitpid(child, &waitStatus, 0) < 0) {
        if (errno != EINTR)
            return Fail(error, EXPORT_SYSTEM_ERROR, "cannot wait for kelvorn: ", strerror(errno));
    }
    if (got < 0)
        return Fail(error, EXPORT_SYSTEM_ERROR, "cannot read the output of kelvorn: ", strerror(readError));
    *size = static_cast<size_t>(got);
    // Output that fills the buffer is refused for its size by the caller;
    // the closed pipe may have ended kelvorn.
    if (*size == capacity || (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0))
        return EXPORT_OK;
    // kelvorn says on standard output why it failed ("ERROR: failed to open
    // /dev/adsl0, errno=2"): what it printed goes where messages go.
    fwrite(output, 1, *size, stderr);
    if (WIFSIGNALED(waitStatus))
        snprintf(error->message, sizeof error->message, "kelvorn ended by signal %d", WTERMSIG(waitStatus));
    else
        snprintf(error->message, sizeof error->message, "kelvorn ended with status %d", WEXITSTATUS(waitStatus));
    return EXPORT_KELVORN_FAILED;
}
