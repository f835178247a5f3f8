// One writer per output format; each walks the parsed document and the
// table of exported fields, and cannot fail on them.
#ifndef KELVORN_EXPORT_WRITERS_H
#define KELVORN_EXPORT_WRITERS_H

#include <cstdio>

#include "export/model/document.h"
#include "export/model/figures.h"

// The version of the JSON document's layout: 3 since the line verdict,
// delt.diagnosis, stands beside the data sets.
enum : int { kSchemaVersion = 3 };

struct LineDiagnosis;
struct LineJudgement;

// Each writer is handed the document and what the pipeline judged from it
// once (the line verdict, the reading, an earlier test); none judges the
// line itself.
void WriteJson(const ExportDocument& doc, const LineJudgement& judged, FILE* out);
// The line verdict, or null where the data sets allowed none.
void WriteDiagnosisJson(FILE* out, const LineDiagnosis& diagnosis);
void WritePrometheus(const ExportDocument& doc, const LineJudgement& judged, FILE* out);
void WriteSvg(const ExportDocument& doc, const LineJudgement& judged, FILE* out);
void WriteHtml(const ExportDocument& doc, const LineJudgement& judged, FILE* out);

// The pictures, each one <svg> element: the DELT data sets, which stand in
// a file of their own or inside a page, and the error history's 15-minute
// periods, which stand inside a page. Both take their text and line styles
// from kPictureRules: a standalone picture carries them, a page holds them
// once for all its pictures. A standalone DELT picture also says the line
// verdict's findings under its header, which a page says before it. The
// verdict is the one its caller was handed; an earlier test's values are
// drawn under the new ones.
void WriteDeltPicture(const ExportDocument& doc, const LineJudgement& judged, bool standalone, FILE* out);
void WriteHistoryPicture(const ErrorHistory& history, FILE* out);
extern const char kPictureRules[];

// Whether the document holds a per-tone data set with a tone in it to draw.
bool HasToneSets(const ExportDocument& doc);

#endif
