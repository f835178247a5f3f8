// The line verdict on dumps made from the physics of a loop: the two-port
// chain of cable sections and open taps between 100-ohm ends, worked out
// here with the standard library's complex numbers, and on small fixtures
// whose figures follow by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "export/read/parser.h"
#include "export/verdict/diagnosis.h"
#include "export_support.h"
#include "svg_reader.h"

namespace {

using nlohmann::json;
using Cx = std::complex<double>;

const double kToneHz = 4312.5;
const int kTones = 512;
const int kFirstDownstream = 33;
const int kFewestBits = 2;

// The primary constants per km of the two cables of the parametric model.
struct Primary {
    double r0c, ac, l0, lInf, b, fm, c, g0, ge;
};
const Primary kThin = {286.17578, 0.14769620, 675.36888e-6, 488.95186e-6, 0.92930728, 806.33863e3, 49e-9, 43e-9, 0.70};
const Primary kThick = {174.55888,      0.053073481, 617.29539e-6, 478.97099e-6, 1.1529766,
                        553.760e3,      50e-9,       234.87476e-15, 1.38};
// The attenuation at 1 MHz the model gives each, in dB/km.
const double kThinDbPerKm = 25.40, kThickDbPerKm = 20.39;

void Propagation(const Primary& p, double hz, Cx* gamma, Cx* z0)
{
    double w = 2 * M_PI * hz;
    double r = std::pow(std::pow(p.r0c, 4) + p.ac * hz * hz, 0.25);
    double x = std::pow(hz / p.fm, p.b);
    Cx z(r, w * (p.l0 + p.lInf * x) / (1 + x));
    Cx y(p.g0 * std::pow(hz, p.ge), w * p.c);
    *gamma = std::sqrt(z * y);
    *z0 = std::sqrt(z / y);
}

// A piece of the loop: `metres` of cable, or an open tap of that length
// bridged at this point.
struct Piece {
    const Primary* cable;
    double metres;
    bool tap;
};

struct Matrix {
    Cx a, b, c, d;
};

Matrix Times(const Matrix& x, const Matrix& y)
{
    return {x.a * y.a + x.b * y.c, x.a * y.b + x.b * y.d, x.c * y.a + x.d * y.c, x.c * y.b + x.d * y.d};
}

Cx Transfer(const std::vector<Piece>& loop, double hz)
{
    Matrix m = {1.0, 0.0, 0.0, 1.0};
    for (const Piece& piece : loop) {
        Cx g, z0;
        Propagation(*piece.cable, hz, &g, &z0);
        Cx gd = g * (piece.metres / 1000);
        if (piece.tap)
            m = Times(m, {1.0, 0.0, std::tanh(gd) / z0, 1.0});
        else
            m = Times(m, {std::cosh(gd), z0 * std::sinh(gd), std::sinh(gd) / z0, std::cosh(gd)});
    }
    const double zs = 100, zl = 100;
    return (zs + zl) / (m.a * zl + m.b + m.c * zs * zl + m.d * zs);
}

// A line test on the loop: the received signal against the noise, through
// kelvorn's printing in whole numbers. The noise is the background, or
// crosstalk at `crosstalkDbmHz` where given, with AM stations on top.
struct Line {
    std::vector<Piece> loop;
    double crosstalkDbmHz = -140;
    std::vector<std::pair<int, double>> stations;  // tone, dBm/Hz
    double jitterDb = 0.3;
    // From this tone on a tone carries half the bits its SNR allows.
    int shortFromTone = kTones;
    // Below it, every other tone one bit less: what the SNR's rounding to
    // whole dB may explain.
    bool oneBitLess = false;
    // Where downstream begins: below it the test measures nothing (HLIN
    // pairs of zeros, QLN at -150 dBm/Hz, no SNR), and the bit table holds
    // `upstreamBits` on each tone, the upstream loading some modems dump.
    int firstTone = kFirstDownstream;
    int upstreamBits = 0;
    // A modem that hears the quiet line on the tones below the band too
    // reports QLN there (the crosstalk and the stations on it) though HLIN
    // holds zeros.
    bool qlnBelowBand = false;
    // The crosstalk reaches the receiver through the loop's taps, so that
    // it dips at their notches as the signal does.
    bool crosstalkThroughTaps = false;
};

// What an open tap of `metres` bridged on a matched line takes off, in dB:
// -20 log10 |1 + tanh(gamma t) / 2|.
double TapLossDb(const Piece& tap, double hz)
{
    Cx g, z0;
    Propagation(*tap.cable, hz, &g, &z0);
    return 20 * std::log10(std::abs(1.0 + std::tanh(g * (tap.metres / 1000)) / 2.0));
}

// A fixed sequence in [-1, 1): the same dump on every run and build.
struct Jitter {
    uint32_t state = 12345;
    double Next()
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 8388608.0 - 1;
    }
};

std::string Dump(const Line& line, bool withQln = true, bool withScale = true)
{
    Jitter jitter;
    std::vector<Cx> h(kTones);
    std::vector<int> qln(kTones), snr(kTones), bits(kTones), gains(kTones);
    double largest = 0;
    for (int k = kFirstDownstream; k < kTones; ++k) {
        bool below = k < line.firstTone;
        double noise = line.crosstalkDbmHz;
        for (const Piece& piece : line.loop) {
            if (piece.tap && line.crosstalkThroughTaps && !below)
                noise -= TapLossDb(piece, k * kToneHz);
        }
        for (const auto& station : line.stations) {
            if (station.first == k)
                noise = station.second;
        }
        if (below) {
            qln[k] = line.qlnBelowBand ? static_cast<int>(std::lround(noise)) : -150;
            bits[k] = line.upstreamBits;
            continue;
        }
        noise += 0.4 * jitter.Next();
        qln[k] = static_cast<int>(std::lround(noise));
        Cx gain = Transfer(line.loop, k * kToneHz);
        double received = -40 + 20 * std::log10(std::abs(gain));
        // A received signal near the noise reads ragged.
        double spread = std::min(10.0, line.jitterDb + 8 * std::pow(10, (noise - received) / 20));
        h[k] = gain * std::pow(10, spread * jitter.Next() / 20);
        largest = std::max({largest, std::fabs(h[k].real()), std::fabs(h[k].imag())});
        double s = std::min(55.0, received - noise);
        snr[k] = s > 0 ? static_cast<int>(s) : 0;
        int allowed = static_cast<int>(std::floor((snr[k] - 11.55) / 3.0103));
        allowed = allowed > 15 ? 15 : allowed < 2 ? 0 : allowed;
        bits[k] = allowed;
        if (k >= line.shortFromTone)
            bits[k] = allowed / 2;
        else if (line.oneBitLess && k % 2 == 1 && allowed > kFewestBits)
            bits[k] = allowed - 1;
        gains[k] = bits[k] > 0 ? 512 : 0;
    }
    int scale = static_cast<int>(std::ceil(largest * 1073741824.0 / 32767));
    // Each set as `kelvorn delt --show SET` prints it, so that any may be
    // left out.
    std::string text = "ACTPSDds=-40,ACTPSDus=-38,\nACTATPds=19,ACTATPus=12,\n";
    if (withScale)
        text += Format("HLINSCds=%d\n", scale);
    text += "HLINpsds=";
    for (int k = 0; k < kTones; ++k) {
        text += Format("%ld,%ld%s", std::lround(h[k].real() * 1073741824.0 / scale),
                       std::lround(h[k].imag() * 1073741824.0 / scale), k + 1 < kTones ? "," : "\n");
    }
    auto list = [&text](const char* label, const std::vector<int>& values) {
        text += label;
        for (int k = 0; k < kTones; ++k)
            text += Format("%d%s", values[k], k + 1 < kTones ? "," : "\n");
    };
    if (withQln)
        list("QLNpsds=", qln);
    list("SNRpsds=", snr);
    list("BITSpsds=", bits);
    list("GAINSpsds=", gains);
    return text;
}

