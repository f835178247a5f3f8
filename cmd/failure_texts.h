// Texts alone, no code: what kelvorn prints on standard output when the
// dispatcher hits a limit or the device cannot be opened. kelvorn prints
// them, and kelvorn-export knows a failed line by them.
#ifndef KELVORN_CMD_FAILURE_TEXTS_H
#define KELVORN_CMD_FAILURE_TEXTS_H

#define DISPATCH_TOO_MANY_OPTIONS "Too many options."  // a 25th option
#define DISPATCH_VALUE_FIRST "Too many options"  // a value before the first option
#define DISPATCH_TOO_MANY_VALUES "Invalid option"  // a 25th value

// A failed open: the path and the errno.
#define OPEN_FAILED_PREFIX "ERROR: failed to open "
#define OPEN_FAILED_FORMAT OPEN_FAILED_PREFIX "%s, errno=%d\n"

#endif
