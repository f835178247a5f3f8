// The line verdict's figures. The loop is read by fitting the two-port model
// of a cable (with open taps where they explain the data far better) to the
// measured loss over the tones that can be trusted; the noise from QLN
// alone; the bits against what the SNR allows.
#include "export/diagnosis.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "export/hlog.h"
#include "export/writers.h"

namespace {

const int kFirstDownstreamTone = 33;
const double kToneHz = 4312.5;
const double kBackgroundDbmHz = -140;
// A tone's Hlog is trusted where the received signal stands this far above
// the noise.
const double kTrustMarginDb = 10;
// The downstream transmit PSD of ADSL2+ when ACTPSD was not dumped.
const double kNominalTransmitDbmHz = -40;
const double kLongestKm = 8;
// Taps are looked for from a little under the shortest that can be told
// from more cable to a little over the longest whose ripple stands out; only
// those within the bounds are reported.
const double kShortestTapSearched = 15, kLongestTapSearched = 480;
const double kTapSearchStep = 1.02;
const double kShortestTap = 24, kLongestTap = 410;
// A tap is taken only where it explains the measured loss far better than
// the cable alone: the mean square left at most this part of it, and at
// least this much less in dB^2.
const double kTapCostRatio = 0.5;
const double kTapCostGain = 0.15;
// A noise peak stands out of the running median of this many tones each
// side of it by kPeakHeightDb; peaks closer than kPeakTones are one.
const int kMedianTones = 10;
const double kPeakHeightDb = 10;
const int kPeakTones = 3;
const double kMediumWaveLowHz = 531e3, kMediumWaveHighHz = 1602e3;
// What a tone carries: (SNR - gap) / 3.01 dB a bit, at least 2, at most 15;
// the gap is that of 1e-7 errors (9.75 dB) with a 6 dB margin less the
// trellis and RS coding gain.
const double kSnrGapDb = 9.75 + 6 - 4.2;
const double kDbPerBit = 3.0103;
const int kMostBits = 15, kFewestBits = 2;
const int kKbpsPerBit = 4;  // 4,000 symbols a second

struct Measured {
    int count;
    int tones[kMaxTones];
    double lossDb[kMaxTones];
};

// The measured loss over the trusted tones, and the cable at each of them.
struct Fit {
    const Measured* measured;
    const CableModel* cable;
    CableAtTone at[kMaxTones];
    double alpha[kMaxTones];  // dB/km
    double taps[kMaxTaps];
    int tapCount;
};

}  // namespace

double DiagnosisToneHz(int tone) { return tone * kToneHz; }

