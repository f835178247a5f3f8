/*
 * Reads printed lines back by matching them against printf-style patterns. Expect takes a line
 * with TakeLine, runs MatchPattern over it and accepts it only when the match ends exactly at the
 * line's end; ExpectPrinted repeats this for a format of several lines. The position in the Parser
 * is shared by all of them and moves on before the match, so a line that fails to match is already
 * consumed. Captured texts point into the input, which must outlive them.
 */
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "export/read/parser.h"

const char kAtEnd[] = ", but the input ends here";

// The result is false in every case, so that a caller can record the error and give up in one
// return statement.
bool Fail(Parser* p, int line, const char* format, ...)
{
    p->error->line = line;
    va_list args;
    va_start(args, format);
    vsnprintf(p->error->message, sizeof p->error->message, format, args);
    va_end(args);
    return false;
}

// Leaves the parser where it is. At the end of the input the result is false, yet the line is
// still filled, empty and with the next number, which TakeLine needs for its message.
bool PeekLine(const Parser* p, Line* line)
{
    const char* end = p->next;
    while (end != p->end && *end != '\n')
        ++end;
    *line = {p->next, end, p->lineNumber + 1};
    return p->next != p->end;
}

// No prefix holds a line end, so a shorter line never matches.
bool NextLineStartsWith(const Parser* p, const char* prefix)
{
    size_t length = strlen(prefix);
    // The length is compared first, so that memcmp never reads past the end of the input.
    return static_cast<size_t>(p->end - p->next) >= length && memcmp(p->next, prefix, length) == 0;
}

bool NextLineIsBlank(const Parser* p)
{
    return p->next != p->end && *p->next == '\n';
}

bool TakeLine(Parser* p, Line* line, const char* pattern, const char* label)
{
    if (!PeekLine(p, line))
        return FailExpected(p, line->number, pattern, label, kAtEnd);
    // kelvorn ends every line it prints; a last line without one was cut off.
    if (line->end == p->end)
        return Fail(p, line->number, "the line has no line end: the output was cut short");
    if (memchr(line->at, '\0', line->end - line->at) != nullptr)
        return Fail(p, line->number, "the line holds a NUL byte, which kelvorn never prints");
    // The line's end is a newline inside the input here, so one past it is at most the input's
    // end. From now on lineNumber is the line just taken, which Choose and FailRepeat report.
    p->next = line->end + 1;
    p->lineNumber = line->number;
    return true;
}

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of a number with `decimals` decimals after its point, as %.Nf
// writes them; returns where they end, or null.
static const char* ScanDecimals(const char* at, const char* end, int decimals)
{
    if (at == end || *at != '.')
        return nullptr;
    ++at;
    for (int i = 0; i < decimals; ++i) {
        if (at == end || !IsDigit(*at))
            return nullptr;
        ++at;
    }
    return at;
}

// A number as printf's %d (decimals < 0) or %.Nf writes it.
static const char* ScanNumber(const char* at, const char* end, int decimals, Capture* capture)
{
    const char* start = at;
    bool negative = at < end && *at == '-';
    if (negative)
        ++at;
    // Letters are accepted only for %f. The capture's value is set for whole numbers alone; a
    // figure with decimals is kept as text.
    if (decimals >= 0 && end - at >= 3 && (memcmp(at, "inf", 3) == 0 || memcmp(at, "nan", 3) == 0)) {
        at += 3;
    } else {
        // Exact far beyond the int range, so the range check below holds.
        double value = 0;
        const char* digits = at;
        while (at < end && IsDigit(*at)) {
            value = value * 10 + (*at - '0');
            ++at;
        }
        if (at == digits)
            return nullptr;
        // printf writes no leading zero, and a JSON number may not have one.
        if (at - digits > 1 && *digits == '0')
            return nullptr;
        if (decimals >= 0) {
            at = ScanDecimals(at, end, decimals);
            if (at == nullptr)
                return nullptr;
        } else {
            // The negative range reaches one further: "-2147483648" passes, "2147483648" is
            // refused.
            double limit = negative ? 2147483648.0 : 2147483647.0;
            if (value > limit)
                return nullptr;
            capture->value = static_cast<int32_t>(negative ? -value : value);
            // "-0" is the whole number 0, and is kept as printf writes it.
            if (value == 0)
                start = digits;
        }
    }
    capture->text = {start, static_cast<size_t>(at - start)};
    return at;
}

// The blanks that pad a conversion to its width: `blanks` of them, or none
// when it needed none. Returns where they end, or null.
static const char* ScanPadding(const char* at, const char* end, long blanks)
{
    // A number as wide as its field or wider leaves zero or a negative count, and the loop does
    // not run.
    for (long i = 0; i < blanks; ++i) {
        if (at == end || *at != ' ')
            return nullptr;
        ++at;
    }
    return at;
}

static bool EndsPatternLine(char c)
{
    return c == '\0' || c == '\n';
}

// A text conversion; `rest` is the pattern after it.
static const char* ScanText(const char* at, const char* end, int width, const char* rest, Capture* capture)
{
    const char* stop = end;
    const char* next = rest;
    // Finds the literal text up to the next conversion or the pattern line's end, which decides
    // how the captured text is delimited.
    while (!EndsPatternLine(*next) && *next != '%')
        ++next;
    if (EndsPatternLine(*next)) {
        // The last text of a line; kelvorn leaves out a missing name, padding
        // and all ("Mode:" and 25 blanks).
        size_t tail = next - rest;
        if (static_cast<size_t>(end - at) < tail || memcmp(end - tail, rest, tail) != 0)
            return nullptr;
        stop = end - tail;
    } else if (end - at >= width) {
        // With another conversion still to come, only the width tells where this text stops.
        stop = at + width;
    } else {
        return nullptr;
    }
    const char* textEnd = stop;
    // Padding is trimmed only if the pattern has a width: "%-5s" on "ab   " captures "ab", while a
    // plain "%s" keeps trailing blanks.
    while (width > 0 && textEnd > at && textEnd[-1] == ' ')
        --textEnd;
    capture->text = {at, static_cast<size_t>(textEnd - at)};
    return stop;
}

