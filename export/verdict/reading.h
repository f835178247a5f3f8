// The reading for the subscriber: in two or three plain sentences, the rate
// the line runs at against what it could carry, whether it is stable, and
// what holds it back most, with a grade an operator can sort by. It is made
// from whatever reports the input holds: showtime figures, a line test, or
// both.
#ifndef KELVORN_EXPORT_READING_H
#define KELVORN_EXPORT_READING_H

#include "export/model/document.h"
#include "export/verdict/diagnosis.h"

// The grades, best first: the word each is written as.
#define LINE_GRADES(X)                 \
    X(GRADE_GOOD, "good")              \
    X(GRADE_LIMITED, "limited")        \
    X(GRADE_FAULTY, "faulty")

#define LINE_GRADE_ID(id, word) id,
enum LineGrade : uint8_t { LINE_GRADES(LINE_GRADE_ID) kLineGradeCount };
extern const char* const kLineGradeWords[kLineGradeCount];

// A line is unstable with one loss of signal or frame in the history the
// driver holds, or more errored seconds than one in this many seconds.
enum : int { kStableSecondsPerErroredSecond = 1000 };

// What the grade is judged from, taken from the reports.
struct ReadingFigures {
    bool stateKnown;  // the state summary or the line detail was read
    bool up;  // in showtime
    bool historyHeld;  // the error history's 15-minute periods were read
    double heldSeconds, erroredSeconds, losses;  // over those periods
    bool lineTest;  // the line verdict was made
    bool loopJudged;  // the line test's loop was judged
    Undetermined loopWhy;  // why not
    bool valuesUnknown;  // its noise or bits hold a value no modem reports
    // The finding that holds the line back most, of those a repair or the
    // home can change; null when none does.
    const char* holdingBack;
};

enum : int {
    kMaxReadingSentences = 3,
    kReadingSentenceSize = 200,
};

struct LineReading {
    bool present;  // false when the input holds no report to read a line from
    LineGrade grade;
    ReadingFigures figures;
    int sentenceCount;
    char sentences[kMaxReadingSentences][kReadingSentenceSize];
};

// The grade, by the rules the documents give.
LineGrade GradeOf(const ReadingFigures& figures);

// The figures, the grade and the sentences of `doc` and its verdict.
void ReadLine(const ExportDocument& doc, const LineDiagnosis& diagnosis, LineReading* reading);

#endif