namespace {

double ToneHz(int tone) { return DiagnosisToneHz(tone); }

double MeanSquare(const Fit& fit, double km)
{
    double sum = 0;
    for (int i = 0; i < fit.measured->count; ++i) {
        double r = fit.measured->lossDb[i] - LoopLossDb(fit.at[i], km, fit.taps, fit.tapCount);
        sum += r * r;
    }
    return sum / fit.measured->count;
}

// The loop length that fits best with the fit's taps: the mean square is
// unimodal in it, so a golden-section search finds it.
double FitKm(const Fit& fit, double* cost)
{
    const double ratio = 0.6180339887;
    double low = 0, high = kLongestKm;
    double a = high - ratio * (high - low), b = low + ratio * (high - low);
    double costA = MeanSquare(fit, a), costB = MeanSquare(fit, b);
    for (int round = 0; round < 36; ++round) {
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

// The mean square left by the fit's taps and one more of `metres`, with the
// loop length at `km` moved by what the residue asks for: a tap's loss
// grows with frequency much as more cable's does, and only what more cable
// cannot explain counts for the tap.
double CostWithTap(Fit* fit, double km, double metres)
{
    fit->taps[fit->tapCount] = metres;
    int count = fit->measured->count;
    static double residue[kMaxTones];
    double along = 0, norm = 0;
    for (int i = 0; i < count; ++i) {
        residue[i] = fit->measured->lossDb[i] - LoopLossDb(fit->at[i], km, fit->taps, fit->tapCount + 1);
        along += residue[i] * fit->alpha[i];
        norm += fit->alpha[i] * fit->alpha[i];
    }
    double shift = along / norm;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        double r = residue[i] - shift * fit->alpha[i];
        sum += r * r;
    }
    return sum / count;
}

// Adds the tap that explains the most, if it explains enough and a notch of
// it lies in the band that was judged. Returns whether one was added.
bool AddTap(Fit* fit, double* km, double* cost, double topHz)
{
    if (fit->tapCount == kMaxTaps)
        return false;
    double best = 0, bestCost = *cost;
    for (double metres = kShortestTapSearched; metres <= kLongestTapSearched; metres *= kTapSearchStep) {
        double c = CostWithTap(fit, *km, metres);
        if (c < bestCost) {
            bestCost = c;
            best = metres;
        }
    }
    if (best < kShortestTap || best > kLongestTap || TapNotchHz(*fit->cable, best, 0) > topHz)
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

void FitCable(Fit* fit, const Measured& measured, const CableModel& cable, double topHz, double* km, double* cost)
{
    fit->measured = &measured;
    fit->cable = &cable;
    fit->tapCount = 0;
    for (int i = 0; i < measured.count; ++i) {
        fit->at[i] = CableAt(cable, ToneHz(measured.tones[i]));
        fit->alpha[i] = CableLossDbPerKm(fit->at[i]);
    }
    *km = FitKm(*fit, cost);
    while (AddTap(fit, km, cost, topHz)) {
    }
}

// The tones of a fitted tap's notches within the judged band.
void ListNotches(const CableModel& cable, BridgedTap* tap, int first, int last)
{
    tap->notchCount = 0;
    for (int n = 0; tap->notchCount < kMaxNotches; ++n) {
        int tone = static_cast<int>(lround(TapNotchHz(cable, tap->lengthM, n) / kToneHz));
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

void ReadLoop(const DeltResults& delt, const ToneData& data, LineDiagnosis* diagnosis)
{
    static Measured measured;
    measured.count = 0;
    for (int tone = kFirstDownstreamTone; tone < data.top; ++tone) {
        if (ToneLossDb(delt, data, tone, &measured.lossDb[measured.count]))
            measured.tones[measured.count++] = tone;
    }
    LoopReading& loop = diagnosis->loop;
    TapReading& taps = diagnosis->bridgedTaps;
    if (measured.count < 2)
        return;
    loop.firstTone = measured.tones[0];
    loop.lastTone = measured.tones[measured.count - 1];
    loop.trustedTones = measured.count;
    double topHz = ToneHz(loop.lastTone);
    static Fit fits[kCableCount];
    double bestCost = 0;
    for (int c = 0; c < kCableCount; ++c) {
        double km = 0, cost = 0;
        FitCable(&fits[c], measured, kCables[c], topHz, &km, &cost);
        if (c == 0 || cost < bestCost) {
            bestCost = cost;
            loop.cable = static_cast<Cable>(c);
            loop.km = km;
        }
    }
    const Fit& fit = fits[loop.cable];
    loop.present = true;
    loop.rmsDb = sqrt(bestCost);
    loop.electricalLengthDb = CableLossDbPerKm(CableAt(*fit.cable, 1e6)) * loop.km;
    for (int c = 0; c < kCableCount; ++c)
        loop.lengthM[c] = static_cast<int>(lround(loop.electricalLengthDb / CableLossDbPerKm(CableAt(kCables[c], 1e6)) * 1000));
    taps.present = true;
    taps.count = fit.tapCount;
    for (int i = 0; i < fit.tapCount; ++i) {
        taps.taps[i].lengthM = static_cast<int>(lround(fit.taps[i]));
        ListNotches(*fit.cable, &taps.taps[i], loop.firstTone, loop.lastTone);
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

// The median QLN of the measured tones from `first` to `last`, all of them.
bool MedianQln(const ToneSet& qln, int first, int last, double* median)
{
    double values[kMaxTones];
    int count = 0;
    for (int tone = first; tone <= last; ++tone) {
        if (qln.values[tone] != 0)
            values[count++] = qln.values[tone];
    }
    if (count == 0)
        return false;
    *median = Median(values, count);
    return true;
}

void ReadNoise(const DeltResults& delt, const ToneData& data, LineDiagnosis* diagnosis)
{
    const ToneSet& qln = delt.tones[TONES_QLN];
    NoiseReading& noise = diagnosis->noise;
    InterferenceReading& interference = diagnosis->interference;
    if (data.top <= kFirstDownstreamTone || !MedianQln(qln, kFirstDownstreamTone, data.top - 1, &noise.floorDbmHz))
        return;
    noise.present = true;
    noise.aboveBackgroundDb = noise.floorDbmHz - kBackgroundDbmHz;
    interference.present = true;
    int last = -kPeakTones - 1;
    for (int tone = kFirstDownstreamTone; tone < data.top; ++tone) {
        int32_t value = qln.values[tone];
        if (value == 0)
            continue;
        double floor = 0;
        int low = tone - kMedianTones, high = tone + kMedianTones;
        if (low < kFirstDownstreamTone)
            low = kFirstDownstreamTone;
        if (high > data.top - 1)
            high = data.top - 1;
        if (!MedianQln(qln, low, high, &floor) || value - floor < kPeakHeightDb)
            continue;
        InterferencePeak peak = {tone, value - floor, ToneHz(tone) >= kMediumWaveLowHz && ToneHz(tone) <= kMediumWaveHighHz};
        if (tone - last <= kPeakTones && interference.count > 0) {
            InterferencePeak& previous = interference.peaks[interference.count - 1];
            if (peak.heightDb > previous.heightDb)
                previous = peak;
        } else if (interference.count < kMaxInterference) {
            interference.peaks[interference.count++] = peak;
        }
        last = tone;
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

void DiagnoseLine(const DeltResults& delt, LineDiagnosis* diagnosis)
{
    memset(diagnosis, 0, sizeof *diagnosis);
    const ToneSet& hlin = delt.tones[TONES_HLIN];
    const ToneSet& qln = delt.tones[TONES_QLN];
    ToneData data = {0, kNominalTransmitDbmHz, hlin.toneCount};
    if (!delt.present || !hlin.present || !qln.present || !DumpedHlinScale(delt, &data.scale))
        return;
    if (qln.toneCount < data.top)
        data.top = qln.toneCount;
    if (delt.actpsd.down.at != nullptr && ClassOfFigure(delt.actpsd.down) == FIGURE_NUMBER)
        data.transmitDbmHz = static_cast<double>(FigureValue(delt.actpsd.down));
    diagnosis->present = true;
    ReadLoop(delt, data, diagnosis);
    ReadNoise(delt, data, diagnosis);
    ReadBits(delt, data, diagnosis);
    WriteFindings(diagnosis);
}
