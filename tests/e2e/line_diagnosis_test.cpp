// kelvorn-export's reading of a line test, judged on loops whose physics is
// known: the loop model (sim/scenarios/loop-model.py) writes each row's line
// test and, with --expect, the loop's own figures. kelvorn prints the test,
// kelvorn-export reads it, and its `delt.diagnosis` must agree with the model
// within the tolerances a line engineer asks for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "harness.h"

namespace {

using nlohmann::json;

constexpr double kToneKhz = 4.3125;
// A verdict must be right within these.
constexpr double kLengthFraction = 0.08;
constexpr double kLengthMetres = 50;
constexpr double kMixedGaugeSlack = 0.05;
constexpr double kElectricalFraction = 0.05;
constexpr double kElectricalDb = 1;
constexpr double kTapFraction = 0.15;
constexpr double kTapMetres = 10;
constexpr int kStationTones = 2;
constexpr double kStationMinHeightDb = 10;
// A station's height is read against the floor beside it: QLN is printed in
// whole dB, so the peak and the floor's median each lose up to half a dB, and
// the peak's own tone jitters by the measurement's 0.3 dB.
constexpr double kStationHeightDb = 1.5;
// Within this many tones of a tap's notch the model's height is over the
// floor the notch pulls down at the station's own tone, the reading's over
// the floor around it without the notch (so that a notch neither hides a
// station nor makes one): only away from notches are the two the same.
constexpr double kStationFlankTones = 24;
constexpr double kFloorDb = 1.5;
// What a line test can judge: taps of this length on loops up to this long.
constexpr double kShortestTapMetres = 25;
constexpr double kLongestTapMetres = 700;
// A notch listed lies within this part of the model's frequency, or this
// many tones: the notches follow the tap's length, told within 15 %, but
// the series fits the measured dips far closer than that.
constexpr double kNotchFraction = 0.05;
constexpr int kNotchTones = 2;
constexpr double kLongestTappedLoopMetres = 3000;
constexpr double kShortestLoopMetres = 200;
constexpr double kLongestLoopMetres = 5000;

// The attenuation of each cable at 1 MHz that the lengths are defined by.
const struct {
    const char* cable;
    double dbPerKm;
} kCables[] = {{"0.4mm", 25.40}, {"0.5mm", 20.39}};

struct LoopRow {
    const char* name;
    const char* model;  // the loop model's arguments
    // The model puts a notch of the tap, or the ripple after its first
    // notch, in the usable band: the tap must be found. Otherwise only no
    // wrong tap can be asked.
    bool tapFound;
    // A sentence, or the start of one, that a finding must hold: worked out
    // from the loop's own figures ("" for none asked).
    const char* sentence = "";
};

void PrintTo(const LoopRow& row, std::ostream* out) { *out << row.name << ": " << row.model; }

// What a program printed on its standard output, and whether it ended well.
bool CommandOutput(const std::string& command, std::string* out)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out->append(buffer, got);
    int status = pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string LoopModel(const std::string& arguments)
{
    std::string out;
    std::string command = "python3 " + ScenarioDir() + "/loop-model.py " + arguments;
    EXPECT_TRUE(CommandOutput(command, &out)) << command;
    return out;
}

// The member at `path`, or null when a step is missing or not an object.
const json* Member(const json& document, std::initializer_list<const char*> path)
{
    const json* at = &document;
    for (const char* name : path) {
        if (!at->is_object() || !at->contains(name))
            return nullptr;
        at = &(*at)[name];
    }
    return at;
}

// A number at `path`; a failure names the path when there is none.
bool Number(const json& document, std::initializer_list<const char*> path, double* value)
{
    const json* member = Member(document, path);
    std::string name;
    for (const char* step : path)
        name += std::string(".") + step;
    if (member == nullptr || !member->is_number()) {
        ADD_FAILURE() << "no number at diagnosis" << name;
        return false;
    }
    *value = member->get<double>();
    return true;
}

bool Within(double read, double expected, double fraction, double absolute)
{
    return std::fabs(read - expected) <= std::fmax(fraction * std::fabs(expected), absolute);
}

// The array at `key`, or an empty one after a failure.
json List(const json& diagnosis, const char* key)
{
    const json* list = Member(diagnosis, {key});
    if (list == nullptr || !list->is_array()) {
        ADD_FAILURE() << "no list at diagnosis." << key;
        return json::array();
    }
    return *list;
}

double Field(const json& entry, const char* key)
{
    double value = NAN;
    Number(entry, {key}, &value);
    return value;
}

bool UniformCable(const json& truth, std::string* cable)
{
    for (const json& section : truth["sections"]) {
        if (!cable->empty() && *cable != section["cable"])
            return false;
        *cable = section["cable"];
    }
    return true;
}

void CheckModelCables(const json& truth)
{
    for (const auto& c : kCables)
        EXPECT_NEAR(truth["cable_db_per_km_at_1mhz"][c.cable].get<double>(), c.dbPerKm, 0.005) << c.cable;
}

void CheckLength(const json& truth, const json& diagnosis)
{
    double expectedDb = truth["through_db_at_1mhz"];
    double db;
    if (Number(diagnosis, {"loop", "electrical_length_db"}, &db))
        EXPECT_TRUE(Within(db, expectedDb, kElectricalFraction, kElectricalDb))
            << "electrical length " << db << " dB, the through path's " << expectedDb << " dB";

    double metres[2];
    for (int i = 0; i < 2; ++i)
        if (!Number(diagnosis, {"loop", "length_m", kCables[i].cable}, &metres[i]))
            return;
    double trueMetres = truth["length_m"];
    std::string cable;
    if (!UniformCable(truth, &cable)) {
        double shortest = std::fmin(metres[0], metres[1]);
        double longest = std::fmax(metres[0], metres[1]);
        EXPECT_TRUE(shortest * (1 - kMixedGaugeSlack) <= trueMetres && trueMetres <= longest * (1 + kMixedGaugeSlack))
            << "mixed gauge: " << trueMetres << " m is not between " << shortest << " and " << longest << " m";
        return;
    }
    // A tap's own loss is not in the through path: a tapped loop of one cable
    // is held to the same.
    if (trueMetres < kShortestLoopMetres || trueMetres > kLongestLoopMetres)
        return;
    int own = cable == kCables[0].cable ? 0 : 1;
    EXPECT_TRUE(Within(metres[own], trueMetres, kLengthFraction, kLengthMetres))
        << cable << ": read " << metres[own] << " m, the loop is " << trueMetres << " m";
}

// Whether the model's tap is one the reading must find.
bool TapToFind(const json& truth, const json& tap)
{
    double metres = tap["length_m"];
    return metres >= kShortestTapMetres && metres <= kLongestTapMetres &&
           truth["length_m"].get<double>() <= kLongestTappedLoopMetres &&
           (!tap["notches_in_usable_band_khz"].empty() || tap["shown_by_ripple"].get<bool>());
}

// The notches a found tap lists are the model's within the band judged:
// each of those, up to the eight a reading lists, and no other.
void CheckNotches(const json& tap, const json& entry, double bandTopKhz)
{
    std::vector<double> expected;
    for (const json& khz : tap["notches_in_usable_band_khz"]) {
        if (khz.get<double>() < bandTopKhz - kNotchTones * kToneKhz && expected.size() < 8)
            expected.push_back(khz);
    }
    const json& listed = entry["notches_khz"];
    for (double khz : expected) {
        bool found = false;
        for (const json& at : listed)
            found = found || Within(at.get<double>(), khz, kNotchFraction, kNotchTones * kToneKhz);
        EXPECT_TRUE(found) << "the notch at " << khz << " kHz is not among " << listed.dump();
    }
    for (const json& at : listed) {
        bool real = false;
        for (const json& khz : tap["notches_in_usable_band_khz"])
            real = real || Within(at.get<double>(), khz.get<double>(), kNotchFraction, kNotchTones * kToneKhz);
        EXPECT_TRUE(real) << "a notch the tap does not have: " << at;
    }
}

void CheckTaps(const LoopRow& row, const json& truth, const json& diagnosis)
{
    const json reported = List(diagnosis, "bridged_taps");
    bool anyToFind = false;
    for (const json& tap : truth["taps"]) {
        bool toFind = TapToFind(truth, tap);
        anyToFind = anyToFind || toFind;
        if (!toFind)
            continue;
        const json* found = nullptr;
        // The nearest reading within the tolerance: two taps may lie within it.
        for (const json& entry : reported) {
            double off = std::fabs(Field(entry, "length_m") - tap["length_m"].get<double>());
            if (Within(Field(entry, "length_m"), tap["length_m"], kTapFraction, kTapMetres) &&
                (found == nullptr || off < std::fabs(Field(*found, "length_m") - tap["length_m"].get<double>())))
                found = &entry;
        }
        EXPECT_TRUE(found != nullptr) << "the " << tap["length_m"] << " m tap (first notch at "
                                      << tap["first_notch_khz"] << " kHz) is not among " << reported.dump();
        double top = 0;
        if (found != nullptr && Number(diagnosis, {"loop", "usable_top_khz"}, &top))
            CheckNotches(tap, *found, top);
    }
    EXPECT_EQ(row.tapFound, anyToFind) << "the row's word on the tap is not the model's";
    // Every tap reported is one of the loop's, shown by what the model says
    // shows it: a notch in the band, or else the ripple between two notches
    // outside it.
    for (const json& entry : reported) {
        bool real = false;
        for (const json& tap : truth["taps"]) {
            if (!Within(Field(entry, "length_m"), tap["length_m"], kTapFraction, kTapMetres))
                continue;
            real = true;
            if (tap["shown_by_ripple"].get<bool>())
                EXPECT_EQ(entry["shown_by"], "ripple") << entry.dump();
        }
        EXPECT_TRUE(real) << "a tap the loop does not have: " << entry.dump();
    }
    // One tap is reported once; two of the loop's may lie as near each
    // other as two readings of one.
    const json& modelTaps = truth["taps"];
    for (size_t i = 0; i < reported.size(); ++i)
        for (size_t j = i + 1; j < reported.size(); ++j) {
            bool two = false;
            for (size_t a = 0; a < modelTaps.size(); ++a)
                for (size_t b = 0; b < modelTaps.size(); ++b)
                    two = two || (a != b &&
                                  Within(Field(reported[i], "length_m"), modelTaps[a]["length_m"], kTapFraction, kTapMetres) &&
                                  Within(Field(reported[j], "length_m"), modelTaps[b]["length_m"], kTapFraction, kTapMetres));
            EXPECT_FALSE(!two && Within(Field(reported[i], "length_m"), Field(reported[j], "length_m"), kTapFraction,
                                        kTapMetres))
                << "one tap reported twice: " << reported.dump();
        }
}

// The band where the line test measured, its plan and the transmit PSD
// the reading assumed: the model's.
void CheckBand(const json& truth, const json& diagnosis)
{
    const json* loop = Member(diagnosis, {"loop"});
    if (loop == nullptr || !loop->is_object())
        return;
    int first = truth["first_downstream_tone"];
    EXPECT_EQ((*loop)["band_plan"], first == 33 ? "A" : "B/J/M");
    EXPECT_EQ((*loop)["measured_tones"][0], first);
    EXPECT_GE((*loop)["band_tones"][0].get<int>(), first);
    EXPECT_EQ((*loop)["transmit_psd_dbm_hz"], truth["transmit_psd_dbm_hz"]);
    EXPECT_EQ((*loop)["transmit_psd_reported"], truth["actpsd_written"]);
    bool assumed = false;
    for (const json& finding : List(diagnosis, "findings"))
        assumed = assumed || finding["code"] == "transmit_psd_assumed";
    EXPECT_EQ(assumed, !truth["actpsd_written"].get<bool>()) << "the finding on the transmit PSD";
}

// Each tap's sentence names what shows it; the row's sentence is there.
void CheckSentences(const LoopRow& row, const json& diagnosis)
{
    bool found = std::string(row.sentence).empty();
    for (const json& finding : List(diagnosis, "findings")) {
        std::string text = finding["text"];
        found = found || text.compare(0, strlen(row.sentence), row.sentence) == 0;
        if (finding["code"] == "bridged_tap")
            EXPECT_TRUE(text.find("notch") != std::string::npos || text.find("ripple") != std::string::npos) << text;
        EXPECT_EQ(text.find(" at  kHz"), std::string::npos) << text;
    }
    EXPECT_TRUE(found) << "no finding begins \"" << row.sentence << "\"";
}

void CheckInterference(const json& truth, const json& diagnosis)
{
    const json reported = List(diagnosis, "interference");
    if (truth["am"].empty())
        EXPECT_TRUE(reported.empty()) << "interference on a line without: " << reported.dump();
    for (const json& station : truth["am"]) {
        if (station["height_db"].get<double>() < kStationMinHeightDb)
            continue;
        int tone = station["tone"];
        double khz = station["frequency_khz"];
        const json* match = nullptr;
        for (const json& entry : reported)
            if (std::fabs(Field(entry, "tone") - tone) <= kStationTones)
                match = &entry;
        if (match == nullptr) {
            ADD_FAILURE() << "the station at " << khz << " kHz (tone " << tone << ", " << station["height_db"]
                          << " dB up) is not among " << reported.dump();
            continue;
        }
        EXPECT_LE(std::fabs(Field(*match, "frequency_khz") - khz), kStationTones * kToneKhz) << match->dump();
        const json* mediumWave = Member(*match, {"medium_wave"});
        EXPECT_TRUE(mediumWave != nullptr && *mediumWave == station["medium_wave"])
            << "medium wave: " << match->dump() << ", the station's " << station.dump();
        bool besideNotch = false;
        for (const json& tap : truth["taps"])
            for (const json& notch : tap["notches_in_usable_band_khz"])
                besideNotch = besideNotch || std::fabs(notch.get<double>() - khz) <= kStationFlankTones * kToneKhz;
        double height = Field(*match, "height_db");
        EXPECT_FALSE(std::isnan(height));
        if (!besideNotch)
            EXPECT_NEAR(height, station["height_db"].get<double>(), kStationHeightDb) << match->dump();
    }
}

void CheckNoise(const json& truth, const json& diagnosis)
{
    double floor;
    double expected = truth["noise_floor_dbm_hz"];
    if (Number(diagnosis, {"noise", "floor_dbm_hz"}, &floor))
        EXPECT_NEAR(floor, expected, kFloorDb) << "noise floor";
    double top;
    if (Number(diagnosis, {"loop", "usable_top_khz"}, &top))
        EXPECT_TRUE(top > 0 && top < 512 * kToneKhz) << "usable band up to " << top << " kHz";
}

void CheckFindings(const json& truth, const json& diagnosis)
{
    const json findings = List(diagnosis, "findings");
    EXPECT_FALSE(findings.empty());
    bool clean = false;
    for (const json& finding : findings) {
        const json* code = Member(finding, {"code"});
        const json* text = Member(finding, {"text"});
        EXPECT_TRUE(code != nullptr && code->is_string() && text != nullptr && text->is_string() &&
                    !text->get<std::string>().empty())
            << finding.dump();
        clean = clean || (code != nullptr && *code == "clean");
    }
    bool lineIsClean = truth["taps"].empty() && truth["am"].empty() && truth["crosstalk"] == 0;
    if (lineIsClean)
        EXPECT_TRUE(clean) << "a clean line without a finding that says so";
    // A line with a tap or a station that must be found is not called clean.
    bool mustBeFound = false;
    for (const json& tap : truth["taps"])
        mustBeFound = mustBeFound || TapToFind(truth, tap);
    for (const json& station : truth["am"])
        mustBeFound = mustBeFound || station["height_db"].get<double>() >= kStationMinHeightDb;
    if (mustBeFound)
        EXPECT_FALSE(clean) << "called clean";
}

void CheckDiagnosis(const LoopRow& row, const json& truth, const json& diagnosis)
{
    CheckLength(truth, diagnosis);
    CheckTaps(row, truth, diagnosis);
    CheckInterference(truth, diagnosis);
    CheckNoise(truth, diagnosis);
    CheckFindings(truth, diagnosis);
    CheckBand(truth, diagnosis);
    CheckSentences(row, diagnosis);
}

// The model's own line tests, as kelvorn prints them: Hlog near 1 MHz is the
// through path's attenuation (the terminations lose next to nothing), and
// HLIN's phase keeps no delay, which would turn by 2 pi f d / v: 0.14 rad a
// tone on a kilometre.
TEST(LoopModel, HlogIsTheCableAndThePhaseHoldsNoDelay)
{
    const int kToneAt1Mhz = 232;
    const int kFirstDownstreamTone = 33;
    const int kPhaseTonesEnd = 160;  // still well above the noise on these loops
    const double kHlogSlackDb = 1;
    const double kLargestPhaseSlope = 0.04;  // rad a tone
    for (const char* model : {"--section 0.4mm:1000", "--section 0.5mm:3000 --crosstalk 10",
                              "--section 0.4mm:500 --section 0.5mm:1500 --seed 5"}) {
        SCOPED_TRACE(model);
        json truth = json::parse(LoopModel(std::string(model) + " --expect"), nullptr, false);
        ASSERT_TRUE(truth.is_object());
        ToolRun run = RunExportOfKelvorn(LoopModel(model), {"--", "delt", "--show"});
        json delt = json::parse(run.out, nullptr, false)["delt"];
        ASSERT_TRUE(delt.is_object()) << run.out.substr(0, 300);
        double hlog = 0;
        for (int k = kToneAt1Mhz - 2; k <= kToneAt1Mhz + 2; ++k)
            hlog += delt["hlog_db"][k].get<double>() / 5;
        EXPECT_NEAR(-hlog, truth["through_db_at_1mhz"].get<double>(), kHlogSlackDb);
        // The least-squares slope of the unwrapped phase.
        std::vector<double> phase;
        for (int k = kFirstDownstreamTone; k < kPhaseTonesEnd; ++k) {
            double p = std::atan2(delt["hlin"][k][1].get<double>(), delt["hlin"][k][0].get<double>());
            if (!phase.empty())
                p += 2 * M_PI * std::round((phase.back() - p) / (2 * M_PI));
            phase.push_back(p);
        }
        double n = phase.size();
        double meanK = (n - 1) / 2;
        double meanP = 0;
        for (double p : phase)
            meanP += p / n;
        double covariance = 0;
        double variance = 0;
        for (size_t i = 0; i < phase.size(); ++i) {
            covariance += (i - meanK) * (phase[i] - meanP);
            variance += (i - meanK) * (i - meanK);
        }
        EXPECT_LT(std::fabs(covariance / variance), kLargestPhaseSlope) << "HLIN's phase turns with the tones";
    }
}

class LineDiagnosisTest : public testing::TestWithParam<LoopRow> {};

TEST_P(LineDiagnosisTest, AgreesWithTheLoopModel)
{
    const LoopRow& row = GetParam();
    json truth = json::parse(LoopModel(std::string(row.model) + " --expect"), nullptr, false);
    ASSERT_TRUE(truth.is_object()) << row.model;
    CheckModelCables(truth);
    ToolRun run = RunExportOfKelvorn(LoopModel(row.model), {"--", "delt", "--show"});
    ASSERT_EQ(run.status, 0) << run.err;
    json document = json::parse(run.out, nullptr, false);
    ASSERT_TRUE(document.is_object()) << run.out.substr(0, 300);
    const json* diagnosis = Member(document, {"delt", "diagnosis"});
    ASSERT_TRUE(diagnosis != nullptr && diagnosis->is_object()) << "no diagnosis for " << row.model;
    SCOPED_TRACE(std::string(row.name) + ": " + row.model + "\nthe model: " + truth.dump() +
                 "\nread: " + diagnosis->dump());
    CheckDiagnosis(row, truth, *diagnosis);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, LineDiagnosisTest,
    testing::Values(
        // Uniform loops of either cable, clean or with crosstalk.
        LoopRow{"Thin200m", "--section 0.4mm:200", false},
        // 500 m of 0.4 mm lose 12.70 dB at 1 MHz, which 0.5 mm (20.39 dB/km)
        // loses on 623 m.
        LoopRow{"Thin500m", "--section 0.4mm:500 --seed 2", false, "Loop about 500 m of 0.4 mm cable (620 m if 0.5 mm)"},
        LoopRow{"Thin1km", "--section 0.4mm:1000 --crosstalk 10 --seed 3", false, "Loop about 1.0 km of 0.4 mm cable"},
        LoopRow{"Thin2km", "--section 0.4mm:2000 --seed 4", false},
        LoopRow{"Thin3km", "--section 0.4mm:3000 --crosstalk 20 --seed 5", false},
        // The upper band under the noise: the reading rests on the tones below.
        LoopRow{"Thin4km", "--section 0.4mm:4000 --seed 6", false},
        LoopRow{"Thin5km", "--section 0.4mm:5000 --crosstalk 5 --seed 7", false, "Above "},
        LoopRow{"Thick200m", "--section 0.5mm:200 --crosstalk 10 --seed 8", false},
        LoopRow{"Thick500m", "--section 0.5mm:500", false},
        LoopRow{"Thick1km", "--section 0.5mm:1000 --seed 9", false},
        LoopRow{"Thick2km", "--section 0.5mm:2000 --crosstalk 20 --seed 10", false},
        LoopRow{"Thick3km", "--section 0.5mm:3000 --seed 11", false},
        LoopRow{"Thick4km", "--section 0.5mm:4000 --crosstalk 10 --seed 12", false},
        LoopRow{"Thick5km", "--section 0.5mm:5000 --seed 13", false},
        // Mixed gauge: the true length between the two cables' figures.
        LoopRow{"ThickThenThin", "--section 0.5mm:1200 --section 0.4mm:800 --crosstalk 5 --seed 4", false},
        LoopRow{"ThinThenThick", "--section 0.4mm:500 --section 0.5mm:2500 --seed 14", false},
        LoopRow{"ThreeSections", "--section 0.5mm:300 --section 0.4mm:1000 --section 0.5mm:700 --seed 15", false},
        // Open bridged taps whose first notch lies in the usable band: found.
        LoopRow{"Tap25m", "--section 0.4mm:500 --tap 0.4mm:25 --seed 16", true},
        LoopRow{"Tap50m", "--section 0.5mm:1000 --tap 0.5mm:50 --seed 17", true},
        LoopRow{"Tap80mCrosstalk", "--section 0.4mm:1500 --tap 0.4mm:80 --crosstalk 10 --seed 3", true},
        LoopRow{"Tap100mNearTheEnd", "--section 0.4mm:2000 --tap 0.4mm:100@1800 --crosstalk 10 --seed 18", true},
        LoopRow{"Tap200mOfThinOnThick", "--section 0.5mm:3000 --tap 0.4mm:200 --seed 19", true},
        LoopRow{"Tap300mNearTheExchange", "--section 0.5mm:2500 --tap 0.5mm:300@400 --crosstalk 10 --seed 20", true},
        // The first notch beyond the usable band, or under the first
        // downstream tone: no wrong tap, none required.
        LoopRow{"Tap25mOnALongLoop", "--section 0.4mm:3000 --tap 0.4mm:25 --seed 21", false},
        // Its first notch (about 105 kHz) under the band; the others in it.
        LoopRow{"Tap400m", "--section 0.4mm:1500 --tap 0.4mm:400 --seed 22", true, "A bridged tap about 400 m long: notches at"},
        // Long taps: the first notch under the band, a damped ripple above.
        LoopRow{"Tap450mOfThinNearTheExchange", "--section 0.4mm:1500 --tap 0.4mm:450@200 --seed 40", true},
        LoopRow{"Tap520mOfThickNearTheExchange", "--section 0.5mm:1800 --tap 0.5mm:520@300 --crosstalk 10 --seed 41", true},
        // Its first notch (108 kHz) under the band, its second (346 kHz)
        // above the band's top (about 290 kHz): only the ripple shows it.
        LoopRow{"Tap390mShownByItsRipple", "--section 0.4mm:6000 --tap 0.4mm:390@3000 --crosstalk 30 --seed 23", false,
                "A bridged tap about 3"},
        LoopRow{"Tap600mOfThickNearTheSubscriber", "--section 0.5mm:2000 --tap 0.5mm:600@1900 --seed 42", true},
        LoopRow{"Tap700mOfThinNearTheSubscriber", "--section 0.4mm:1000 --tap 0.4mm:700@900 --crosstalk 5 --seed 43", true},
        LoopRow{"Tap420mOfThinOnMixed", "--section 0.5mm:800 --section 0.4mm:700 --tap 0.4mm:420@1000 --seed 44", true},
        // One tap on a mixed loop, reported once.
        LoopRow{"Tap320mOnMixedOnce", "--section 0.5mm:1000 --section 0.4mm:900 --tap 0.4mm:320 --crosstalk 10 --seed 45", true},
        // A tap of 0.5 mm on a long loop of 0.4 mm: the fit of the thinner
        // cable leaves a residue a second tap of the same length and notch
        // series would take up, trading it for cable. One tap, once.
        LoopRow{"TapOfThickOnALongThinLoopOnce", "--section 0.4mm:5600 --tap 0.5mm:480@3500 --crosstalk 5 --seed 7", false},
        // Two taps of clearly different lengths.
        LoopRow{"TwoTaps60mAnd150m", "--section 0.4mm:1200 --tap 0.4mm:60@300 --tap 0.4mm:150@900 --seed 46", true},
        // Two taps of near lengths but notch series apart over the band:
        // both found, no third.
        LoopRow{"TwoTapsOfNearLengths",
                "--section 0.4mm:530 --section 0.4mm:1520 --tap 0.4mm:390@346 --tap 0.4mm:340@1809 --band-plan M --seed 120",
                true},
        // A second tap's loss adds to the first's in dB; were their
        // admittances added at one point, the loop would read 3.5 dB long.
        LoopRow{"TwoTapsNearTheExchange", "--section 0.4mm:460 --tap 0.5mm:115@210 --tap 0.4mm:300@17 --seed 57454", true},
        // A 20 m tap's first notch (about 2.4 MHz) above the band: not
        // reported, but its several dB at the band's top are no cable.
        LoopRow{"Tap20mKeptOutOfTheCable", "--section 0.4mm:1600 --tap 0.5mm:20@107 --crosstalk 23 --seed 43434", false},
        // Too short to tell from more cable.
        LoopRow{"Tap15m", "--section 0.4mm:1000 --tap 0.4mm:15 --seed 23", false},
        // AM stations: medium wave over crosstalk; a station under 10 dB
        // need not be found.
        LoopRow{"ThreeStations", "--section 0.5mm:2000 --crosstalk 20 --am 693:-100 --am 999:-96 --am 1440:-98", false},
        LoopRow{"StrongAndWeakStation", "--section 0.4mm:1000 --am 909:-120 --am 1215:-133 --seed 24", false},
        // Outside the medium-wave band: long wave, and above it.
        LoopRow{"LongWaveStation", "--section 0.4mm:3000 --crosstalk 10 --am 198:-112 --seed 25", false},
        LoopRow{"StationAboveMediumWave", "--section 0.5mm:1500 --crosstalk 5 --am 1850:-100 --seed 26", false},
        LoopRow{"TapAndStation", "--section 0.4mm:1500 --tap 0.4mm:60 --crosstalk 10 --am 558:-104 --seed 27", true},
        // A station 25 kHz from a tap's notch (about 690 kHz for 67 m),
        // through which the crosstalk passes.
        LoopRow{"StationBesideANotch", "--section 0.4mm:1500 --tap 0.4mm:67 --crosstalk 10 --am 666:-108 --seed 47", true},
        // A station 26 tones (112 kHz) above the first notch of a 30 m tap
        // (about 1,596 kHz), through which the crosstalk passes: the model
        // puts it 22 dB over the noise at its tone. The tones left out
        // around the broad notch of a short tap take in most of the
        // station's flanks, and the few left, where the notch pulls the
        // crosstalk down less, are no floor for it: the flanks are.
        LoopRow{"StationAboveAShortTapsNotch", "--section 0.4mm:1300 --tap 0.4mm:30 --crosstalk 30 --am 1700:-105 --seed 1",
                true},
        // Two stations 23 tones (99 kHz) apart, each 40 dB over the
        // background: neither is the other's floor.
        LoopRow{"TwoStations100kHzApart", "--section 0.4mm:1000 --am 698.625:-100 --am 797.8125:-100 --seed 53", false,
                "Medium-wave interference at 699 kHz, "},
        // Tone 464 is 2,001 kHz.
        LoopRow{"StationAt2001kHz", "--section 0.4mm:600 --am 2001:-110 --seed 48", false, "Interference at 2,001 kHz"},
        // Annex B and M: downstream from tone 64 (276 kHz).
        LoopRow{"AnnexBClean", "--section 0.4mm:2000 --band-plan B --seed 49", false,
                "Downstream measured from 276 kHz (tone 64) on"},
        LoopRow{"AnnexBTapped", "--section 0.5mm:1500 --tap 0.5mm:100 --band-plan B --upstream-bits --seed 50", true},
        LoopRow{"AnnexMStation", "--section 0.4mm:1200 --band-plan M --upstream-bits --crosstalk 10 --am 900:-100 --seed 51",
                false},
        // A driver that left ACTPSD unwritten: kelvorn prints 0 dBm/Hz.
        LoopRow{"ActpsdUnwritten", "--section 0.4mm:1800 --crosstalk 10 --no-actpsd --seed 52", false,
                "ACTPSD down reads 0 dBm/Hz"}),
    CaseName());

}  // namespace
