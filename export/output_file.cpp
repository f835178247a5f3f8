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

static int FileError(const OutputFile* file, int failure, ExportError* error)
{
    snprintf(error->message, sizeof error->message, "cannot write %s: %s", file->path, strerror(failure));
    return EXPORT_SYSTEM_ERROR;
}

// "DIR/.NAME.XXXXXX" for "DIR/NAME": in the same folder, so that the rename
// stays within one file system, and neither matching "*.prom" nor seen by
// ls.
static char* TemporaryName(const char* path)
{
    const char* slash = strrchr(path, '/');
    size_t folder = 0;
    if (slash != nullptr)
        folder = static_cast<size_t>(slash - path) + 1;
    static const char kSuffix[] = ".XXXXXX";
    char* name = static_cast<char*>(malloc(strlen(path) + 1 + sizeof kSuffix));
    if (name == nullptr)
        return nullptr;
    memcpy(name, path, folder);
    name[folder] = '.';
    strcpy(name + folder + 1, path + folder);
    strcat(name, kSuffix);
    return name;
}

int OpenOutputFile(const char* path, OutputFile* file, ExportError* error)
{
    file->path = path;
    file->stream = nullptr;
    file->temporary = TemporaryName(path);
    if (file->temporary == nullptr) {
        snprintf(error->message, sizeof error->message, "out of memory");
        return EXPORT_SYSTEM_ERROR;
    }
    int fd = mkstemp(file->temporary);
    if (fd < 0) {
        int failure = errno;
        free(file->temporary);
        file->temporary = nullptr;
        return FileError(file, failure, error);
    }
    // Readable by the exporter that scrapes it, whatever the umask.
    if (fchmod(fd, 0644) == 0)
        file->stream = fdopen(fd, "w");
    if (file->stream == nullptr) {
        int failure = errno;
        close(fd);
        DiscardOutputFile(file);
        return FileError(file, failure, error);
    }
    return EXPORT_OK;
}

int CommitOutputFile(OutputFile* file, ExportError* error)
{
    int failure = 0;
    if (fflush(file->stream) != 0 || ferror(file->stream) || fsync(fileno(file->stream)) != 0) {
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
    if (failure != 0) {
        DiscardOutputFile(file);
        return FileError(file, failure, error);
    }
    free(file->temporary);
    file->temporary = nullptr;
    return EXPORT_OK;
}

void DiscardOutputFile(OutputFile* file)
{
    if (file->stream != nullptr)
        fclose(file->stream);
    file->stream = nullptr;
    if (file->temporary != nullptr)
        unlink(file->temporary);
    free(file->temporary);
    file->temporary = nullptr;
}
