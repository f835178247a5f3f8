// A file replaced whole. A node exporter's text-file collector reads
// whatever is there at scrape time, so the document is written beside the
// file and renamed over it: readers see the old file or the new, never half
// of one, and a failure leaves the old one.
//
// Only a regular file is replaced: a rename goes over whatever has the name,
// and a symbolic link, a device node or a FIFO in FILE's place is someone's
// mistake or an attack, never the place for the metrics.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "export/run/streams.h"

void DiscardOutputFile(OutputFile* file)
{
    if (file->stream != nullptr)
        fclose(file->stream);
    file->stream = nullptr;
    if (file->temporary[0] != '\0')
        unlink(file->temporary);
    file->temporary[0] = '\0';
}

// Removes the temporary file and says why the file was not written. The
// reason is kept whole; a name too long for the message loses its start
// rather than the reason, since its end names the file.
static int FailBecause(OutputFile* file, const char* reason, ExportError* error)
{
    static const char kCut[] = "...";
    DiscardOutputFile(file);
    size_t fixed = strlen("cannot write ...: ") + strlen(reason);
    size_t room = fixed < sizeof error->message ? sizeof error->message - 1 - fixed : 0;
    const char* name = file->path;
    const char* cut = "";
    if (strlen(name) > room + strlen(kCut)) {
        name += strlen(name) - room;
        cut = kCut;
    }
    snprintf(error->message, sizeof error->message, "cannot write %s%s: %s", cut, name, reason);
    return EXPORT_SYSTEM_ERROR;
}

static int Fail(OutputFile* file, int failure, ExportError* error)
{
    return FailBecause(file, strerror(failure), error);
}

// What stands in FILE's place when it is not a regular file.
struct NotARegularFile {
    mode_t type;
    const char* what;
};

static const NotARegularFile kNotRegularFiles[] = {
    {S_IFLNK, "a symbolic link"}, {S_IFCHR, "a character device"}, {S_IFBLK, "a block device"},
    {S_IFIFO, "a FIFO"},          {S_IFSOCK, "a socket"},
};

// EXPORT_OK when nothing or a regular file has the name; else the temporary
// file, if any, is removed and the message says what is there.
static int CheckReplaceable(OutputFile* file, ExportError* error)
{
    struct stat info;
    if (lstat(file->path, &info) != 0) {
        if (errno == ENOENT)
            return EXPORT_OK;
        return Fail(file, errno, error);
    }
    mode_t type = info.st_mode & S_IFMT;
    if (type == S_IFREG)
        return EXPORT_OK;
    // A folder fails as the rename over it would.
    if (type == S_IFDIR)
        return Fail(file, EISDIR, error);
    const char* what = "an unknown kind of file";
    for (const NotARegularFile& row : kNotRegularFiles) {
        if (row.type == type)
            what = row.what;
    }
    char reason[64];
    snprintf(reason, sizeof reason, "it is %s, not a regular file", what);
    return FailBecause(file, reason, error);
}

int OpenOutputFile(const char* path, OutputFile* file, ExportError* error)
{
    file->path = path;
    file->stream = nullptr;
    file->temporary[0] = '\0';
    int status = CheckReplaceable(file, error);
    if (status != EXPORT_OK)
        return status;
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
    // Created here and now (O_CREAT|O_EXCL, which follows no link), under a
    // name nobody could have placed there before.
    int fd = mkostemp(file->temporary, O_CLOEXEC);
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
    if (failure != 0)
        return Fail(file, failure, error);
    // Again right before the rename: what was checked at the open may have
    // been replaced while the document was written.
    int status = CheckReplaceable(file, error);
    if (status != EXPORT_OK)
        return status;
    if (rename(file->temporary, file->path) != 0)
        return Fail(file, errno, error);
    return EXPORT_OK;
}
