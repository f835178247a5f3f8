// What the pipeline works out from the documents before anything is
// written: the line verdict, the reading for the subscriber, and, when an
// earlier line test was given, that test's verdict and what changed since.
// Every writer is handed this and judges nothing itself.
#ifndef KELVORN_EXPORT_JUDGEMENT_H
#define KELVORN_EXPORT_JUDGEMENT_H

#include "export/verdict/comparison.h"
#include "export/verdict/diagnosis.h"
#include "export/verdict/reading.h"

struct LineJudgement {
    LineDiagnosis diagnosis;
    LineReading reading;
    EarlierTest before;
};

// Judges `doc`, and `earlier` against it where there is one (null without),
// in the verdict's working memory `work`.
void JudgeLine(const ExportDocument& doc, const ExportDocument* earlier, VerdictWork* work, LineJudgement* judged);

#endif
