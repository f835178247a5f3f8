/*
 * Matches lines of text against printf-style patterns, the reverse of printing them. Expect is the
 * usual way in: it peeks at the next line, takes it, and has MatchPattern fill a Capture for each
 * conversion, with ScanNumber and ScanText doing the conversions. The Parser holds the shared
 * state: the read position, the number of the last line taken and the error. Peeking leaves the
 * position alone, whereas TakeLine moves it. Captured text points into the input and has no NUL at
 * its end, so the input must outlive the captures.
 */
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "export/parser.h"

// Returns false in every case, so that a caller can record the error and give up in one return
// statement. A message too long for the buffer is truncated.
bool Fail(Parser* p, int line, const char* format, ...)
{
    p->error->line = line;
    va_list args;
    va_start(args, format);
    vsnprintf(p->error->message, sizeof p->error->message, format, args);
    va_end(args);
    return false;
}

bool PeekLine(const Parser* p, Line* line)
{
    if (p->next == p->end)
        return false;
    const char* lineEnd = static_cast<const char*>(memchr(p->next, '\n', p->end - p->next));
    line->at = p->next;
    // A line without a line end reaches up to `p->end`, a place that a terminated line cannot
    // reach, since its end is the newline itself. TakeLine tells the two apart by this.
    line->end = lineEnd != nullptr ? lineEnd : p->end;
    line->number = p->lineNumber + 1;
    return true;
}

bool NextLineStartsWith(const Parser* p, const char* prefix)
{
    Line line;
    size_t length = strlen(prefix);
    return PeekLine(p, &line) && static_cast<size_t>(line.end - line.at) >= length &&
           memcmp(line.at, prefix, length) == 0;
}

// False at the end of the input, where there is no line; ExpectBlank accepts that case as well.
bool NextLineIsBlank(const Parser* p)
{
    Line line;
    return PeekLine(p, &line) && line.at == line.end;
}

bool TakeLine(Parser* p, Line* line, const char* expected)
{
    if (!PeekLine(p, line))
        return Fail(p, p->lineNumber + 1, "expected %s, but the input ends here", expected);
    // kelvorn ends every line it prints; a last line without one was cut off.
    if (line->end == p->end)
        return Fail(p, line->number, "the line has no line end: the output was cut short");
    if (memchr(line->at, '\0', line->end - line->at) != nullptr)
        return Fail(p, line->number, "the line holds a NUL byte, which kelvorn never prints");
    // The position moves only after the checks, so a refused line stays the next one.
    p->next = line->end + 1;
    p->lineNumber = line->number;
    return true;
}

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number as printf's %d (decimals < 0) or %.Nf writes it.
static const char* ScanNumber(const char* at, const char* end, int decimals, Capture* capture)
{
    const char* start = at;
    bool negative = at < end && *at == '-';
    at += negative;
    // Only a %f conversion takes these words; for %d they fail below for want of a digit.
    if (decimals >= 0 && end - at >= 3 && (memcmp(at, "inf", 3) == 0 || memcmp(at, "nan", 3) == 0)) {
        double value = *at == 'i' ? __builtin_inf() : __builtin_nan("");
        capture->number = negative ? -value : value;
        capture->text = start;
        capture->size = at + 3 - start;
        return at + 3;
    }
    const char* digits = at;
    while (at < end && IsDigit(*at))
        ++at;
    if (at == digits)
        return nullptr;
    if (decimals >= 0) {
        if (at == end || *at != '.')
            return nullptr;
        ++at;
        // Takes exactly `decimals` digits. With %.1f the text 12.50 is read as 12.5, and the 0 is
        // left for the rest of the pattern to match or refuse.
        for (int i = 0; i < decimals; ++i, ++at) {
            if (at == end || !IsDigit(*at))
                return nullptr;
        }
    }
    // A float prints with at most 39 digits before the point.
    char copy[64];
    // strtod needs a NUL at the end, which the input does not have, hence the copy.
    size_t length = at - start;
    if (length >= sizeof copy)
        return nullptr;
    memcpy(copy, start, length);
    copy[length] = '\0';
    double value = strtod(copy, nullptr);
    if (decimals < 0 && (value < INT32_MIN || value > INT32_MAX))
        return nullptr;
    capture->number = value;
    capture->text = start;
    capture->size = length;
    return at;
}