json Diagnosis(const std::string& text)
{
    return ExportJson(text)["delt"]["diagnosis"];
}

std::vector<std::string> Codes(const json& diagnosis)
{
    std::vector<std::string> codes;
    for (const json& finding : diagnosis["findings"])
        codes.push_back(finding["code"]);
    return codes;
}

double Tolerance(double truth, double part, double least)
{
    return std::max(std::fabs(truth) * part, least);
}

// The cable model gives the attenuation at 1 MHz the cable tables state, and
// the phase velocity of the propagation constant worked out by hand for
// 0.4 mm at 1 MHz: R 627 ohm/km, wL 3600 ohm/km, wC 0.3079 S/km, so
// beta = 33.41 rad/km and v = 2 pi 1e6 / 33.41 per km = 1.881e8 m/s.
TEST(CableModel, AttenuationAndVelocityAtOneMegahertz)
{
    EXPECT_NEAR(CableLossDbPerKm(CableAt(kCables[CABLE_04MM], 1e6)), kThinDbPerKm, 0.005);
    EXPECT_NEAR(CableLossDbPerKm(CableAt(kCables[CABLE_05MM], 1e6)), kThickDbPerKm, 0.005);
    EXPECT_NEAR(CablePhaseVelocity(CableAt(kCables[CABLE_04MM], 1e6), 1e6), 1.881e8, 0.002e8);
    // An 80 m tap of it is a quarter wavelength at v / 4t, about 590 kHz.
    EXPECT_NEAR(TapNotchHz(kCables[CABLE_04MM], 80, 0), 1.8e8 / 320, 25e3);
    EXPECT_NEAR(TapNotchHz(kCables[CABLE_04MM], 80, 1) / TapNotchHz(kCables[CABLE_04MM], 80, 0), 3, 0.15);
}

// Loops of known sections: the through path's attenuation at 1 MHz is the
// sum of each section's; a uniform loop's own cable gives its length, a
// mixed one lies between the two; taps are found with their length.
TEST(Diagnosis, LoopsFromThePhysics)
{
    const struct {
        const char* name;
        Line line;
        double thinM, thickM;  // of the through path
        std::vector<double> taps;  // metres
    } cases[] = {
        {"0.4 mm, 1.2 km", {{{&kThin, 1200, false}}}, 1200, 0, {}},
        {"0.5 mm, 3 km", {{{&kThick, 3000, false}}}, 0, 3000, {}},
        {"0.4 mm, 300 m", {{{&kThin, 300, false}}}, 300, 0, {}},
        {"mixed, 1 km of each", {{{&kThin, 1000, false}, {&kThick, 1000, false}}}, 1000, 1000, {}},
        {"0.4 mm, 1.5 km, an 80 m tap in the middle",
         {{{&kThin, 700, false}, {&kThin, 80, true}, {&kThin, 800, false}}},
         1500,
         0,
         {80}},
        {"0.5 mm, 2.5 km, a 250 m tap near the exchange",
         {{{&kThick, 300, false}, {&kThick, 250, true}, {&kThick, 2200, false}}},
         0,
         2500,
         {250}},
        // Under crosstalk of -125 dBm/Hz the band of 2.5 km ends near
        // 1.3 MHz, below the 30 m tap's first notch (v / 4t, about
        // 1.5 MHz): not claimed, and its loss is no cable either.
        {"0.4 mm, 2.5 km, a 30 m tap under crosstalk",
         {{{&kThin, 1000, false}, {&kThin, 30, true}, {&kThin, 1500, false}}, -125},
         2500,
         0,
         {}},
        // Too short to be told from more cable: no tap, and the loop a
        // little longer for it.
        {"0.4 mm, 1 km, a 12 m tap", {{{&kThin, 500, false}, {&kThin, 12, true}, {&kThin, 500, false}}}, 1000, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json d = Diagnosis(Dump(c.line));
        ASSERT_TRUE(d.is_object()) << d;
        const json& loop = d["loop"];
        double kl0 = (kThinDbPerKm * c.thinM + kThickDbPerKm * c.thickM) / 1000;
        EXPECT_NEAR(loop["electrical_length_db"].get<double>(), kl0, Tolerance(kl0, 0.05, 1.0));
        double metres = c.thinM + c.thickM;
        int thin = loop["length_m"]["0.4mm"], thick = loop["length_m"]["0.5mm"];
        // A loop of one cable fits its own cable best.
        if (c.thickM == 0) {
            EXPECT_NEAR(thin, metres, Tolerance(metres, 0.08, 50));
            EXPECT_EQ(loop["best_fit"], "0.4mm");
        } else if (c.thinM == 0) {
            EXPECT_NEAR(thick, metres, Tolerance(metres, 0.08, 50));
            EXPECT_EQ(loop["best_fit"], "0.5mm");
        } else {
            EXPECT_LE(thin, metres * 1.05);
            EXPECT_GE(thick, metres * 0.95);
        }
        ASSERT_EQ(d["bridged_taps"].size(), c.taps.size()) << d["bridged_taps"];
        for (size_t i = 0; i < c.taps.size(); ++i) {
            const json& tap = d["bridged_taps"][i];
            EXPECT_NEAR(tap["length_m"].get<double>(), c.taps[i], Tolerance(c.taps[i], 0.15, 10));
            // The first notch listed where the tap is a quarter wavelength
            // long, the next at three quarters: v / 4t, 3v / 4t.
            ASSERT_FALSE(tap["notches_khz"].empty());
            double quarter = 1.85e8 / (4 * c.taps[i]) / 1000;
            double first = tap["notches_khz"][0];
            EXPECT_TRUE(std::fabs(first - quarter) < 0.12 * quarter || std::fabs(first - 3 * quarter) < 0.12 * quarter)
                << first;
        }
        // Nothing in the noise but the background or crosstalk.
        EXPECT_EQ(d["interference"], json::array());
        EXPECT_NEAR(d["noise"]["floor_dbm_hz"].get<double>(), c.line.crosstalkDbmHz, 1.5);
        std::vector<std::string> codes = Codes(d);
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes[0], "loop_length");
        EXPECT_EQ(std::count(codes.begin(), codes.end(), "bridged_tap"), static_cast<long>(c.taps.size()));
        bool clean = c.taps.empty() && c.line.crosstalkDbmHz < -130;
        EXPECT_EQ(std::count(codes.begin(), codes.end(), "clean"), clean ? 1 : 0);
    }
}

