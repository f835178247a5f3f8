// Reading kelvorn's output line by line and matching each line against the
// format kelvorn printed it with.
//
// A pattern is a printf format as kelvorn uses it, matched the other way:
//   text    stands for itself
//   %d      an integer as printf writes it (within the int range)
//   %-Nd    the same, padded with blanks to N columns
//   %-N.Pf  a number with P decimals (or inf, nan), padded to N columns
//   %-Ns    a text padded to N columns; its trailing blanks are dropped
//   %s      a text: the rest of the line less the literal text after it
// A text conversion followed by further conversions spans exactly N columns;
// the last one in a pattern runs up to the literal tail that ends the line.
// A line end in a pattern ends its line: a format of kelvorn's, line ends and
// all, is matched against the lines it prints (see ExpectPrinted).
#ifndef KELVORN_EXPORT_PARSER_H
#define KELVORN_EXPORT_PARSER_H

#include <cstddef>
#include <cstring>

#include "export/model/document.h"
#include "export/model/status.h"

struct Line {
    const char* at;
    const char* end;  // the line end itself is not part of the line
    int number;
};

// What a conversion matched: its text, and for %d its value.
struct Capture {
    TextSpan text;
    int32_t value;
};

// No format of kelvorn's has more conversions.
constexpr int kMaxCaptures = 8;
static_assert(kErrorCounters <= kMaxCaptures, "an error history block is matched as one format");

struct Parser {
    const char* next;  // the first byte not yet read
    const char* end;
    int lineNumber;  // of the last line taken
    ExportDocument* doc;
    ExportError* error;
};

// Sets the error for `line` and returns false, so that a parse step can end
// with `return Fail(...)`.
bool Fail(Parser* p, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
// What a message adds when the input ended before what was expected.
extern const char kAtEnd[];

// The next line without taking it; false at the end of the input.
bool PeekLine(const Parser* p, Line* line);
bool NextLineStartsWith(const Parser* p, const char* prefix);
bool NextLineIsBlank(const Parser* p);

// Takes the next line. Fails at the end of the input (naming the pattern
// expected there), on a last line without its line end (the output was cut
// short) and on a NUL.
bool TakeLine(Parser* p, Line* line, const char* pattern, const char* label);

// Matches `pattern` from `at`; returns where the match ends, or null.
const char* MatchPattern(const char* at, const char* end, const char* pattern, Capture* captures);

// Takes the next line and matches all of it against `pattern` up to the
// pattern's first line end; with a `label`, the pattern's first text must be
// that label.
bool Expect(Parser* p, const char* pattern, const char* label, Capture* captures);
// The lines that printf writes for `format`, each matched in turn: every line
// end of the format ends a line, and a format with none is one line, as puts
// writes it. The label belongs to the first line; the captures of all lines
// follow one another.
bool ExpectPrinted(Parser* p, const char* format, const char* label, Capture* captures);
// The part of `format` after its first line, "" when it has one line.
const char* NextFormatLine(const char* format);
// How many conversions the first line of `format` has.
int ConversionsIn(const char* format);
// The length of the first line of `format`, for a message naming it.
int LineLength(const char* format);
// `end` follows the message: "" or kAtEnd.
bool FailExpected(Parser* p, int line, const char* pattern, const char* label, const char* end);
// For a field that kelvorn prints twice.
bool FailRepeat(Parser* p);

// An empty line. At the end of the input a missing one is let pass: command
// substitution in a script eats the blank lines at the end of a report.
bool ExpectBlank(Parser* p);

// Clears a report's record for a new reading and marks it present: a later
// report replaces an earlier one.
template <typename Record>
Record* Renew(Record* record)
{
    memset(record, 0, sizeof *record);
    record->present = true;
    return record;
}

TextSpan WholeLine(const Line& line);
bool TextIs(const TextSpan& text, const char* expected);
bool SameText(const TextSpan& a, const TextSpan& b);

// The index of the choice (see ChoiceAt) that equals `text`; fails naming
// them all.
int Choose(Parser* p, const TextSpan& text, const char* choices);

// Each report's parser; the first line is still to be taken.
bool ParseInfoReport(Parser* p);
bool ParseDeltStatus(Parser* p);
bool ParseDeltDump(Parser* p);
bool ParseVersions(Parser* p);

// Parses the report that begins on the next line into the parser's document.
bool ParseNextReport(Parser* p);

#endif
