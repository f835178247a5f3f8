// What a figure kelvorn printed stands for: a number or one of printf's
// words, the whole number of its digits, and the count the driver meant.
#ifndef KELVORN_EXPORT_MODEL_FIGURES_H
#define KELVORN_EXPORT_MODEL_FIGURES_H

#include <cstdint>

#include "export/model/document.h"

// What a printed figure stands for: a number, or one of the values kelvorn
// prints as words with printf ("inf", "-inf", "nan", "-nan").
enum FigureClass : uint8_t {
    FIGURE_NUMBER,
    FIGURE_NAN,
    FIGURE_PLUS_INFINITY,
    FIGURE_MINUS_INFINITY,
};

FigureClass ClassOfFigure(const TextSpan& figure);

// Room for the digits of any figure ExactFigure writes, and a NUL.
enum : int { kExactDigits = 16 };

// A figure as the count the driver meant. kelvorn prints the 32-bit counters
// with "%d", so the negative v it printed for one stands for v + 2^32, which
// is written to `digits`; every other figure is the text kelvorn printed.
TextSpan ExactFigure(const TextSpan& printed, ValueType type, char (&digits)[kExactDigits]);

// The whole number a figure of digits (and a sign) stands for.
long long FigureValue(const TextSpan& figure);

#endif