// Noise fixtures worked out by hand: crosstalk at -120 dBm/Hz is 20 dB over
// the -140 background; a station at tone 161 (694.3125 kHz) of -100 dBm/Hz
// stands 20 dB over its neighbours, in the medium-wave band (531-1602 kHz);
// tone 123 (530.4375 kHz) lies just below it, 372 (1604.25 kHz) just above.
// One at tone 250 only 8 dB over the floor is no peak.
TEST(Diagnosis, InterferenceAndCrosstalk)
{
    Line line;
    line.loop = {{&kThin, 1000, false}};
    line.crosstalkDbmHz = -120;
    line.stations = {{123, -105}, {161, -100}, {250, -112}, {372, -108}};
    json d = Diagnosis(Dump(line));
    EXPECT_NEAR(d["noise"]["floor_dbm_hz"].get<double>(), -120, 0.5);
    EXPECT_NEAR(d["noise"]["above_background_db"].get<double>(), 20, 0.5);
    const json& peaks = d["interference"];
    ASSERT_EQ(peaks.size(), 3u) << peaks;
    const struct {
        int tone;
        double khz;
        double height;
        bool mediumWave;
    } expected[] = {{123, 530.4375, 15, false}, {161, 694.3125, 20, true}, {372, 1604.25, 12, false}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(peaks[i]["tone"], expected[i].tone);
        EXPECT_EQ(peaks[i]["frequency_khz"], expected[i].khz);
        EXPECT_NEAR(peaks[i]["height_db"].get<double>(), expected[i].height, 1.0);
        EXPECT_EQ(peaks[i]["medium_wave"], expected[i].mediumWave);
    }
    std::vector<std::string> texts;
    for (const json& finding : d["findings"])
        texts.push_back(finding["text"]);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Medium-wave interference at 694 kHz, 20 dB above the noise"),
              texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Interference at 1,604 kHz, 12 dB above the noise"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Crosstalk: the noise floor is 20 dB above the background"),
              texts.end());
    std::vector<std::string> codes = Codes(d);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "clean"), 0);
}

// Two stations three tones (13 kHz) apart are two peaks; one between two
// tones, heard on both alike, is one, at the first.
TEST(Diagnosis, StationsApartAndBetweenTones)
{
    Line line;
    line.loop = {{&kThin, 1000, false}};
    line.crosstalkDbmHz = -120;
    line.stations = {{240, -104}, {243, -104}, {300, -104}, {301, -104}};
    const json peaks = Diagnosis(Dump(line))["interference"];
    std::vector<int> tones;
    for (const json& peak : peaks)
        tones.push_back(peak["tone"]);
    EXPECT_EQ(tones, std::vector<int>({240, 243, 300})) << peaks;
}

// The dump with its SNR and bits lines replaced by the ones given.
std::string WithSets(const std::string& dump, const std::string& snr, const std::string& bits)
{
    std::string text = dump.substr(0, dump.find("SNRpsds="));
    return text + snr + bits + dump.substr(dump.find("GAINSpsds="));
}

std::string ListLine(const char* label, const std::vector<int>& values)
{
    std::string text = label;
    for (size_t k = 0; k < values.size(); ++k)
        text += Format("%d%s", values[k], k + 1 < values.size() ? "," : "\n");
    return text;
}

// The bits against the SNR on a fixture worked out by hand: a tone of SNR
// s carries floor((s - 11.55) / 3.01) bits, at most 15 and none below 2, so
// the tones take turns (tone mod 4) at 60 dB (15 bits, the most), 42 dB
// (10.1: 10), 20 dB (2.8: 2) and 13 dB (0.5: none). Below tone 300 each
// carries what it may, but every odd tone with bits one less (the SNR's
// rounding may explain a bit); from tone 300 on each half of it: 15 -> 7
// and 10 -> 5 are short (by 8 and 5), 2 -> 1 is not.
TEST(Diagnosis, BitsBelowWhatTheSnrAllows)
{
    const struct {
        int snr, allowed;
    } kTurns[4] = {{60, 15}, {42, 10}, {20, 2}, {13, 0}};
    const int kShortFrom = 300;
    Line line;
    line.loop = {{&kThin, 1000, false}};
    line.crosstalkDbmHz = -120;
    std::vector<int> snr(kTones, 0), bits(kTones, 0);
    int allowedSum = 0, carriedSum = 0, shortTones = 0, missing = 0, lastShort = -1;
    for (int k = kFirstDownstream; k < kTones; ++k) {
        snr[k] = kTurns[k % 4].snr;
        int allowed = kTurns[k % 4].allowed;
        bits[k] = k >= kShortFrom ? allowed / 2 : allowed > 0 && k % 2 == 1 ? allowed - 1 : allowed;
        allowedSum += allowed;
        carriedSum += bits[k];
        if (k >= kShortFrom && allowed - bits[k] >= 2) {
            ++shortTones;
            missing += allowed - bits[k];
            lastShort = k;
        }
    }
    // The first tone from 300 on with bits: 300 is 0 mod 4, at 15 bits.
    // 212 tones from 300 to 511, half of them 15- or 10-bit ones.
    ASSERT_EQ(shortTones, 106);
    json d = Diagnosis(WithSets(Dump(line), ListLine("SNRpsds=", snr), ListLine("BITSpsds=", bits)));
    const json& reading = d["bits"];
    EXPECT_EQ(reading["snr_rate_kbps"], allowedSum * 4);
    EXPECT_EQ(reading["bits_rate_kbps"], carriedSum * 4);
    EXPECT_EQ(reading["short_tones"], shortTones);
    EXPECT_EQ(reading["missing_bits"], missing);
    EXPECT_EQ(reading["first_short_tone"], kShortFrom);
    EXPECT_EQ(reading["last_short_tone"], lastShort);
    std::vector<std::string> codes = Codes(d);
    EXPECT_NE(std::find(codes.begin(), codes.end(), "bits_below_snr"), codes.end());
    // Bits that follow the SNR: none short, and no last short tone.
    bits = snr;
    for (int k = kFirstDownstream; k < kTones; ++k)
        bits[k] = kTurns[k % 4].allowed;
    d = Diagnosis(WithSets(Dump(line), ListLine("SNRpsds=", snr), ListLine("BITSpsds=", bits)));
    EXPECT_EQ(d["bits"]["short_tones"], 0);
    EXPECT_EQ(d["bits"]["first_short_tone"], nullptr);
    EXPECT_EQ(d["bits"]["last_short_tone"], nullptr);
    EXPECT_EQ(d["bits"]["bits_rate_kbps"], allowedSum * 4);
    // SNR but no bits carried (a test with the line down): no rate to call
    // short.
    d = Diagnosis(WithSets(Dump(line), ListLine("SNRpsds=", snr), ListLine("BITSpsds=", std::vector<int>(kTones, 0))));
    codes = Codes(d);
    EXPECT_EQ(std::find(codes.begin(), codes.end(), "bits_below_snr"), codes.end()) << d["findings"];
}

