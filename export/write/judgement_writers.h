// The parts of the documents that the reading, the advice and an earlier
// line test add: each writer calls the part of its format.
#ifndef KELVORN_EXPORT_JUDGEMENT_WRITERS_H
#define KELVORN_EXPORT_JUDGEMENT_WRITERS_H

#include <cstdio>

#include "export/verdict/judgement.h"

// JSON: the member "reading" (after "schema") and "before" (last), each
// with the comma before it; nothing where there is none.
void WriteReadingJson(FILE* out, const LineReading& reading, const LineDiagnosis& diagnosis);
void WriteBeforeJson(FILE* out, const LineJudgement& judged);

// The page: its rules, the reading's section, the advice under the first
// finding of each code, and the changes since the earlier test.
extern const char kReadingRules[];
void WriteReadingHtml(FILE* out, const LineReading& reading);
void WriteAdviceHtml(FILE* out, const LineDiagnosis& diagnosis, int finding);
void WriteChangesHtml(FILE* out, const EarlierTest& before);

// The picture: the changes in words under the findings, from `top` down,
// and the height they take.
int ChangesHeight(const EarlierTest& before);
void WriteChangesSvg(FILE* out, const EarlierTest& before, int top);

#endif