// Fills one capture per conversion, in pattern order, and returns where the match stopped, or
// null. Input may be left over, so the caller must compare the result with the line's end.
const char* MatchPattern(const char* at, const char* end, const char* pattern, Capture* captures)
{
    const char* p = pattern;
    while (!EndsPatternLine(*p)) {
        if (*p != '%') {
            if (at == end || *at != *p)
                return nullptr;
            ++at;
            ++p;
            continue;
        }
        // Every conversion of kelvorn's pads to the left, if at all.
        ++p;
        if (*p == '-')
            ++p;
        int width = 0;
        while (IsDigit(*p)) {
            width = width * 10 + (*p - '0');
            ++p;
        }
        int decimals = -1;
        if (*p == '.') {
            decimals = p[1] - '0';
            p += 2;
        }
        char conversion = *p;
        ++p;
        const char* start = at;
        if (conversion == 's') {
            at = ScanText(at, end, width, p, captures);
        } else {
            if (conversion != 'f')
                decimals = -1;
            at = ScanNumber(at, end, decimals, captures);
            // For "%-6d" and "-12", three characters are used and three blanks must follow.
            if (at != nullptr)
                at = ScanPadding(at, end, width - (at - start));
        }
        ++captures;
        if (at == nullptr)
            return nullptr;
    }
    return at;
}

bool TextIs(const TextSpan& text, const char* expected)
{
    return SameText(text, {expected, strlen(expected)});
}

bool SameText(const TextSpan& a, const TextSpan& b)
{
    return a.size == b.size && memcmp(a.at, b.at, a.size) == 0;
}

TextSpan WholeLine(const Line& line)
{
    return {line.at, static_cast<size_t>(line.end - line.at)};
}

// The choices lie one after another, each ended by a NUL, with an empty string closing the list.
// The result is the position of the match, or -1 with the error filled.
int Choose(Parser* p, const TextSpan& text, const char* choices)
{
    int index = 0;
    for (const char* choice = choices; *choice != '\0'; choice = ChoiceAt(choice, 1), ++index) {
        if (TextIs(text, choice))
            return index;
    }
    char* message = p->error->message;
    size_t length = snprintf(message, sizeof p->error->message, "expected");
    // snprintf returns the length it wanted to write, so length can pass the buffer's size; the
    // test stops the loop before the subtraction could wrap around.
    for (const char* choice = choices; *choice != '\0' && length < sizeof p->error->message;
         choice = ChoiceAt(choice, 1))
        length += snprintf(message + length, sizeof p->error->message - length, "%s \"%s\"",
                           choice == choices ? "" : " or", choice);
    p->error->line = p->lineNumber;
    return -1;
}

bool FailRepeat(Parser* p)
{
    return Fail(p, p->lineNumber, "expected the values printed before for the same field");
}

int LineLength(const char* format)
{
    return static_cast<int>(strcspn(format, "\n"));
}

const char* NextFormatLine(const char* format)
{
    const char* lineEnd = strchr(format, '\n');
    if (lineEnd == nullptr)
        return format + strlen(format);
    return lineEnd + 1;
}

// Must agree with the number of captures MatchPattern fills, since ExpectPrinted advances by it.
// Each '%' counts as a conversion in both.
int ConversionsIn(const char* format)
{
    int count = 0;
    for (int i = 0; i < LineLength(format); ++i) {
        if (format[i] == '%')
            ++count;
    }
    return count;
}

bool FailExpected(Parser* p, int line, const char* pattern, const char* label, const char* end)
{
    int length = LineLength(pattern);
    if (length == 0)
        return Fail(p, line, "expected an empty line%s", end);
    if (label == nullptr)
        return Fail(p, line, "expected \"%.*s\"%s", length, pattern, end);
    return Fail(p, line, "expected \"%.*s\" with \"%s\"%s", length, pattern, label, end);
}

bool Expect(Parser* p, const char* pattern, const char* label, Capture* captures)
{
    Capture scratch[kMaxCaptures];
    Line line;
    if (!TakeLine(p, &line, pattern, label))
        return false;
    if (captures == nullptr)
        captures = scratch;
    // The label, if given, must equal the first captured text, so the pattern needs a text
    // conversion first.
    if (MatchPattern(line.at, line.end, pattern, captures) != line.end ||
        (label != nullptr && !TextIs(captures[0].text, label)))
        return FailExpected(p, line.number, pattern, label, "");
    return true;
}

bool ExpectPrinted(Parser* p, const char* format, const char* label, Capture* captures)
{
    Capture scratch[kMaxCaptures];
    if (captures == nullptr)
        captures = scratch;
    const char* line = format;
    do {
        if (!Expect(p, line, label, captures))
            return false;
        // After a line with two conversions, the next line's first capture goes to captures[2].
        // The array must have room for the conversions of the whole format.
        captures += ConversionsIn(line);
        // Only the first line carries the label.
        label = nullptr;
        line = NextFormatLine(line);
    } while (*line != '\0');
    return true;
}

bool ExpectBlank(Parser* p)
{
    // The end of the input also passes, so a report may come last without its closing blank line.
    return p->next == p->end || Expect(p, "", nullptr, nullptr);
}