// The DELT data of a dump as the parser reads them; the document's figures
// point into the text it keeps.
struct ParsedDump {
    std::string text;
    ExportDocument doc;
};

bool ParseDump(const std::string& text, ParsedDump* parsed)
{
    ExportError error = {};
    parsed->text = text;
    Parser p = {parsed->text.data(), parsed->text.data() + parsed->text.size(), 0, &parsed->doc, &error};
    while (p.next != p.end) {
        if (!ParseNextReport(&p))
            return false;
    }
    return true;
}

// Two lines judged at once, each in its own working memory, come out as
// each does alone: the verdict keeps nothing of its own between calls.
TEST(Diagnosis, TwoLinesJudgedAtOnce)
{
    Line tapped;
    tapped.loop = {{&kThin, 700, false}, {&kThin, 80, true}, {&kThin, 800, false}};
    Line noisy;
    noisy.loop = {{&kThick, 2500, false}};
    noisy.crosstalkDbmHz = -118;
    noisy.stations = {{161, -100}};
    std::vector<ParsedDump> parsed(2);
    ASSERT_TRUE(ParseDump(Dump(tapped), &parsed[0]));
    ASSERT_TRUE(ParseDump(Dump(noisy), &parsed[1]));
    std::vector<VerdictWork> work(2);
    std::vector<LineDiagnosis> alone(2), together(2);
    for (int i = 0; i < 2; ++i)
        DiagnoseLine(parsed[i].doc.delt, &work[i], &alone[i]);
    ASSERT_EQ(alone[0].bridgedTaps.count, 1);
    ASSERT_EQ(alone[1].interference.count, 1);
    const int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        std::thread other([&] { DiagnoseLine(parsed[1].doc.delt, &work[1], &together[1]); });
        DiagnoseLine(parsed[0].doc.delt, &work[0], &together[0]);
        other.join();
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(together[i].loop.km, alone[i].loop.km);
            EXPECT_EQ(together[i].loop.rmsDb, alone[i].loop.rmsDb);
            ASSERT_EQ(together[i].findingCount, alone[i].findingCount);
            for (int f = 0; f < alone[i].findingCount; ++f)
                EXPECT_STREQ(together[i].findings[f].text, alone[i].findings[f].text);
        }
    }
}

// A line that earns many findings keeps them all: two taps, six stations
// (four named, the rest summed up), crosstalk, short bits, and an upper
// band under the noise. Each is in the JSON and on the page.
TEST(Diagnosis, NoFindingIsDropped)
{
    Line line;
    // 2.8 km of 0.4 mm loses 71 dB at 1 MHz: under -118 dBm/Hz of
    // crosstalk the signal sinks to the 10 dB margin below 1 MHz. The taps'
    // first notches, v/4t: 250 m at about 190 kHz, 100 m at about 470 kHz.
    line.loop = {{&kThin, 1000, false}, {&kThin, 250, true}, {&kThin, 1000, false}, {&kThin, 100, true},
                 {&kThin, 800, false}};
    line.crosstalkDbmHz = -118;
    line.stations = {{45, -95}, {100, -95}, {140, -95}, {200, -95}, {260, -95}, {400, -95}};
    line.shortFromTone = 40;
    std::string text = Dump(line);
    json d = Diagnosis(text);
    ASSERT_TRUE(d.is_object());
    std::vector<std::string> codes = Codes(d);
    const struct {
        const char* code;
        long count;
    } kEarned[] = {{"loop_length", 1}, {"band_limited", 1}, {"bridged_tap", 2}, {"interference", 5},
                   {"crosstalk", 1},   {"bits_below_snr", 1}};
    for (const auto& earned : kEarned)
        EXPECT_EQ(std::count(codes.begin(), codes.end(), earned.code), earned.count) << earned.code << ": " << d;
    Exported page = Export(text, FORMAT_HTML);
    ASSERT_EQ(page.status, EXPORT_OK);
    for (const json& finding : d["findings"])
        EXPECT_NE(page.out.find(finding["text"].get<std::string>()), std::string::npos) << finding;
}

// A loop so long that its upper band lies under the noise: the reading says
// the band it rests on, and a tap whose notches lie above it is not claimed.
TEST(Diagnosis, LongLoopRestsOnItsLowerBand)
{
    Line line;
    line.loop = {{&kThin, 5000, false}};
    line.crosstalkDbmHz = -125;
    json d = Diagnosis(Dump(line));
    const json& loop = d["loop"];
    // -40 dBm/Hz less 127 dB (5 km at 25.4 dB/km) is -167 at 1 MHz: under
    // the noise; the signal stands 10 dB over it only below about 600 kHz.
    EXPECT_LT(loop["usable_top_khz"].get<double>(), 700);
    EXPECT_GT(loop["usable_top_khz"].get<double>(), 300);
    EXPECT_NEAR(loop["length_m"]["0.4mm"].get<double>(), 5000, 400);
    std::vector<std::string> codes = Codes(d);
    EXPECT_NE(std::find(codes.begin(), codes.end(), "band_limited"), codes.end());
}

// The dump's line that begins with `label`, replaced.
std::string Replaced(const std::string& dump, const std::string& label, const std::string& line)
{
    size_t at = dump.find(label);
    size_t end = dump.find('\n', at);
    return dump.substr(0, at) + line + dump.substr(end + 1);
}

