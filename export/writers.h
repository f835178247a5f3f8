// One writer per output format; each walks the parsed document and the
// table of exported fields, and cannot fail on them.
#ifndef KELVORN_EXPORT_WRITERS_H
#define KELVORN_EXPORT_WRITERS_H

#include <cstdio>

#include "export/document.h"

enum : int { kSchemaVersion = 1 };

void WriteJson(const ExportDocument& doc, FILE* out);
void WritePrometheus(const ExportDocument& doc, FILE* out);
void WriteSvg(const ExportDocument& doc, FILE* out);

// Whether the document holds a per-tone data set with a tone in it to draw.
bool HasToneSets(const ExportDocument& doc);

// kelvorn prints infinity and NaN as letters ("inf", "-nan").
inline bool IsFiniteFigure(const TextSpan& figure)
{
    return figure.size > 0 && figure.at[figure.size - 1] >= '0' && figure.at[figure.size - 1] <= '9';
}

#endif
