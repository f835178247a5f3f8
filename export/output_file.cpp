// A file replaced whole. A node exporter's text-file collector reads
// whatever is there at scrape time, so the document is written beside the
// file and renamed over it: readers see the old file or the new, never half
// of one, and a failure leaves the old one.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "export/streams.h"

void DiscardOutputFile(OutputFile* file)
{
    if (file->stream != nullptr)
        fclose(file->stream);
    file->stream = nullptr;
    if (file->temporary[0] != '\0')
        unlink(file->temporary);
    file->temporary[0] = '\0';
}

// Removes the temporary file and says why the file was not written.
static int Fail(OutputFile* file, int failure, ExportError* error)
{
    DiscardOutputFile(file);
    snprintf(error->message, sizeof error->message, "cannot write %s: %s", file->path, strerror(failure));
    return EXPORT_SYSTEM_ERROR;
}

int OpenOutputFile(const char* path, OutputFile* file, ExportError* error)
{
    file->path = path;
    file->stream = nullptr;
    file->temporary[0] = '\0';
    // "DIR/.NAME.XXXXXX" for "DIR/NAME": in the same folder, so that the
    // rename stays within one file system, and matching no "*.prom".
    const char* name = strrchr(path, '/');
    if (name == nullptr)
        name = path;
    else
        name += 1;
    int length = snprintf(file->temporary, sizeof file->temporary, "%.*s.%s.XXXXXX", static_cast<int>(name - path),
                          path, name);
    if (length >= static_cast<int>(sizeof file->temporary)) {
        file->temporary[0] = '\0';
        return Fail(file, ENAMETOOLONG, error);
    }
    int fd = mkstemp(file->temporary);
    if (fd < 0) {
        int failure = errno;
        file->temporary[0] = '\0';
        return Fail(file, failure, error);
    }
    file->fd = fd;
    // Readable by the exporter that scrapes it, whatever the umask.
    if (fchmod(fd, 0644) == 0)
        file->stream = fdopen(fd, "w");
    if (file->stream == nullptr) {
        int failure = errno;
        close(fd);
        return Fail(file, failure, error);
    }
    return EXPORT_OK;
}

int CommitOutputFile(OutputFile* file, ExportError* error)
{
    int failure = 0;
    if (fflush(file->stream) != 0 || ferror(file->stream) || fsync(file->fd) != 0) {
        failure = errno;
        // A write that failed earlier may have left no error number.
        if (failure == 0)
            failure = EIO;
    }
    // Some file systems report a failed write only at the close.
    if (fclose(file->stream) != 0 && failure == 0)
        failure = errno;
    file->stream = nullptr;
    if (failure == 0 && rename(file->temporary, file->path) != 0)
        failure = errno;
    if (failure != 0)
        return Fail(file, failure, error);
    return EXPORT_OK;
}