// The HLIN pairs of the dump, each as printed.
std::vector<std::string> HlinPairs(const std::string& dump)
{
    size_t at = dump.find("HLINpsds=") + strlen("HLINpsds=");
    std::string line = dump.substr(at, dump.find('\n', at) - at);
    std::vector<std::string> values, pairs;
    size_t start = 0;
    for (size_t comma = line.find(','); start <= line.size(); comma = line.find(',', start)) {
        values.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    for (size_t i = 0; i + 1 < values.size(); i += 2)
        pairs.push_back(values[i] + "," + values[i + 1]);
    return pairs;
}

std::string HlinLine(const std::vector<std::string>& pairs)
{
    std::string line = "HLINpsds=";
    for (size_t i = 0; i < pairs.size(); ++i)
        line += pairs[i] + (i + 1 < pairs.size() ? "," : "\n");
    return line;
}

// What no loop explains and values no modem reports: the part concerned is
// null and a finding says why, never a length, a tap or a floor.
TEST(Diagnosis, WhatCannotBeJudged)
{
    Line line;
    line.loop = {{&kThin, 1500, false}, {&kThin, 200, true}};
    line.crosstalkDbmHz = -125;
    const std::string dump = Dump(line);
    std::vector<std::string> pairs = HlinPairs(dump);
    ASSERT_EQ(pairs.size(), static_cast<size_t>(kTones));
    // A flat channel: every downstream tone at the gain of tone 100.
    std::vector<std::string> flat = pairs, reversed = pairs, two(kTones, "0,0");
    for (int k = kFirstDownstream; k < kTones; ++k) {
        flat[k] = pairs[100];
        reversed[k] = pairs[kTones - 1 - (k - kFirstDownstream)];
    }
    two[100] = pairs[100];
    two[101] = pairs[101];
    std::vector<int> qlnHigh(kTones, -125), bitsHigh(kTones, 4);
    qlnHigh[200] = 2147483647;
    bitsHigh[250] = 127;
    std::vector<int> snr(kTones, 30);
    const struct {
        const char* name;
        std::string text;
        const char* nullPart;
        const char* sentence;
    } cases[] = {
        {"a scale no driver writes", Replaced(dump, "HLINSCds=", "HLINSCds=2147483647\n"), "loop",
         "The loop is not determinable: no loop of 0.4 or 0.5 mm cable fits Hlog"},
        {"a flat channel", Replaced(dump, "HLINpsds=", HlinLine(flat)), "loop",
         "The loop is not determinable: no loop of 0.4 or 0.5 mm cable fits Hlog"},
        {"tones in reverse order", Replaced(dump, "HLINpsds=", HlinLine(reversed)), "loop",
         "The loop is not determinable: no loop of 0.4 or 0.5 mm cable fits Hlog"},
        {"two tones", Replaced(dump, "HLINpsds=", HlinLine(two)), "loop",
         "The loop is not determinable: 2 tones stand 10 dB above the noise, and a fit needs 16"},
        {"a QLN of 2^31 - 1", Replaced(dump, "QLNpsds=", ListLine("QLNpsds=", qlnHigh)), "noise",
         "The noise is not determinable: QLN reads 2147483647 at tone 200, outside the -150 to -23 dBm/Hz"},
        {"bits of 127", WithSets(dump, ListLine("SNRpsds=", snr), ListLine("BITSpsds=", bitsHigh)), "bits",
         "The bits are not determinable: bits reads 127 at tone 250, outside the 0 to 15 bits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json d = Diagnosis(c.text);
        ASSERT_TRUE(d.is_object()) << d;
        EXPECT_EQ(d[c.nullPart], nullptr) << d[c.nullPart];
        if (std::string(c.nullPart) == "loop")
            EXPECT_EQ(d["bridged_taps"], nullptr);
        if (std::string(c.nullPart) == "noise")
            EXPECT_EQ(d["interference"], nullptr);
        bool said = false;
        for (const json& finding : d["findings"]) {
            std::string text = finding["text"];
            if (text.compare(0, strlen(c.sentence), c.sentence) == 0)
                said = finding["code"] == "not_determinable";
            EXPECT_NE(finding["code"], "clean") << text;
        }
        EXPECT_TRUE(said) << d["findings"];
    }
}

// What cannot be judged is null; without the HLIN pairs, HLINSC or QLN, or
// with sets of no tone (a test not started or still running), there is no
// verdict at all.
TEST(Diagnosis, MissingDataSets)
{
    Line line;
    line.loop = {{&kThin, 1500, false}};
    EXPECT_EQ(Diagnosis(Dump(line, false, true)), nullptr);
    EXPECT_EQ(Diagnosis(Dump(line, true, false)), nullptr);
    EXPECT_EQ(Diagnosis("ACTPSDds=0,ACTPSDus=0,ACTATPds=0,ACTATPus=0,HLINSCds=0\nHLINpsds=\nQLNpsds=\nSNRpsds=\n"
                        "BITSpsds=\nGAINSpsds=\n"),
              nullptr);
    // Without SNR and bits the loop and the noise are still read.
    std::string full = Dump(line);
    std::string noBits = full.substr(0, full.find("SNRpsds="));
    json d = Diagnosis(noBits);
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["bits"], nullptr);
    // Clean, but nothing said of bits that were not dumped.
    EXPECT_EQ(d["findings"].back(),
              json({{"code", "clean"}, {"text", "No bridged tap, interference or crosstalk seen"}}));
    EXPECT_NEAR(d["loop"]["length_m"]["0.4mm"].get<double>(), 1500, 120);
    EXPECT_TRUE(d["noise"].is_object());
    // Every tone under the noise (-40 dBm/Hz sent, 14 dB lost at the
    // lowest tone, -60 dBm/Hz of noise): the loop and its taps cannot be
    // judged, the noise can.
    line.crosstalkDbmHz = -60;
    d = Diagnosis(Dump(line));
    ASSERT_TRUE(d.is_object()) << d;
    EXPECT_EQ(d["loop"], nullptr);
    EXPECT_EQ(d["bridged_taps"], nullptr);
    EXPECT_NEAR(d["noise"]["floor_dbm_hz"].get<double>(), -60, 0.5);
    const char* unjudged = "The loop cannot be judged: no tone's signal stands 10 dB above the noise";
    // Not a length: the advice a portal shows for its code is a retest's.
    EXPECT_EQ(d["findings"][0], json({{"code", "not_determinable"}, {"text", unjudged}}));
    // Sets of a few tones, none downstream: nothing to judge but a verdict.
    d = Diagnosis("HLINSCds=1\nHLINpsds=0,0,1,0,1,0\nQLNpsds=-140,-100,-100\n");
    ASSERT_TRUE(d.is_object()) << d;
    EXPECT_EQ(d["noise"], nullptr);
    EXPECT_EQ(d["interference"], nullptr);
}

// Every verdict mark's label sits above its mark: a peak's frequency
// above the top of its marker, in the panel; a notch's frequency inside
// the panel's plot, beside the top of its line, with the tap's caption
// below it.
void ExpectLabelsAboveMarks(const std::vector<SvgElement>& picture)
{
    for (const char* panel : {"hlog", "qln"}) {
        SCOPED_TRACE(panel);
        std::vector<SvgElement> paths = ElementsOf(picture, panel, "verdict", "path");
        std::vector<SvgElement> labels = ElementsOf(picture, panel, "verdict", "text");
        PanelScale scale = ScaleOf(picture, panel);
        int marks = 0;
        for (const SvgElement& path : paths) {
            const std::string& cls = path.attributes.at("class");
            if (cls != "peak" && cls != "notch")
                continue;
            // A notch is "M x top v height", a peak's marker a triangle.
            double x = 0, highest = 0, lowest = 0;
            if (cls == "notch") {
                double height = 0;
                ASSERT_EQ(sscanf(path.attributes.at("d").c_str(), "M%lf %lfv%lf", &x, &highest, &height), 3);
                lowest = highest + height;
            } else {
                // "M x y l-dx -dy h2dx z": the point below, the top edge above.
                double y = 0, dx = 0, dy = 0;
                ASSERT_EQ(sscanf(path.attributes.at("d").c_str(), "M%lf %lfl%lf %lf", &x, &y, &dx, &dy), 4);
                highest = y + dy;
                lowest = y;
            }
            std::string khz = Format("%ld", std::lround(ToneAt(scale, x) * kToneHz / 1000));
            const SvgElement* label = nullptr;
            for (const SvgElement& text : labels) {
                if (text.text == khz && std::fabs(atof(text.attributes.at("x").c_str()) - x) <= 4)
                    label = &text;
            }
            ASSERT_NE(label, nullptr) << "no label " << khz << " beside the mark at x " << x;
            double y = atof(label->attributes.at("y").c_str());
            ++marks;
            if (cls == "peak") {
                EXPECT_LT(y, highest) << "the peak's label " << khz << " is not above its marker";
                EXPECT_GT(y, 0);
                continue;
            }
            // A notch's line runs from the plot's top to its bottom; its
            // label's baseline within its upper part.
            EXPECT_GT(y, highest) << "the notch's label " << khz << " lies above the plot";
            EXPECT_LT(y, highest + (lowest - highest) / 4) << "the notch's label " << khz << " sits low";
            for (const SvgElement& text : labels) {
                if (text.text.find("tap of") == 0 && atof(text.attributes.at("x").c_str()) == atof(label->attributes.at("x").c_str()))
                    EXPECT_GT(atof(text.attributes.at("y").c_str()), y) << "the tap's caption above its notches";
            }
        }
        EXPECT_GT(marks, 0);
    }
}

// The picture shows the verdict: the findings under the header, the fitted
// through path dashed over Hlog where the physics of the loop without its
// tap puts it, a line at each notch and a marker at each peak.
TEST(Diagnosis, PictureShowsTheVerdict)
{
    Line line;
    line.loop = {{&kThin, 700, false}, {&kThin, 80, true}, {&kThin, 800, false}};
    line.crosstalkDbmHz = -130;
    line.stations = {{161, -100}};
    std::string text = Dump(line);
    json d = Diagnosis(text);
    Exported exported = Export(text, FORMAT_SVG);
    ASSERT_EQ(exported.status, EXPORT_OK);
    std::vector<SvgElement> picture = ReadSvg(exported.out);
    std::vector<std::string> shown, found;
    for (const SvgElement& finding : ElementsOf(picture, "findings", "", "text"))
        shown.push_back(finding.text);
    for (const json& finding : d["findings"])
        found.push_back(finding["text"]);
    EXPECT_EQ(shown, found);
    ASSERT_EQ(d["bridged_taps"].size(), 1u);

    PanelScale scale = ScaleOf(picture, "hlog");
    std::vector<double> notchTones;
    int fitPoints = 0;
    for (const SvgElement& path : ElementsOf(picture, "hlog", "verdict", "path")) {
        const std::string& d = path.attributes.at("d");
        if (path.attributes.at("class") == "notch") {
            notchTones.push_back(ToneAt(scale, atof(d.c_str() + 1)));
            continue;
        }
        ASSERT_EQ(path.attributes.at("class"), "fit");
        for (const auto& subpath : PathPoints(d)) {
            for (const SvgPoint& point : subpath) {
                double tone = ToneAt(scale, point.x);
                double through = 20 * std::log10(std::abs(Transfer({{&kThin, 1500, false}}, tone * kToneHz)));
                EXPECT_NEAR(ValueAt(scale, point.y), through, 1.0) << "tone " << tone;
                ++fitPoints;
            }
        }
    }
    EXPECT_GT(fitPoints, 400);
    const json& notches = d["bridged_taps"][0]["notch_tones"];
    ASSERT_EQ(notchTones.size(), notches.size());
    for (size_t i = 0; i < notchTones.size(); ++i)
        EXPECT_NEAR(notchTones[i], notches[i].get<double>(), 0.1);

    PanelScale qln = ScaleOf(picture, "qln");
    std::vector<SvgElement> marks = ElementsOf(picture, "qln", "verdict", "path");
    std::vector<double> peakTones;
    for (const SvgElement& mark : marks) {
        if (mark.attributes.at("class") == "peak")
            peakTones.push_back(ToneAt(qln, atof(mark.attributes.at("d").c_str() + 1)));
    }
    ASSERT_EQ(peakTones.size(), 1u);
    EXPECT_NEAR(peakTones[0], 161, 0.1);
    // Its label is its frequency in kHz: 161 x 4.3125 = 694.3.
    bool labelled = false;
    for (const SvgElement& label : ElementsOf(picture, "qln", "verdict", "text"))
        labelled = labelled || label.text == "694";
    EXPECT_TRUE(labelled) << "no label 694 beside the peak";
    ExpectLabelsAboveMarks(picture);
}

std::vector<std::string> Texts(const json& diagnosis)
{
    std::vector<std::string> texts;
    for (const json& finding : diagnosis["findings"])
        texts.push_back(finding["text"]);
    return texts;
}

bool Holds(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Stations 26 tones apart, beyond each other's flanks, each over crosstalk
// of -120 dBm/Hz by 20 dB and one more for each before it: the first four
// are named one by one, the others summed up in one finding that counts
// them and gives the highest, the last one's.
TEST(Diagnosis, StationsNamedAndSummedUp)
{
    const int kFirstStation = 60, kApart = 26, kListed = 12;
    for (int stations : {4, 5, 14}) {
        SCOPED_TRACE(stations);
        Line line;
        line.loop = {{&kThin, 1000, false}};
        line.crosstalkDbmHz = -120;
        for (int i = 0; i < stations; ++i)
            line.stations.push_back({kFirstStation + kApart * i, -100.0 + i});
        json d = Diagnosis(Dump(line));
        ASSERT_TRUE(d.is_object()) << d;
        // The list holds the first twelve; the summary counts them all.
        const json& peaks = d["interference"];
        ASSERT_EQ(peaks.size(), static_cast<size_t>(std::min(stations, kListed))) << peaks;
        for (int i = 0; i < std::min(stations, kListed); ++i) {
            EXPECT_EQ(peaks[i]["tone"], kFirstStation + kApart * i);
            EXPECT_EQ(peaks[i]["height_db"], 20.0 + i);
        }
        std::vector<std::string> texts = Texts(d);
        std::vector<std::string> codes = Codes(d);
        int named = std::min(stations, 4);
        int summed = stations - named;
        EXPECT_EQ(std::count(codes.begin(), codes.end(), "interference"), named + (summed > 0 ? 1 : 0)) << d["findings"];
        for (int i = 0; i < named; ++i) {
            int tone = kFirstStation + kApart * i;
            double hz = tone * kToneHz;
            const char* kind = hz >= 531e3 && hz <= 1602e3 ? "Medium-wave interference" : "Interference";
            std::string text = Format("%s at %ld kHz, %d dB above the noise", kind, std::lround(hz / 1000), 20 + i);
            EXPECT_TRUE(Holds(texts, text)) << text << " not among " << d["findings"];
        }
        std::string summary;
        if (summed == 1)
            summary = Format("1 more narrow peak in the noise, up to %d dB above it", 20 + stations - 1);
        else if (summed > 1)
            summary = Format("%d more narrow peaks in the noise, up to %d dB above it", summed, 20 + stations - 1);
        if (!summary.empty())
            EXPECT_TRUE(Holds(texts, summary)) << summary << " not among " << d["findings"];
        for (const std::string& text : texts) {
            EXPECT_NE(text.compare(0, strlen("0 more"), "0 more"), 0) << text;
            EXPECT_EQ(text.find("1 more narrow peaks"), std::string::npos) << text;
        }
    }
}

// A station of -100 dBm/Hz whose flanks alternate -121 and -119 dBm/Hz,
// mirrored about it so that each value holds half of the 34 flank tones:
// the floor beside it is their median, -120, and the station stands 20.0 dB
// over it, without jitter to blur it.
TEST(Diagnosis, StationHeightOverTheMedianOfItsFlanks)
{
    const int kStation = 200;
    Line line;
    line.loop = {{&kThin, 1000, false}};
    line.crosstalkDbmHz = -120;
    line.jitterDb = 0;
    std::vector<int> qln(kTones, 0);
    for (int k = kFirstDownstream; k < kTones; ++k) {
        int apart = std::abs(k - kStation);
        int side = k > kStation ? 1 : -1;
        qln[k] = -120 + (apart % 2 == 0 ? -side : side);
    }
    qln[kStation] = -100;
    json d = Diagnosis(Replaced(Dump(line), "QLNpsds=", ListLine("QLNpsds=", qln)));
    const json& peaks = d["interference"];
    ASSERT_EQ(peaks.size(), 1u) << peaks;
    EXPECT_EQ(peaks[0]["tone"], kStation);
    EXPECT_EQ(peaks[0]["height_db"], 20.0);
    EXPECT_TRUE(Holds(Texts(d), "Medium-wave interference at 863 kHz, 20 dB above the noise")) << d["findings"];
}

// The tone at which an open tap of the cable, `metres` long, is an odd
// number of quarter wavelengths, beta t = (2n + 1) pi / 2: where its
// admittance has a pole and the loop a notch. Found by bisection on the
// fixture's own propagation constant, which grows with frequency.
double NotchTone(const Primary& cable, double metres, int n)
{
    double low = 1e3, high = 4e6;
    for (int round = 0; round < 60; ++round) {
        double mid = (low + high) / 2;
        Cx g, z0;
        Propagation(cable, mid, &g, &z0);
        if (g.imag() * metres / 1000 < (2 * n + 1) * M_PI / 2)
            low = mid;
        else
            high = mid;
    }
    return low / kToneHz;
}

// A 400 m tap's first notch lies below the band (about 105 kHz), its next
// ones each 2 v / 4t (about 210 kHz) above: every one of them within the band
// judged is listed, up to the eight a reading holds, the first above the
// band's start and the eighth too, and none that the tap does not have.
TEST(Diagnosis, EveryNotchOfALongTapInTheBand)
{
    Line line;
    line.loop = {{&kThin, 1000, false}, {&kThin, 400, true}, {&kThin, 500, false}};
    json d = Diagnosis(Dump(line));
    ASSERT_EQ(d["bridged_taps"].size(), 1u) << d;
    const json& tap = d["bridged_taps"][0];
    EXPECT_NEAR(tap["length_m"].get<double>(), 400, 0.15 * 400);
    int first = d["loop"]["band_tones"][0], last = d["loop"]["band_tones"][1];
    std::vector<double> expected;
    for (int n = 0; expected.size() < 8; ++n) {
        double tone = NotchTone(kThin, 400, n);
        if (tone > last)
            break;
        if (tone >= first)
            expected.push_back(tone);
    }
    ASSERT_EQ(expected.size(), 8u) << "the fixture's band holds fewer than eight notches";
    EXPECT_LT(NotchTone(kThin, 400, 0), first);
    const json& listed = tap["notch_tones"];
    ASSERT_EQ(listed.size(), expected.size()) << listed;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(listed[i].get<double>(), expected[i], std::max(2.0, 0.05 * expected[i])) << "notch " << i;
}

// A tap's notch pulls down the crosstalk that passes it as it does the
// signal. Beside the 67 m tap's notch near 690 kHz (tone 160) a station 12
// dB over the crosstalk, 26 kHz (6 tones) from it, is found, and the
// notch's walls, where the crosstalk climbs back to its level, make no
// station.
TEST(Diagnosis, StationBesideANotchOverTheFloorWithoutIt)
{
    const int kStation = 154;
    Line line;
    line.loop = {{&kThin, 700, false}, {&kThin, 67, true}, {&kThin, 800, false}};
    line.crosstalkDbmHz = -120;
    line.crosstalkThroughTaps = true;
    line.stations = {{kStation, -108}};
    // The notch is deep: the crosstalk at it lies well under the level.
    Piece tap = line.loop[1];
    ASSERT_GT(TapLossDb(tap, NotchTone(kThin, 67, 0) * kToneHz), 10);
    json d = Diagnosis(Dump(line));
    ASSERT_EQ(d["bridged_taps"].size(), 1u) << d;
    const json& peaks = d["interference"];
    ASSERT_EQ(peaks.size(), 1u) << peaks;
    EXPECT_EQ(peaks[0]["tone"], kStation);
    // The notch's dip is broad (the tap's loss is over 3 dB from 0.7 to
    // 1.3 times its frequency), so the floor around the station lies
    // between the crosstalk's level and the dip at the station's own tone:
    // the station stands no less over it than over the level, and no more
    // than over the noise at its tone. Each within the half dB that QLN's
    // printing takes.
    double level = -108 - line.crosstalkDbmHz;
    double ownTone = -108 - (line.crosstalkDbmHz - TapLossDb(tap, kStation * kToneHz));
    ASSERT_GT(ownTone, level + 5);
    double height = peaks[0]["height_db"];
    EXPECT_GE(height, level - 0.5);
    EXPECT_LE(height, ownTone + 0.5);
}

// Where the crosstalk passes a tap it dips at the tap's notches, here down
// to the -140 dBm/Hz background within 12 tones of each notch of the 80 m
// tap and at its -120 dBm/Hz elsewhere, without jitter. A station of -105
// dBm/Hz 16 tones above the first notch sits on the crosstalk: the tones 8
// to 24 below it lie in the notch, those 8 to 24 above on the crosstalk, so
// the floor beside it without the notch is -120 and it stands 15.0 dB over
// it. Each notch's upper rim, where QLN climbs back to the crosstalk, has
// half its flanks in the notch and the other half on the crosstalk it
// stands on: no station.
TEST(Diagnosis, NotchInTheQlnIsNoFloor)
{
    const double kTapMetres = 80;
    const int kNotchTones = 12, kStationAbove = 16;
    Line line;
    line.loop = {{&kThin, 700, false}, {&kThin, kTapMetres, true}, {&kThin, 800, false}};
    line.crosstalkDbmHz = -120;
    line.jitterDb = 0;
    std::vector<int> qln(kTones, 0);
    for (int k = kFirstDownstream; k < kTones; ++k)
        qln[k] = -120;
    for (int n = 0;; ++n) {
        int notch = static_cast<int>(std::lround(NotchTone(kThin, kTapMetres, n)));
        if (notch - kNotchTones >= kTones)
            break;
        for (int k = notch - kNotchTones; k <= notch + kNotchTones && k < kTones; ++k)
            qln[k] = -140;
    }
    const int station = static_cast<int>(std::lround(NotchTone(kThin, kTapMetres, 0))) + kStationAbove;
    ASSERT_EQ(qln[station], -120);
    qln[station] = -105;
    json d = Diagnosis(Replaced(Dump(line), "QLNpsds=", ListLine("QLNpsds=", qln)));
    ASSERT_TRUE(d.is_object()) << d;
    ASSERT_EQ(d["bridged_taps"].size(), 1u) << d["bridged_taps"];
    const json& peaks = d["interference"];
    ASSERT_EQ(peaks.size(), 1u) << peaks;
    EXPECT_EQ(peaks[0]["tone"], station);
    EXPECT_EQ(peaks[0]["height_db"], 15.0);
}

// Annex B: downstream from tone 64 (276 kHz); below it the test measured
// nothing and the bit table holds the upstream loading, 8 bits a tone. A
// station at tone 50 lies in no band judged. The band, the plan and the
// rate are those of the downstream tones alone: the rate the same as with
// no upstream bits dumped.
TEST(Diagnosis, AnnexBBandFromTheData)
{
    Line line;
    line.loop = {{&kThin, 1500, false}};
    line.crosstalkDbmHz = -125;
    line.firstTone = 64;
    line.stations = {{50, -100}};
    json bare = Diagnosis(Dump(line));
    line.upstreamBits = 8;
    json d = Diagnosis(Dump(line));
    ASSERT_TRUE(d.is_object() && d["loop"].is_object()) << d;
    EXPECT_EQ(d["loop"]["band_plan"], "B/J/M");
    EXPECT_EQ(d["loop"]["measured_tones"][0], 64);
    EXPECT_GE(d["loop"]["band_tones"][0].get<int>(), 64);
    EXPECT_NEAR(d["loop"]["length_m"]["0.4mm"].get<double>(), 1500, 0.08 * 1500);
    EXPECT_EQ(d["interference"], json::array());
    EXPECT_TRUE(Holds(Texts(d), "Downstream measured from 276 kHz (tone 64) on: the band plan of Annex B, J or M"))
        << d["findings"];
    ASSERT_TRUE(d["bits"].is_object()) << d;
    EXPECT_EQ(d["bits"]["bits_rate_kbps"], bare["bits"]["bits_rate_kbps"]);
    EXPECT_EQ(d["bits"]["snr_rate_kbps"], bare["bits"]["snr_rate_kbps"]);
    // A modem that hears the quiet line below tone 64 as well: QLN there
    // at the crosstalk's -125 dBm/Hz with the station 25 dB over it at
    // tone 50, HLIN still zeros. The same plan and band, and still no
    // station: tones below the band are not searched.
    line.qlnBelowBand = true;
    json heard = Diagnosis(Dump(line));
    ASSERT_TRUE(heard.is_object() && heard["loop"].is_object()) << heard;
    EXPECT_EQ(heard["loop"]["band_plan"], "B/J/M");
    EXPECT_EQ(heard["loop"]["measured_tones"][0], 64);
    EXPECT_GE(heard["loop"]["band_tones"][0].get<int>(), 64);
    EXPECT_EQ(heard["interference"], json::array());
    EXPECT_NEAR(heard["noise"]["floor_dbm_hz"].get<double>(), -125, 0.5);
    EXPECT_EQ(heard["bits"], d["bits"]);
}

// The strip that says the signal is under the noise: none where every tone
// is trusted; on a 5 km loop under crosstalk, from the last trusted tone to
// the top of the band, with its label inside it. The last trusted tone lies
// where the fixture's signal sinks to 10 dB over the noise.
TEST(Diagnosis, PictureShadesTheBandUnderTheNoise)
{
    const struct {
        const char* name;
        Line line;
        bool strip;
    } cases[] = {
        {"1 km, every tone trusted", {{{&kThin, 1000, false}}}, false},
        {"5 km under crosstalk", {{{&kThin, 5000, false}}, -125}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = Dump(c.line);
        json d = Diagnosis(text);
        Exported exported = Export(text, FORMAT_SVG);
        ASSERT_EQ(exported.status, EXPORT_OK);
        std::vector<SvgElement> picture = ReadSvg(exported.out);
        std::vector<SvgElement> strips;
        for (const SvgElement& rect : ElementsOf(picture, "hlog", "verdict", "rect")) {
            if (rect.attributes.count("class") && rect.attributes.at("class") == "under")
                strips.push_back(rect);
        }
        std::vector<SvgElement> labels;
        for (const SvgElement& label : ElementsOf(picture, "hlog", "verdict", "text")) {
            if (label.text == "signal under the noise")
                labels.push_back(label);
        }
        if (!c.strip) {
            EXPECT_TRUE(strips.empty());
            EXPECT_TRUE(labels.empty());
            continue;
        }
        int lastTrusted = 0;
        for (int k = kFirstDownstream; k < kTones; ++k) {
            double received = -40 + 20 * std::log10(std::abs(Transfer(c.line.loop, k * kToneHz)));
            if (received - c.line.crosstalkDbmHz >= 10)
                lastTrusted = k;
        }
        int last = d["loop"]["band_tones"][1];
        // The band ends at the last trusted tone with half of the 16 up to
        // it trusted too, and tones near the noise read ragged by some dB.
        EXPECT_NEAR(last, lastTrusted, 8);
        ASSERT_EQ(strips.size(), 1u);
        ASSERT_EQ(labels.size(), 1u);
        PanelScale scale = ScaleOf(picture, "hlog");
        double x = atof(strips[0].attributes.at("x").c_str());
        double right = x + atof(strips[0].attributes.at("width").c_str());
        EXPECT_NEAR(ToneAt(scale, x), last + 0.5, 0.2);
        EXPECT_NEAR(ToneAt(scale, right), kTones - 0.5, 0.2);
        double labelX = atof(labels[0].attributes.at("x").c_str());
        EXPECT_GT(labelX, x);
        EXPECT_LE(labelX, right);
    }
}

}  // namespace