// A text conversion; `rest` is the pattern after it.
static const char* ScanText(const char* at, const char* end, int width, const char* rest, Capture* capture)
{
    const char* stop = end;
    // The last conversion of a pattern is anchored at the end of the line: what follows it must be
    // the line's tail, and everything before that is text, spaces included. An earlier conversion
    // takes exactly `width` columns, so it needs a width to capture anything.
    if (strchr(rest, '%') == nullptr) {
        size_t tail = strlen(rest);
        if (static_cast<size_t>(end - at) < tail || memcmp(end - tail, rest, tail) != 0)
            return nullptr;
        stop = end - tail;
    } else if (end - at >= width) {
        stop = at + width;
    }
    if (stop - at < width)
        return nullptr;
    const char* textEnd = stop;
    // Padding is dropped from the capture but still consumed: "fast" padded to a width of 8 gives
    // a size of 4, and matching goes on 8 columns later.
    while (width > 0 && textEnd > at && textEnd[-1] == ' ')
        --textEnd;
    capture->text = at;
    capture->size = textEnd - at;
    return stop;
}

// Returns the place after the matched part, or null. Text may be left over, so a caller that wants
// the whole line compares the result with its end, as Expect does.
const char* MatchPattern(const char* at, const char* end, const char* pattern, Capture* captures)
{
    int used = 0;
    const char* p = pattern;
    while (*p != '\0') {
        if (*p != '%') {
            if (at == end || *at != *p)
                return nullptr;
            ++at;
            ++p;
            continue;
        }
        ++p;
        bool padded = *p == '-';
        p += padded;
        int width = 0;
        while (IsDigit(*p))
            width = width * 10 + (*p++ - '0');
        int decimals = -1;
        if (*p == '.') {
            // The precision is read as a single digit.
            decimals = p[1] - '0';
            p += 2;
        }
        char conversion = *p++;
        if (used == kMaxCaptures)
            return nullptr;
        Capture* capture = &captures[used++];
        if (conversion == 's') {
            at = ScanText(at, end, width, p, capture);
            if (at == nullptr)
                return nullptr;
            continue;
        }
        const char* start = at;
        at = ScanNumber(at, end, conversion == 'f' ? decimals : -1, capture);
        if (at == nullptr)
            return nullptr;
        // Spaces must fill the column after a short number: 42 under %-6d needs four. A number
        // wider than its column needs none.
        for (int column = at - start; column < width; ++column, ++at) {
            if (at == end || *at != ' ')
                return nullptr;
        }
    }
    return at;
}

Capture WholeLine(const Line& line)
{
    return {0, line.at, static_cast<size_t>(line.end - line.at)};
}

bool TextIs(const Capture& capture, const char* text)
{
    return strlen(text) == capture.size && memcmp(capture.text, text, capture.size) == 0;
}

int FindText(const Capture& capture, const char* const* texts)
{
    for (int i = 0; texts[i] != nullptr; ++i) {
        if (TextIs(capture, texts[i]))
            return i;
    }
    return -1;
}

bool FailExpected(Parser* p, int line, const char* pattern, const char* label)
{
    if (*pattern == '\0')
        return Fail(p, line, "expected an empty line");
    if (label != nullptr)
        return Fail(p, line, "expected \"%s\" with \"%s\"", pattern, label);
    return Fail(p, line, "expected \"%s\"", pattern);
}

// A label is compared with the first capture, so a pattern used with one must have a text
// conversion first. Callers that don't need the captures pass null.
bool Expect(Parser* p, const char* pattern, const char* label, Capture* captures)
{
    Capture scratch[kMaxCaptures];
    if (captures == nullptr)
        captures = scratch;
    Line line;
    // Peeking first lets the message name both the pattern and the end of the input.
    if (!PeekLine(p, &line)) {
        FailExpected(p, p->lineNumber + 1, pattern, label);
        size_t length = strlen(p->error->message);
        snprintf(p->error->message + length, sizeof p->error->message - length, ", but the input ends here");
        return false;
    }
    // From here on the line is consumed, even if it then fails to match, so a choice between
    // patterns has to be made beforehand by peeking.
    if (!TakeLine(p, &line, pattern))
        return false;
    // The match comes first because captures[0] is filled only by it.
    if (MatchPattern(line.at, line.end, pattern, captures) != line.end ||
        (label != nullptr && !TextIs(captures[0], label)))
        return FailExpected(p, line.number, pattern, label);
    return true;
}

bool ExpectBlank(Parser* p)
{
    return p->next == p->end || Expect(p, "", nullptr, nullptr);
}
