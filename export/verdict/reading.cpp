/*
 * Turns the reports and the line verdict into a grade and up to three sentences. ReadLine clears
 * the result, has ReadFigures gather the facts into one ReadingFigures, and stops there when no
 * report gave any. GradeOf and the sentence writers then work from those same facts, so grade and
 * wording rest on one set of figures; SayRate alone goes back to the document and the diagnosis,
 * for the rates. The writers run in the order the sentences are to be read, each adding at most
 * one.
 */
#include "export/verdict/reading.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "export/model/figures.h"
#include "export/model/rounding.h"
#include "export/verdict/advice.h"
#include "export/verdict/words.h"

// Words and enum values expand from the same list, so a grade indexes its own word.
#define LINE_GRADE_WORD(id, word) word,
const char* const kLineGradeWords[kLineGradeCount] = {LINE_GRADES(LINE_GRADE_WORD)};

namespace {

// The figures of an error history period, in the order of kBlockFigures.
#define BLOCK_COUNTER_INDEX(format, offset, type, name) BLOCK_##name,
enum BlockCounter { BLOCK_elapsed_seconds, ERR_COUNTERS(BLOCK_COUNTER_INDEX) };

const char kShowtime[] = "showtime";

void Say(LineReading* reading, const char* format, ...) __attribute__((format(printf, 2, 3)));

void Say(LineReading* reading, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The count is not checked here: the three callers add at most one sentence each, which just
    // fills kMaxReadingSentences. Raise that with any fourth. A sentence longer than 199
    // characters is cut.
    vsnprintf(reading->sentences[reading->sentenceCount++], kReadingSentenceSize, format, args);
    va_end(args);
}

// A loss of signal or frame, or more errored seconds than one in 1,000 held.
bool Unstable(const ReadingFigures& figures)
{
    // Multiplying avoids a division by zero held seconds. Over 86,400 held seconds, 86 errored
    // ones give 86,000 and are stable, 87 give 87,000 and are not.
    return figures.losses > 0 || figures.erroredSeconds * kStableSecondsPerErroredSecond > figures.heldSeconds;
}

// The downstream figure of a pair, or -1 where it was not printed.
long Down(const DownUp& pair)
{
    if (pair.down.at == nullptr || ClassOfFigure(pair.down) != FIGURE_NUMBER)
        return -1;
    return static_cast<long>(FigureValue(pair.down));
}

// A 32-bit counter as the count the driver meant: kelvorn prints it with
// "%d", so a negative figure stands for 2^32 more.
double Counter(const TextSpan& figure)
{
    double count = static_cast<long>(FigureValue(figure));
    // A printed -1 becomes 4,294,967,295. The sum is made in double, so it holds even where long
    // has 32 bits.
    if (count < 0)
        count += 4294967296.0;
    return count;
}

// A count before its noun: "no" for none.
NumberText Count(double count)
{
    if (count != 0)
        return GroupedNumber(count);
    NumberText none = {"no"};
    return none;
}

const char* Plural(double count, const char* one, const char* more)
{
    if (count == 1)
        return one;
    return more;
}

// Adds to the sums and leaves holdingBack alone when nothing matches, so `figures` must arrive
// zeroed, as ReadLine sees to.
void ReadFigures(const ExportDocument& doc, const LineDiagnosis& diagnosis, ReadingFigures* figures)
{
    figures->stateKnown = doc.state.present || doc.line.present;
    // Either report saying showtime is enough, even when the other is absent or disagrees.
    figures->up = (doc.state.present && doc.state.status != nullptr && strcmp(doc.state.status, kShowtime) == 0) ||
                  (doc.line.present && doc.line.showtime);
    const ErrorBlocks& periods = doc.history.intervals;
    figures->historyHeld = doc.history.present && periods.count > 0;
    for (int i = 0; i < periods.count; ++i) {
        const TextSpan* block = periods.blocks[i].figures;
        figures->heldSeconds += Counter(block[BLOCK_elapsed_seconds]);
        figures->erroredSeconds += Counter(block[BLOCK_errored_seconds]);
        figures->losses += Counter(block[BLOCK_los]) + Counter(block[BLOCK_lof]);
    }
    figures->lineTest = diagnosis.present;
    figures->loopJudged = diagnosis.loop.present;
    figures->loopWhy = diagnosis.loop.why;
    figures->valuesUnknown = diagnosis.noise.unknown || diagnosis.bits.unknown;
    // The advice table is the outer loop, so its order decides which finding counts most, not the
    // order of the findings. If the findings match rows 4 and 2, row 2 is taken. Rows not marked
    // HOLDS_BACK are passed over.
    for (int row = 0; row < kFindingAdviceCount && figures->holdingBack == nullptr; ++row) {
        for (int i = 0; i < diagnosis.findingCount; ++i) {
            if (kFindingAdvice[row].holdsBack == HOLDS_BACK &&
                strcmp(diagnosis.findings[i].code, kFindingAdvice[row].code) == 0)
                figures->holdingBack = kFindingAdvice[row].code;
        }
    }
}

// The rate the line runs at against what it could carry.
void SayRate(const ExportDocument& doc, const LineDiagnosis& diagnosis, LineReading* reading)
{
    const ReadingFigures& figures = reading->figures;
    // The state summary's rate comes first; the line detail's stands in only when that one is
    // missing or no number.
    long rate = Down(doc.state.rateKbps);
    if (rate < 0)
        rate = Down(doc.line.figures[LINE_FIGURE_rate_kbps]);
    long attainable = Down(doc.line.figures[LINE_FIGURE_max_rate_kbps]);
    const BitsReading& bits = diagnosis.bits;
    bool carries = bits.present && bits.snrRateKbps > 0;
    // With no line test there are no bits to read a rate from, so the state is all that can be
    // said.
    if (figures.stateKnown && !figures.up && !figures.lineTest) {
        Say(reading, "The line is not up: the modem reports it %s.",
            doc.state.status != nullptr ? doc.state.status : "out of showtime");
        return;
    }
    // Out of showtime for its test, the line is read from the test's bits.
    const char* subject = "The line runs at";
    if (!figures.up || rate < 0) {
        subject = "Its bits carry";
        rate = bits.bitsRateKbps;
    }
    // Each optional clause is a pair of arguments, lead-in and number, both empty when its figure
    // is missing. The GroupedNumber temporaries live until the whole call ends, so their text may
    // be passed straight to Say.
    if (figures.up || carries)
        Say(reading, "%s %s kbit/s downstream%s%s%s%s%s.", subject, GroupedNumber(rate).text,
            attainable >= 0 ? "; the modem could reach " : "", attainable >= 0 ? GroupedNumber(attainable).text : "",
            carries ? "; the line test's SNR would carry " : "", carries ? GroupedNumber(bits.snrRateKbps).text : "",
            carries ? " at the line's margin" : "");
}

void SayStability(LineReading* reading)
{
    const ReadingFigures& figures = reading->figures;
    if (!figures.historyHeld)
        return;
    bool stable = !Unstable(figures);
    // In minutes below two hours, else in hours.
    double minutes = floor(figures.heldSeconds / 60);
    const char* unit = Plural(minutes, "minute", "minutes");
    if (minutes >= 120) {
        minutes = minutes / 60;
        unit = "hours";
    }
    // Zero counts take the plural, as in "no errored seconds and no losses"; a count of one gives
    // "1 errored second".
    Say(reading, "It was %s over the %s %s the driver holds: %s errored %s and %s %s of signal or frame.",
        stable ? "stable" : "not stable", GroupedNumber(minutes).text, unit,
        Count(figures.erroredSeconds).text, Plural(figures.erroredSeconds, "second", "seconds"),
        Count(figures.losses).text, Plural(figures.losses, "loss", "losses"));
}

void SayHoldingBack(LineReading* reading)
{
    const ReadingFigures& figures = reading->figures;
    const FindingAdvice* advice = nullptr;
    if (figures.holdingBack != nullptr)
        advice = AdviceFor(figures.holdingBack);
    // The order matters: what kept the test from being judged is said before any finding, so
    // advice is named only when the loop was judged and no value is unknown. The last branch is
    // reached only when nothing at all was found to hold the line back.
    if (!figures.lineTest)
        Say(reading, "A line test would tell what holds it back.");
    else if (!figures.loopJudged && figures.loopWhy == UNDETERMINED_FEW_TONES)
        Say(reading, "Too few tones of the line test stand 10 dB above the noise to judge the loop: the loop itself"
                     " is at fault.");
    else if (!figures.loopJudged && figures.loopWhy == UNDETERMINED_MISFIT)
        Say(reading, "The loss the line test measured fits no loop of plain cable: the loop is faulty, or the test.");
    else if (!figures.loopJudged)
        Say(reading, "No tone of the line test stands 10 dB above the noise: the loop itself is at fault.");
    else if (figures.valuesUnknown)
        Say(reading, "The modem reports values no modem can, so part of the line test cannot be judged.");
    else if (advice != nullptr)
        Say(reading, "What holds it back most is %s: what to do about it follows.", advice->what);
    else
        Say(reading, "Nothing holds it back but the length of its loop.");
}

}  // namespace

