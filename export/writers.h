// One writer per output format; each walks the parsed document and the
// table of exported fields, and cannot fail on them.
#ifndef KELVORN_EXPORT_WRITERS_H
#define KELVORN_EXPORT_WRITERS_H

#include <cstdio>

#include "export/document.h"

// The version of the JSON document's layout: 3 since the line verdict,
// delt.diagnosis, stands beside the data sets.
enum : int { kSchemaVersion = 3 };

void WriteJson(const ExportDocument& doc, FILE* out);
// The line verdict of the DELT data sets, or null without them.
void WriteDiagnosisJson(FILE* out, const DeltResults& delt);
void WritePrometheus(const ExportDocument& doc, FILE* out);
void WriteSvg(const ExportDocument& doc, FILE* out);
void WriteHtml(const ExportDocument& doc, FILE* out);

// The pictures, each one <svg> element: the DELT data sets, which stand in
// a file of their own or inside a page, and the error history's 15-minute
// periods, which stand inside a page. Both take their text and line styles
// from kPictureRules: a standalone picture carries them, a page holds them
// once for all its pictures. A standalone DELT picture also says the line
// verdict's findings under its header, which a page says before it. The
// verdict is the one its caller worked out from the document's DELT dump.
struct LineDiagnosis;
void WriteDeltPicture(const ExportDocument& doc, const LineDiagnosis& diagnosis, bool standalone, FILE* out);
void WriteHistoryPicture(const ErrorHistory& history, FILE* out);
extern const char kPictureRules[];

// Whether the document holds a per-tone data set with a tone in it to draw.
bool HasToneSets(const ExportDocument& doc);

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
