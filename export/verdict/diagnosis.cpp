// The line verdict's figures. The loop is read by fitting the two-port model
// of a cable (with open taps where they explain the data far better) to the
// measured loss over the tones that can be trusted; the noise from QLN
// alone; the bits against what the SNR allows.
#include "export/verdict/diagnosis.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "export/model/hlog.h"
#include "export/model/figures.h"

namespace {

const int kFirstDownstreamTone = 33;
const double kBackgroundDbmHz = -140;
// A tone's Hlog is trusted where the received signal stands this far above
// the noise.
const double kTrustMarginDb = 10;
// Where the signal nears the noise a tone now and then reads above the
// margin: the band judged ends at the last trusted tone with at least half
// of the kBandEdgeTones up to it trusted too.
const int kBandEdgeTones = 16;
// The downstream transmit PSD of ADSL2+ when ACTPSD was not dumped.
const double kNominalTransmitDbmHz = -40;
const double kLongestKm = 8;
// The golden section: the loop length is sought by narrowing [0,
// kLongestKm] this much a round, to a third of a metre in kFitRounds.
const double kGoldenRatio = 0.6180339887;
const int kFitRounds = 26;
// The attenuation a cable's length is told by is its loss at 1 MHz.
const double kReferenceHz = 1e6;
// Taps are looked for from a little under the shortest that can be told
// from more cable to a little over the longest whose ripple stands out; only
// those within the bounds are reported.
const double kShortestTapSearched = 15, kLongestTapSearched = 480;
// Searched in steps of 5 %, then of 1 % around the best.
const double kTapSearchStep = 1.05, kTapRefineStep = 1.01;
const int kTapRefineSteps = 5;
const double kShortestTap = 24, kLongestTap = 410;
// A tap is taken only where it explains the measured loss far better than
// the cable alone: the mean square left at most this part of it, and at
// least this much less in dB^2.
const double kTapCostRatio = 0.5;
const double kTapCostGain = 0.15;
// A noise peak is the highest QLN within kPeakTones each side of it (the
// first tone of a run of equals), standing kPeakHeightDb out of the median
// of the tones beside it, from kFlankNear to kFlankFar tones away on each
// side: a station's own skirts, some tones wide, are no floor.
const int kFlankNear = 8, kFlankFar = 24;
// 10 dB, less the half dB that QLN's printing in whole dB may take off.
const double kPeakHeightDb = 9.5;
const int kPeakTones = 2;
const double kMediumWaveLowHz = 531e3, kMediumWaveHighHz = 1602e3;
// What a tone carries: (SNR - gap) / 3.01 dB a bit, at least 2, at most 15;
// the gap is that of 1e-7 errors (9.75 dB) with a 6 dB margin less the
// trellis and RS coding gain.
const double kSnrGapDb = 9.75 + 6 - 4.2;
const double kDbPerBit = 3.0103;
const int kMostBits = 15, kFewestBits = 2;
const int kKbpsPerBit = 4;  // 4,000 symbols a second

double MeanSquare(const CableFit& fit, double km)
{
    double sum = 0;
    for (int i = 0; i < fit.count; ++i) {
        double r = fit.lossDb[i] - LoopLossDb(fit.at[i], km, fit.taps, fit.tapCount);
        sum += r * r;
    }
    return sum / fit.count;
}

// The loop length that fits best with the fit's taps: the mean square is
// unimodal in it, so a golden-section search finds it.
double FitKm(const CableFit& fit, double* cost)
{
    const double ratio = kGoldenRatio;
    double low = 0, high = kLongestKm;
    double a = high - ratio * (high - low), b = low + ratio * (high - low);
    double costA = MeanSquare(fit, a), costB = MeanSquare(fit, b);
    for (int round = 0; round < kFitRounds; ++round) {
        if (costA < costB) {
            high = b;
            b = a;
            costB = costA;
            a = high - ratio * (high - low);
            costA = MeanSquare(fit, a);
        } else {
            low = a;
            a = b;
            costA = costB;
            b = low + ratio * (high - low);
            costB = MeanSquare(fit, b);
        }
    }
    double km = (low + high) / 2;
    *cost = MeanSquare(fit, km);
    return km;
}

// The mean square left by the loop's taps and one more of `metres`, with
// the loop's length moved by what the residue asks for: a tap's loss grows
// with frequency much as more cable's does, and only what more cable cannot
// explain counts for the tap.
double CostWithTap(const CableFit& fit, const FixedLoop& loop, double metres)
{
    double residue[kFitTones];
    double along = 0, norm = 0;
    for (int i = 0; i < fit.count; ++i) {
        Complex shunt = AddComplex(loop.shunts[i], TapAdmittance(fit.at[i], metres));
        residue[i] = fit.lossDb[i] - SpanLossDb(fit.at[i], loop.spans[i], shunt);
        along += residue[i] * fit.alpha[i];
        norm += fit.alpha[i] * fit.alpha[i];
    }
    double shift = along / norm;
    double sum = 0;
    for (int i = 0; i < fit.count; ++i) {
        double r = residue[i] - shift * fit.alpha[i];
        sum += r * r;
    }
    return sum / fit.count;
}

// The tap length from `from`, `steps` times `step` on, that leaves the
// least; `best` and `bestCost` keep the best so far.
void SearchTap(const CableFit& fit, const FixedLoop& loop, double from, double step, int steps, double* best,
               double* bestCost)
{
    double metres = from;
    for (int i = 0; i < steps; ++i) {
        double c = CostWithTap(fit, loop, metres);
        if (c < *bestCost) {
            *bestCost = c;
            *best = metres;
        }
        metres *= step;
    }
}

// Adds the tap that explains the most, if it explains enough. Returns
// whether one was added.
bool AddTap(CableFit* fit, FixedLoop* loop, double* km, double* cost)
{
    if (fit->tapCount == kMaxTaps)
        return false;
    for (int i = 0; i < fit->count; ++i) {
        loop->spans[i] = SpanOf(fit->at[i], *km);
        loop->shunts[i] = Complex{0, 0};
        for (int t = 0; t < fit->tapCount; ++t)
            loop->shunts[i] = AddComplex(loop->shunts[i], TapAdmittance(fit->at[i], fit->taps[t]));
    }
    double best = 0, bestCost = *cost;
    int steps = static_cast<int>(log(kLongestTapSearched / kShortestTapSearched) / log(kTapSearchStep)) + 1;
    SearchTap(*fit, *loop, kShortestTapSearched, kTapSearchStep, steps, &best, &bestCost);
    if (best == 0)
        return false;
    SearchTap(*fit, *loop, best * pow(kTapRefineStep, -kTapRefineSteps), kTapRefineStep, 2 * kTapRefineSteps + 1,
              &best, &bestCost);
    if (best < kShortestTap || best > kLongestTap)
        return false;
    fit->taps[fit->tapCount] = best;
    ++fit->tapCount;
    double tapKm = 0, tapCost = 0;
    tapKm = FitKm(*fit, &tapCost);
    if (tapCost > kTapCostRatio * *cost || *cost - tapCost < kTapCostGain) {
        --fit->tapCount;
        return false;
    }
    *km = tapKm;
    *cost = tapCost;
    return true;
}

void FitCable(CableFit* fit, FixedLoop* loop, const MeasuredLoss& measured, const CableModel& cable, double* km,
              double* cost)
{
    fit->cable = &cable;
    fit->tapCount = 0;
    fit->count = 0;
    int stride = (measured.count + kFitTones - 1) / kFitTones;
    for (int m = 0; m < measured.count; m += stride) {
        int i = fit->count++;
        fit->lossDb[i] = measured.lossDb[m];
        fit->at[i] = CableAt(cable, ToneHz(measured.tones[m]));
        fit->alpha[i] = CableLossDbPerKm(fit->at[i]);
    }
    *km = FitKm(*fit, cost);
    while (AddTap(fit, loop, km, cost)) {
    }
}

// The tones of a fitted tap's notches within the judged band.
void ListNotches(const CableModel& cable, BridgedTap* tap, int first, int last)
{
    tap->notchCount = 0;
    for (int n = 0; tap->notchCount < kMaxNotches; ++n) {
        int tone = static_cast<int>(lround(TapNotchHz(cable, tap->lengthM, n) / kToneSpacingHz));
        if (tone > last)
            break;
        if (tone >= first)
            tap->notchTones[tap->notchCount++] = tone;
    }
}

struct ToneData {
    int32_t scale;
    double transmitDbmHz;
    int top;  // the downstream band is [kFirstDownstreamTone, top)
};

bool ToneLossDb(const DeltResults& delt, const ToneData& data, int tone, double* loss)
{
    double hlog = 0;
    if (!ToneHlogDb(data.scale, &delt.tones[TONES_HLIN].values[2 * tone], &hlog))
        return false;
    int32_t qln = delt.tones[TONES_QLN].values[tone];
    if (qln == 0 || data.transmitDbmHz + hlog - qln < kTrustMarginDb)
        return false;
    *loss = -hlog;
    return true;
}

void ReadLoop(const DeltResults& delt, const ToneData& data, VerdictWork* work, LineDiagnosis* diagnosis)
{
    MeasuredLoss& measured = work->measured;
    measured.count = 0;
    for (int tone = kFirstDownstreamTone; tone < data.top; ++tone) {
        if (ToneLossDb(delt, data, tone, &measured.lossDb[measured.count]))
            measured.tones[measured.count++] = tone;
    }
    while (measured.count > 0) {
        int last = measured.tones[measured.count - 1];
        int near = 0;
        for (int i = measured.count - 1; i >= 0 && measured.tones[i] > last - kBandEdgeTones; --i)
            ++near;
        if (2 * near >= kBandEdgeTones || last - kBandEdgeTones < kFirstDownstreamTone)
            break;
        --measured.count;
    }
    LoopReading& loop = diagnosis->loop;
    TapReading& taps = diagnosis->bridgedTaps;
    if (measured.count < 2)
        return;
    loop.firstTone = measured.tones[0];
    loop.lastTone = measured.tones[measured.count - 1];
    loop.trustedTones = measured.count;
    loop.topTone = data.top - 1;
    double topHz = ToneHz(loop.lastTone);
    CableFit* fits = work->fits;
    double bestCost = 0;
    for (int c = 0; c < kCableCount; ++c) {
        double km = 0, cost = 0;
        FitCable(&fits[c], &work->loop, measured, kCables[c], &km, &cost);
        if (c == 0 || cost < bestCost) {
            bestCost = cost;
            loop.cable = static_cast<Cable>(c);
            loop.km = km;
        }
    }
    const CableFit& fit = fits[loop.cable];
    loop.present = true;
    loop.rmsDb = sqrt(bestCost);
    loop.electricalLengthDb = CableLossDbPerKm(CableAt(*fit.cable, kReferenceHz)) * loop.km;
    for (int c = 0; c < kCableCount; ++c) {
        double dbPerKm = CableLossDbPerKm(CableAt(kCables[c], kReferenceHz));
        loop.lengthM[c] = static_cast<int>(lround(loop.electricalLengthDb / dbPerKm * 1000));
    }
    // A tap whose first notch lies above the band judged still has its loss
    // fitted apart from the cable's, but shows no notch to tell it by.
    taps.present = true;
    for (int i = 0; i < fit.tapCount; ++i) {
        if (TapNotchHz(*fit.cable, fit.taps[i], 0) > topHz)
            continue;
        BridgedTap& tap = taps.taps[taps.count++];
        tap.lengthM = static_cast<int>(lround(fit.taps[i]));
        ListNotches(*fit.cable, &tap, loop.firstTone, loop.lastTone);
    }
}

int CompareDoubles(const void* a, const void* b)
{
    double x = *static_cast<const double*>(a), y = *static_cast<const double*>(b);
    return (x > y) - (x < y);
}

double Median(double* values, int count)
{
    qsort(values, count, sizeof *values, CompareDoubles);
    if (count % 2 == 1)
        return values[count / 2];
    return (values[count / 2 - 1] + values[count / 2]) / 2;
}

// The median QLN of the measured downstream tones from `first` to `last`,
// but those nearer than `gap` to `centre`.
bool MedianQln(const ToneSet& qln, const ToneData& data, int first, int last, int centre, int gap,
               double* values, double* median)
{
    int count = 0;
    if (first < kFirstDownstreamTone)
        first = kFirstDownstreamTone;
    if (last > data.top - 1)
        last = data.top - 1;
    for (int tone = first; tone <= last; ++tone) {
        if (qln.values[tone] != 0 && abs(tone - centre) >= gap)
            values[count++] = qln.values[tone];
    }
    if (count == 0)
        return false;
    *median = Median(values, count);
    return true;
}

// Whether no QLN within kPeakTones of the tone's is higher, and the tone
// begins its run of equal values: two stations a few tones apart are two
// peaks, a station between two tones one.
bool HighestNear(const ToneSet& qln, const ToneData& data, int tone)
{
    int32_t value = qln.values[tone];
    if (tone > kFirstDownstreamTone && qln.values[tone - 1] == value)
        return false;
    for (int near = tone - kPeakTones; near <= tone + kPeakTones; ++near) {
        bool measured = near >= kFirstDownstreamTone && near < data.top && qln.values[near] != 0;
        if (measured && qln.values[near] > value)
            return false;
    }
    return true;
}

void ReadNoise(const DeltResults& delt, const ToneData& data, double* values, LineDiagnosis* diagnosis)
{
    const ToneSet& qln = delt.tones[TONES_QLN];
    NoiseReading& noise = diagnosis->noise;
    InterferenceReading& interference = diagnosis->interference;
    if (!MedianQln(qln, data, kFirstDownstreamTone, data.top - 1, 0, 0, values, &noise.floorDbmHz))
        return;
    noise.present = true;
    noise.aboveBackgroundDb = noise.floorDbmHz - kBackgroundDbmHz;
    interference.present = true;
    for (int tone = kFirstDownstreamTone; tone < data.top && interference.count < kMaxInterference; ++tone) {
        int32_t value = qln.values[tone];
        if (value == 0 || !HighestNear(qln, data, tone))
            continue;
        double floor = 0;
        if (!MedianQln(qln, data, tone - kFlankFar, tone + kFlankFar, tone, kFlankNear, values, &floor) ||
            value - floor < kPeakHeightDb)
            continue;
        double hz = ToneHz(tone);
        interference.peaks[interference.count++] = {tone, value - floor,
                                                    hz >= kMediumWaveLowHz && hz <= kMediumWaveHighHz};
    }
}

int BitsAllowed(int32_t snrDb)
{
    int bits = static_cast<int>(floor((snrDb - kSnrGapDb) / kDbPerBit));
    if (bits > kMostBits)
        return kMostBits;
    if (bits < kFewestBits)
        return 0;
    return bits;
}

void ReadBits(const DeltResults& delt, const ToneData& data, LineDiagnosis* diagnosis)
{
    const ToneSet& snr = delt.tones[TONES_SNR];
    const ToneSet& bits = delt.tones[TONES_BITS];
    BitsReading& reading = diagnosis->bits;
    int top = data.top;
    if (snr.toneCount < top)
        top = snr.toneCount;
    if (bits.toneCount < top)
        top = bits.toneCount;
    if (!snr.present || !bits.present || top <= kFirstDownstreamTone)
        return;
    reading = {true, kSnrGapDb, 0, -1, -1, 0, 0, 0};
    int allowedSum = 0, carriedSum = 0;
    for (int tone = kFirstDownstreamTone; tone < top; ++tone) {
        int allowed = BitsAllowed(snr.values[tone]);
        int carried = bits.values[tone];
        if (carried < 0)
            carried = 0;
        allowedSum += allowed;
        carriedSum += carried;
        // The SNR is printed in whole dB, so one bit more than carried may
        // be its rounding alone.
        if (carried < allowed - 1) {
            ++reading.shortTones;
            reading.missingBits += allowed - carried;
            if (reading.firstShortTone < 0)
                reading.firstShortTone = tone;
            reading.lastShortTone = tone;
        }
    }
    reading.snrRateKbps = allowedSum * kKbpsPerBit;
    reading.bitsRateKbps = carriedSum * kKbpsPerBit;
}

}  // namespace

void DiagnoseLine(const DeltResults& delt, VerdictWork* work, LineDiagnosis* diagnosis)
{
    memset(diagnosis, 0, sizeof *diagnosis);
    const ToneSet& hlin = delt.tones[TONES_HLIN];
    const ToneSet& qln = delt.tones[TONES_QLN];
    ToneData data = {0, kNominalTransmitDbmHz, hlin.toneCount};
    // A test not started or still running dumps its sets without a tone.
    if (!delt.present || hlin.toneCount == 0 || qln.toneCount == 0 || !DumpedHlinScale(delt, &data.scale))
        return;
    if (qln.toneCount < data.top)
        data.top = qln.toneCount;
    if (delt.actpsd.down.at != nullptr && ClassOfFigure(delt.actpsd.down) == FIGURE_NUMBER)
        data.transmitDbmHz = static_cast<double>(FigureValue(delt.actpsd.down));
    diagnosis->present = true;
    ReadLoop(delt, data, work, diagnosis);
    ReadNoise(delt, data, work->values, diagnosis);
    ReadBits(delt, data, diagnosis);
    WriteFindings(diagnosis);
}
