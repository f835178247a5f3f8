// The reading for the subscriber, the advice for each finding and the
// comparison with an earlier line test, on figures set by hand at the edges
// of the rules export/README.md writes down.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "export/verdict/advice.h"
#include "export/verdict/comparison.h"
#include "export/verdict/reading.h"
#include "export_support.h"

namespace {

// A stable line in showtime with a day of history and a line test that
// found nothing but its length: good by every rule.
ReadingFigures GoodLine()
{
    ReadingFigures figures = {};
    figures.stateKnown = true;
    figures.up = true;
    figures.historyHeld = true;
    figures.heldSeconds = 86400;
    figures.lineTest = true;
    figures.loopJudged = true;
    return figures;
}

// Each rule at its edge: one errored second in 1,000 held is stable (86.4 in
// a day, so 86 are and 87 are not), a single loss of signal or frame is
// not; a line out of showtime is faulty unless a line test took it out.
TEST(Reading, GradeAtEachRuleEdge)
{
    struct Case {
        const char* name;
        void (*change)(ReadingFigures* figures);
        LineGrade grade;
    };
    const Case cases[] = {
        {"good line", [](ReadingFigures*) {}, GRADE_GOOD},
        {"86 errored seconds in a day", [](ReadingFigures* f) { f->erroredSeconds = 86; }, GRADE_GOOD},
        {"87 errored seconds in a day", [](ReadingFigures* f) { f->erroredSeconds = 87; }, GRADE_FAULTY},
        {"1 errored second in 1,000 s", [](ReadingFigures* f) { f->heldSeconds = 1000, f->erroredSeconds = 1; },
         GRADE_GOOD},
        {"1 errored second in 999 s", [](ReadingFigures* f) { f->heldSeconds = 999, f->erroredSeconds = 1; },
         GRADE_FAULTY},
        {"one loss of signal or frame", [](ReadingFigures* f) { f->losses = 1; }, GRADE_FAULTY},
        {"no history: its figures count for nothing",
         [](ReadingFigures* f) { f->historyHeld = false, f->erroredSeconds = 5000, f->losses = 3; }, GRADE_GOOD},
        {"out of showtime", [](ReadingFigures* f) { f->up = false, f->lineTest = false; }, GRADE_FAULTY},
        {"out of showtime for its line test", [](ReadingFigures* f) { f->up = false; }, GRADE_GOOD},
        {"no state read", [](ReadingFigures* f) { f->stateKnown = false, f->up = false, f->lineTest = false; },
         GRADE_GOOD},
        {"no tone above the noise", [](ReadingFigures* f) { f->loopJudged = false; }, GRADE_FAULTY},
        {"a value no modem reports", [](ReadingFigures* f) { f->valuesUnknown = true; }, GRADE_FAULTY},
        {"held back by a tap", [](ReadingFigures* f) { f->holdingBack = "bridged_tap"; }, GRADE_LIMITED},
        {"held back and unstable",
         [](ReadingFigures* f) { f->holdingBack = "interference", f->losses = 1; }, GRADE_FAULTY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadingFigures figures = GoodLine();
        c.change(&figures);
        EXPECT_STREQ(kLineGradeWords[GradeOf(figures)], kLineGradeWords[c.grade]);
    }
}

// A verdict with every part filled so that each kind of finding is earned:
// a band of Annex B, J or M with a transmit PSD no transmitter sends, the
// band ending below 1,104 kHz, a tap, six stations (four named and the rest
// summed), crosstalk and bits short of the SNR; then a loop that cannot be
// read, one with too few tones, one no cable fits, noise and bits of values
// no modem reports, and clean lines with and without bits.
void EarnEveryFinding(std::set<std::string>* codes)
{
    LineDiagnosis all = {};
    all.present = true;
    all.band = {true, BAND_PLAN_BJM, 64, 200, -40, true, true, {"0", 1}};
    all.loop = {true, UNDETERMINED_NO, 40, 200, 511, 150, 48.0, {1890, 2354}, CABLE_04MM, 1.89, 0.5};
    all.bridgedTaps = {true, 1, {{80, 2, {133, 418}}}};
    all.interference.present = true;
    all.interference.count = 6;
    for (int i = 0; i < 6; ++i)
        all.interference.peaks[i] = {130 + 20 * i, 20.0, true};
    all.noise = {true, false, {}, -120, 20};
    all.bits = {true, false, {}, 11.55, 50, 40, 200, 400, 10000, 8000};
    LineDiagnosis unread = all;
    unread.loop.present = false;
    LineDiagnosis fewTones = unread;
    fewTones.loop.why = UNDETERMINED_FEW_TONES;
    LineDiagnosis misfit = unread;
    misfit.loop.why = UNDETERMINED_MISFIT;
    LineDiagnosis unknownValues = all;
    unknownValues.noise = {false, true, {TONES_QLN, 100, -160}, 0, 0};
    unknownValues.bits = {false, true, {TONES_BITS, 250, 127}, 0, 0, -1, -1, 0, 0, 0};
    LineDiagnosis clean = {};
    clean.present = true;
    clean.loop = all.loop;
    clean.loop.lastTone = 511;
    clean.bridgedTaps.present = true;
    clean.interference.present = true;
    clean.noise = {true, false, {}, -140, 0};
    clean.bits = {true, false, {}, 11.55, 0, -1, -1, 0, 10000, 10000};
    LineDiagnosis unloaded = clean;
    unloaded.bits.present = false;
    for (LineDiagnosis* diagnosis : {&all, &unread, &fewTones, &misfit, &unknownValues, &clean, &unloaded}) {
        WriteFindings(diagnosis);
        for (int i = 0; i < diagnosis->findingCount; ++i)
            codes->insert(diagnosis->findings[i].code);
    }
}

// Every code the verdict gives has its advice for both readers, and the
// table holds no row for a code the verdict never gives.
TEST(Advice, EveryFindingCodeHasARow)
{
    std::set<std::string> earned;
    EarnEveryFinding(&earned);
    std::set<std::string> rows;
    for (int i = 0; i < kFindingAdviceCount; ++i)
        rows.insert(kFindingAdvice[i].code);
    EXPECT_EQ(earned, rows);
    for (const std::string& code : earned) {
        const FindingAdvice* advice = AdviceFor(code.c_str());
        ASSERT_NE(advice, nullptr) << code;
        EXPECT_GT(strlen(advice->subscriber), 10u) << code;
        EXPECT_GT(strlen(advice->provider), 10u) << code;
    }
    EXPECT_EQ(AdviceFor("no_such_code"), nullptr);
}

// The advice table of export/README.md says what the program writes, row
// for row.
TEST(Advice, TheDocumentsTableIsTheProgramsTable)
{
    std::ifstream file(KELVORN_SOURCE_DIR "/export/README.md");
    ASSERT_TRUE(file.good());
    std::map<std::string, std::pair<std::string, std::string>> documented;
    std::string line;
    while (std::getline(file, line) && line != "| code | the subscriber | the provider |") {
    }
    std::getline(file, line);  // the rule under the heads
    // | `code` | subscriber | provider |, up to the blank line after them
    while (std::getline(file, line) && !line.empty()) {
        size_t codeEnd = line.find("` | ");
        size_t middle = line.find(" | ", codeEnd + 4);
        ASSERT_TRUE(line.compare(0, 3, "| `") == 0 && middle != std::string::npos && line.size() > middle + 5)
            << line;
        std::string code = line.substr(3, codeEnd - 3);
        EXPECT_NE(AdviceFor(code.c_str()), nullptr) << "the documents advise on a code the program does not know: "
                                                    << code;
        documented[code] = {line.substr(codeEnd + 4, middle - codeEnd - 4),
                            line.substr(middle + 3, line.size() - middle - 5)};
    }
    for (int i = 0; i < kFindingAdviceCount; ++i) {
        const FindingAdvice& row = kFindingAdvice[i];
        SCOPED_TRACE(row.code);
        ASSERT_EQ(documented.count(row.code), 1u);
        EXPECT_EQ(documented[row.code].first, row.subscriber);
        EXPECT_EQ(documented[row.code].second, row.provider);
    }
}

LineDiagnosis Judged(double electricalDb)
{
    LineDiagnosis diagnosis = {};
    diagnosis.present = true;
    diagnosis.loop.present = true;
    diagnosis.loop.electricalLengthDb = electricalDb;
    diagnosis.bridgedTaps.present = true;
    diagnosis.interference.present = true;
    return diagnosis;
}

// The tolerance of the electrical length is 5 % or 1 dB, whichever is more:
// 1 dB up to 20 dB, 5 % above.
TEST(Comparison, DifferentLinesBeyondTheTolerance)
{
    const struct {
        double before, now;
        bool different;
    } cases[] = {
        {10.0, 11.0, false}, {10.0, 11.1, true}, {10.0, 8.9, true},  {40.0, 42.0, false},
        {40.0, 42.1, true},  {40.0, 37.9, true}, {25.4, 50.8, true}, {38.2, 38.1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " dB, then " + std::to_string(c.now));
        EarlierTest before = {};
        CompareTests(Judged(c.before), Judged(c.now), &before);
        EXPECT_EQ(before.differentLines, c.different);
        std::string first = before.changeCount > 0 ? before.changes[0] : "";
        EXPECT_EQ(first.find("different lines") != std::string::npos, c.different) << first;
    }
}

// Taps are one where their lengths lie within 15 % or 10 m; stations where
// their tones lie within 2.
TEST(Comparison, TapsAndStationsGoneNewOrKept)
{
    LineDiagnosis earlier = Judged(40), now = Judged(40);
    earlier.bridgedTaps.count = 2;
    earlier.bridgedTaps.taps[0].lengthM = 80;
    earlier.bridgedTaps.taps[1].lengthM = 300;
    now.bridgedTaps.count = 2;
    now.bridgedTaps.taps[0].lengthM = 90;  // within 10 m: the same tap
    now.bridgedTaps.taps[1].lengthM = 346;  // 46 m apart, more than 15 % of 300
    earlier.interference.count = 2;
    earlier.interference.peaks[0] = {161, 40.4, true};
    earlier.interference.peaks[1] = {211, 18.0, true};
    now.interference.count = 2;
    now.interference.peaks[0] = {163, 20.4, true};  // 2 tones off: the same station
    now.interference.peaks[1] = {214, 18.0, true};  // 3 tones off: another
    EarlierTest before = {};
    CompareTests(earlier, now, &before);
    std::set<std::string> changes(before.changes, before.changes + before.changeCount);
    const char* const expected[] = {
        "A bridged tap about 300 m long is gone",
        "A bridged tap about 346 m long is new",
        "The station at 694 kHz stands 20 dB above the noise, 40 dB before",
        "The station at 910 kHz is gone (18 dB above the noise before)",
        "A station at 923 kHz is new, 18 dB above the noise",
        "Electrical length at 1 MHz: 40.0 dB before, 40.0 dB now",
    };
    for (const char* change : expected)
        EXPECT_EQ(changes.count(change), 1u) << change;
    EXPECT_EQ(changes.size(), sizeof expected / sizeof expected[0]);
    // 45 m is 15 % of 300: the same tap.
    now.bridgedTaps.taps[1].lengthM = 345;
    CompareTests(earlier, now, &before);
    for (int i = 0; i < before.changeCount; ++i)
        EXPECT_EQ(std::string(before.changes[i]).find("bridged tap"), std::string::npos) << before.changes[i];
}

// A line test alone, each judged as the grade's rules say: a part not
// determinable is no clean line, and neither the band plan of Annex B, J or
// M nor a transmit PSD taken for the driver's is a fault.
TEST(Reading, PartsOfTheVerdictGraded)
{
    struct Case {
        const char* name;
        void (*change)(LineDiagnosis* diagnosis);
        LineGrade grade;
        const char* saying;  // in the last sentence
    };
    const Case cases[] = {
        {"a clean line of Annex A", [](LineDiagnosis*) {}, GRADE_GOOD, "Nothing holds it back"},
        {"a clean line of Annex B, J or M", [](LineDiagnosis* d) { d->band.plan = BAND_PLAN_BJM; }, GRADE_GOOD,
         "Nothing holds it back"},
        {"a transmit PSD assumed", [](LineDiagnosis* d) { d->band.transmitOutOfRange = true; }, GRADE_GOOD,
         "Nothing holds it back"},
        {"no tone above the noise", [](LineDiagnosis* d) { d->loop = {false, UNDETERMINED_NO_TONE}; }, GRADE_FAULTY,
         "No tone of the line test stands"},
        {"too few tones for a fit",
         [](LineDiagnosis* d) { d->loop = {false, UNDETERMINED_FEW_TONES, 0, 0, 511, 9}; }, GRADE_FAULTY,
         "Too few tones"},
        {"no cable fits", [](LineDiagnosis* d) { d->loop.present = false, d->loop.why = UNDETERMINED_MISFIT; },
         GRADE_FAULTY, "fits no loop"},
        {"a QLN no modem reports",
         [](LineDiagnosis* d) { d->noise = {false, true, {TONES_QLN, 100, -160}, 0, 0}; }, GRADE_FAULTY,
         "cannot be judged"},
        {"bits no modem reports",
         [](LineDiagnosis* d) { d->bits = {false, true, {TONES_BITS, 250, 127}, 0, 0, -1, -1, 0, 0, 0}; },
         GRADE_FAULTY, "cannot be judged"},
        {"a tap on a line of Annex B, J or M",
         [](LineDiagnosis* d) { d->band.plan = BAND_PLAN_BJM, d->bridgedTaps = {true, 1, {{80, 2, {133, 418}}}}; },
         GRADE_LIMITED, "a bridged tap"},
    };
    static ExportDocument doc;  // no report but the line test's
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineDiagnosis diagnosis = {};
        diagnosis.present = true;
        diagnosis.band = {true, BAND_PLAN_A, 33, 511, -40, true, false, {}};
        diagnosis.loop = {true, UNDETERMINED_NO, 33, 511, 511, 479, 45.9, {1805, 2249}, CABLE_04MM, 1.8, 0.2};
        diagnosis.bridgedTaps.present = true;
        diagnosis.interference.present = true;
        diagnosis.noise = {true, false, {}, -140, 0};
        diagnosis.bits = {true, false, {}, 11.55, 0, -1, -1, 0, 10000, 10000};
        c.change(&diagnosis);
        WriteFindings(&diagnosis);
        LineReading reading;
        ReadLine(doc, diagnosis, &reading);
        ASSERT_TRUE(reading.present);
        EXPECT_STREQ(kLineGradeWords[reading.grade], kLineGradeWords[c.grade]);
        ASSERT_GT(reading.sentenceCount, 0);
        const char* last = reading.sentences[reading.sentenceCount - 1];
        EXPECT_NE(strstr(last, c.saying), nullptr) << last;
    }
}

// The reading of reports alone: the figures they print, in words.
TEST(Reading, SentencesFromShowtimeFigures)
{
    std::string text = ShowtimeSummary(1021, 17648) + ShowtimeDetail("ADSL2+") + HistoryReport(24, 0, 0, 0);
    nlohmann::json reading = ExportJson(text)["reading"];
    ASSERT_TRUE(reading.is_object());
    ASSERT_EQ(reading["sentences"].size(), 3u);
    std::string rate = reading["sentences"][0];
    EXPECT_EQ(rate, "The line runs at 17,648 kbit/s downstream; the modem could reach 19,828.");
    EXPECT_EQ(reading["sentences"][2], "A line test would tell what holds it back.");
    EXPECT_TRUE(reading["holding_back"].is_null());
    EXPECT_EQ(reading["advice"], nlohmann::json::array());
}

}  // namespace
