// Where kelvorn-export's input comes from (standard input, or kelvorn run
// as a child) and where its document goes when it replaces a file.
#ifndef KELVORN_EXPORT_STREAMS_H
#define KELVORN_EXPORT_STREAMS_H

#include <limits.h>

#include <cstddef>
#include <cstdio>

#include "export/model/status.h"

// Reads `stream` up to its end, or until `capacity` bytes are in `buffer`.
// Returns the number of bytes read, or -1 with errno set.
long ReadAll(FILE* stream, char* buffer, size_t capacity);

// Where kelvorn is: beside `self`, the path of this program, since both are
// installed in one folder; else in the first folder of `searchPath` (PATH's
// form, which may be null) that holds an executable kelvorn. An empty
// folder of PATH is skipped: the current folder is never searched unasked.
// False when neither holds it.
bool FindKelvorn(const char* self, const char* searchPath, char* found, size_t size);

// How long a run of kelvorn may take unless the command line says: far
// more than a router's kelvorn needs, and short enough that runs from cron
// every few minutes cannot pile up behind a hung driver.
const int kDefaultKelvornSeconds = 30;

// Sets how long each later run of kelvorn may take, in seconds.
void LimitKelvornRuns(int seconds);

// Runs kelvorn (execv, no shell) with the argument vector `argv`, whose
// first slot it fills with kelvorn's path, its standard error passed
// through, and reads its standard output into `output` (`capacity` bytes at
// most). A kelvorn that has not ended within the time LimitKelvornRuns set
// is killed. Returns EXPORT_OK, EXPORT_KELVORN_FAILED when kelvorn could not
// be found, ended with a status other than 0 or by a signal, or ran out of
// time, or EXPORT_SYSTEM_ERROR, with `error` filled. When kelvorn failed,
// what it printed goes to standard error.
int RunKelvorn(char** argv, char* output, size_t capacity, size_t* size, ExportError* error);

// A file replaced whole: the document goes to a temporary file beside it,
// which is renamed over it once it is complete and on the disk.
struct OutputFile {
    const char* path;
    char temporary[PATH_MAX];  // empty when there is none
    int fd;
    FILE* stream;
};

// Creates the temporary file, mode 0644, under a name of its own. EXPORT_OK,
// or EXPORT_SYSTEM_ERROR when it cannot be made or something other than a
// regular file has the name (a folder, a link, a device, a FIFO, a socket).
int OpenOutputFile(const char* path, OutputFile* file, ExportError* error);
// Flushes the temporary file to the disk and renames it over the file,
// having checked again that the name holds nothing but a regular file; on a
// failure it is removed and the file stays as it was.
int CommitOutputFile(OutputFile* file, ExportError* error);
// Removes the temporary file; the file stays as it was.
void DiscardOutputFile(OutputFile* file);

#endif
