#include "export/model/figures.h"

#include <cstdio>
#include <cstring>

// Whether `text` is the whole of `word`.
static bool SpanIs(const char* text, size_t size, const char* word)
{
    return size == strlen(word) && memcmp(text, word, size) == 0;
}

// The parser lets pass a figure of digits, or one of the words "inf" and
// "nan" after a sign: a figure is what its whole text reads.
FigureClass ClassOfFigure(const TextSpan& figure)
{
    const char* word = figure.at;
    size_t size = figure.size;
    bool negative = size > 0 && word[0] == '-';
    if (negative) {
        ++word;
        --size;
    }
    if (SpanIs(word, size, "nan"))
        return FIGURE_NAN;
    if (SpanIs(word, size, "inf") && negative)
        return FIGURE_MINUS_INFINITY;
    if (SpanIs(word, size, "inf"))
        return FIGURE_PLUS_INFINITY;
    return FIGURE_NUMBER;
}

long long FigureValue(const TextSpan& figure)
{
    size_t at = 0;
    bool negative = figure.size > 0 && figure.at[0] == '-';
    if (negative)
        at = 1;
    long long value = 0;
    for (; at < figure.size && figure.at[at] >= '0' && figure.at[at] <= '9'; ++at)
        value = value * 10 + (figure.at[at] - '0');
    if (negative)
        return -value;
    return value;
}

TextSpan ExactFigure(const TextSpan& printed, ValueType type, char (&digits)[kExactDigits])
{
    if (type != VALUE_U32_COUNTER || ClassOfFigure(printed) != FIGURE_NUMBER)
        return printed;
    // The value decides, not its sign: "-0" is no wrapped count. The parser
    // lets only numbers of the int range pass.
    long long count = FigureValue(printed);
    if (count >= 0)
        return printed;
    count += 4294967296LL;
    int size = snprintf(digits, sizeof digits, "%lld", count);
    return {digits, static_cast<size_t>(size)};
}