// Faults are tested before limits, so an unstable line with a repairable finding is faulty, not
// limited.
LineGrade GradeOf(const ReadingFigures& figures)
{
    // A line test takes the line out of showtime while it runs.
    if (figures.stateKnown && !figures.up && !figures.lineTest)
        return GRADE_FAULTY;
    if (figures.historyHeld && Unstable(figures))
        return GRADE_FAULTY;
    // A part of the line test not determinable is no clean line.
    if (figures.lineTest && (!figures.loopJudged || figures.valuesUnknown))
        return GRADE_FAULTY;
    if (figures.holdingBack != nullptr)
        return GRADE_LIMITED;
    return GRADE_GOOD;
}

void ReadLine(const ExportDocument& doc, const LineDiagnosis& diagnosis, LineReading* reading)
{
    // The sums, the sentence count and the null holdingBack all start from this. A reading left
    // not present therefore carries grade 0, which is GRADE_GOOD, so `present` has to be checked
    // before the grade is used.
    memset(reading, 0, sizeof *reading);
    ReadFigures(doc, diagnosis, &reading->figures);
    const ReadingFigures& figures = reading->figures;
    reading->present = figures.stateKnown || figures.historyHeld || figures.lineTest;
    if (!reading->present)
        return;
    reading->grade = GradeOf(figures);
    SayRate(doc, diagnosis, reading);
    SayStability(reading);
    SayHoldingBack(reading);
}
