// One writer per output format; each walks the parsed document and cannot
// fail on it.
#ifndef KELVORN_EXPORT_WRITERS_H
#define KELVORN_EXPORT_WRITERS_H

#include <cstdio>

#include "export/document.h"

enum : int { kSchemaVersion = 1 };

void WriteJson(const ExportDocument& doc, FILE* out);
void WritePrometheus(const ExportDocument& doc, FILE* out);
void WriteSvg(const ExportDocument& doc, FILE* out);

// Whether the document holds a per-tone data set to draw.
bool HasToneSets(const ExportDocument& doc);

inline bool IsFinite(double value) { return __builtin_isfinite(value); }

#endif
