/*
 * Diagnoses the document's test and turns it into the reading, then diagnoses an earlier test with
 * the same working memory and compares the two.
 */
#include "export/verdict/judgement.h"

void JudgeLine(const ExportDocument& doc, const ExportDocument* earlier, VerdictWork* work, LineJudgement* judged)
{
    DiagnoseLine(doc.delt, work, &judged->diagnosis);
    ReadLine(doc, judged->diagnosis, &judged->reading);
    judged->before.present = earlier != nullptr;
    if (earlier == nullptr)
        return;
    LineDiagnosis* diagnosis = &judged->before.diagnosis;
    DiagnoseLine(earlier->delt, work, diagnosis);
    // Points into the caller's document, which must outlive the judgement.
    judged->before.delt = &earlier->delt;
    CompareTests(*diagnosis, judged->diagnosis, &judged->before);
}
