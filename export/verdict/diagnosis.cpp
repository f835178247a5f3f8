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

// Annex A carries downstream from tone 33; Annex B, J and M from tone 64
// (276 kHz), and a line test there measures nothing downstream below it.
// A line is taken for Annex A where at least half of the tones between
// were measured.
const int kFirstDownstreamTone = 33;
const int kFirstDownstreamToneBjm = 64;
// What a line test reports for a tone it did not measure: QLN at -150
// dBm/Hz or below (or 0, not written), Hlog at the format's floor.
const double kQlnNoMeasurementDbmHz = -150;
const double kHlogFloorDb = -96.3;
// What a modem reports at all: QLN from -150 to -23 dBm/Hz, SNR from -32
// to 95 dB, at most 15 bits a tone.
const int32_t kHighestQlnDbmHz = -23;
const int32_t kLowestSnrDb = -32, kHighestSnrDb = 95;
// No ADSL transmitter sends more than about -36 dBm/Hz, nor so little
// that a line test could be read: ACTPSD outside these is a figure the
// driver never wrote.
const double kLowestTransmitDbmHz = -90, kHighestTransmitDbmHz = -30;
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
// those within the bounds are reported, but every one found keeps its loss
// out of the cable's: a tap of 20 m, its first notch above the band, still
// adds several dB at its top, which more cable would take for length.
const double kShortestTapSearched = 8, kLongestTapSearched = 760;
// Searched in steps of 5 %, then of 1 % around the best.
const double kTapSearchStep = 1.05, kTapRefineStep = 1.01;
const int kTapRefineSteps = 5;
const double kShortestTap = 24, kLongestTap = 760;
// Two candidates are one tap where their lengths lie within the tolerance
// a length is told to (15 %, or 10 m for short ones) and their notch series
// coincide over the band: at its top, notch n of a tap t long lies at
// n = 2 f t / v, and two series less than a quarter of a notch apart there
// dip together at every notch below.
const double kSameTapPart = 0.15, kSameTapMetres = 10;
const double kSameSeriesNotches = 0.25;
// The most a fit may leave, in dB rms. Hlog is printed to a tenth of a dB
// and jitters by a few tenths; a loop of mixed gauge, a third tap the fit
// does not hold, or ragged tones near the noise leave well under 2 dB.
// A curve that no loop of the two cables comes within 3 dB of is no
// loop's (a flat channel, tones out of order, a scale no driver writes).
const double kMisfitRmsDb = 3;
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
// A tap's notch pulls the crosstalk it passes down most within this part of
// the notches' spacing either side (at least kNotchFewestTones): no floor for
// a station is read there, unless that leaves fewer than a flank's tones.
const double kNotchWidthPart = 0.0625;
const int kNotchFewestTones = 2;
const int kFloorFewestTones = kFlankFar - kFlankNear + 1;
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
        if (fit.tapCount == 0)
            residue[i] = fit.lossDb[i] - SpanLossDb(fit.at[i], loop.spans[i], TapAdmittance(fit.at[i], metres));
        else
            residue[i] = fit.lossDb[i] - loop.lossDb[i] - MatchedTapLossDb(fit.at[i], metres);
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

// Whether a candidate is a tap the fit holds already.
bool FittedTap(const CableFit& fit, double metres)
{
    const CableAtTone& top = fit.at[fit.count - 1];
    double notchesPerMetre = 2 * fit.topHz / CablePhaseVelocity(top, fit.topHz);
    for (int t = 0; t < fit.tapCount; ++t) {
        double apart = fabs(fit.taps[t] - metres);
        if (apart <= fmax(kSameTapPart * fmax(fit.taps[t], metres), kSameTapMetres) &&
            apart * notchesPerMetre < kSameSeriesNotches)
            return true;
    }
    return false;
}

// The tap length from `from`, `steps` times `step` on, that leaves the
// least; `best` and `bestCost` keep the best so far.
void SearchTap(const CableFit& fit, const FixedLoop& loop, double from, double step, int steps, double* best,
               double* bestCost)
{
    double metres = from;
    for (int i = 0; i < steps; ++i, metres *= step) {
        if (FittedTap(fit, metres))
            continue;
        double c = CostWithTap(fit, loop, metres);
        if (c < *bestCost) {
            *bestCost = c;
            *best = metres;
        }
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
        loop->lossDb[i] = LoopLossDb(fit->at[i], *km, fit->taps, fit->tapCount);
    }
    double best = 0, bestCost = *cost;
    int steps = static_cast<int>(log(kLongestTapSearched / kShortestTapSearched) / log(kTapSearchStep)) + 1;
    SearchTap(*fit, *loop, kShortestTapSearched, kTapSearchStep, steps, &best, &bestCost);
    if (best == 0)
        return false;
    SearchTap(*fit, *loop, best * pow(kTapRefineStep, -kTapRefineSteps), kTapRefineStep, 2 * kTapRefineSteps + 1,
              &best, &bestCost);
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
        fit->topHz = ToneHz(measured.tones[m]);
        fit->at[i] = CableAt(cable, fit->topHz);
        fit->alpha[i] = CableLossDbPerKm(fit->at[i]);
    }
    *km = FitKm(*fit, cost);
    while (AddTap(fit, loop, km, cost)) {
    }
}

// The tones of a fitted tap's notches within the judged band; without one
// there, the notches either side of the band.
void ListNotches(const CableModel& cable, double metres, int first, int last, BridgedTap* tap)
{
    tap->notchCount = 0;
    tap->belowTone = tap->aboveTone = -1;
    for (int n = 0;; ++n) {
        int tone = static_cast<int>(lround(TapNotchHz(cable, metres, n) / kToneSpacingHz));
        if (tone > last) {
            tap->aboveTone = tone;
            return;
        }
        if (tone < first)
            tap->belowTone = tone;
        else if (tap->notchCount < kMaxNotches)
            tap->notchTones[tap->notchCount++] = tone;
        else
            return;
    }
}

struct ToneData {
    int32_t scale;
    double transmitDbmHz;
    int first;  // the downstream band is [first, top)
    int top;
};

// Whether QLN is a measurement: neither unwritten (0) nor the "no
// measurement" of -150 dBm/Hz and below.
bool QlnMeasured(int32_t qln)
{
    return qln != 0 && qln > kQlnNoMeasurementDbmHz;
}

bool QlnReported(int32_t qln)
{
    return !QlnMeasured(qln) || qln <= kHighestQlnDbmHz;
}

bool HlinMeasured(const DeltResults& delt, int tone)
{
    const int32_t* pair = &delt.tones[TONES_HLIN].values[2 * tone];
    return pair[0] != 0 || pair[1] != 0;
}

bool ToneMeasured(const DeltResults& delt, int tone)
{
    int32_t qln = delt.tones[TONES_QLN].values[tone];
    return HlinMeasured(delt, tone) && QlnMeasured(qln) && QlnReported(qln);
}

// Where the line test measured downstream, and the plan that band is of.
void ReadBand(const DeltResults& delt, ToneData* data, BandReading* band)
{
    int between = 0, measured = 0;
    for (int tone = kFirstDownstreamTone; tone < kFirstDownstreamToneBjm && tone < data->top; ++tone)
        measured += ToneMeasured(delt, tone);
    between = kFirstDownstreamToneBjm - kFirstDownstreamTone;
    band->plan = 2 * measured >= between ? BAND_PLAN_A : BAND_PLAN_BJM;
    data->first = band->plan == BAND_PLAN_A ? kFirstDownstreamTone : kFirstDownstreamToneBjm;
    // A band that begins well above tone 64 is no plan's: the tones below
    // it went unmeasured for some other reason.
    for (int tone = data->first; tone < data->top; ++tone) {
        if (!ToneMeasured(delt, tone))
            continue;
        if (!band->present)
            band->firstTone = tone;
        band->present = true;
        band->lastTone = tone;
    }
    if (band->present && band->plan == BAND_PLAN_BJM && band->firstTone >= kFirstDownstreamToneBjm + kBandEdgeTones)
        band->plan = BAND_PLAN_UNKNOWN;
}

bool ToneLossDb(const DeltResults& delt, const ToneData& data, int tone, double* loss)
{
    double hlog = 0;
    if (!ToneMeasured(delt, tone) || !ToneHlogDb(data.scale, &delt.tones[TONES_HLIN].values[2 * tone], &hlog) ||
        hlog <= kHlogFloorDb)
        return false;
    int32_t qln = delt.tones[TONES_QLN].values[tone];
    if (data.transmitDbmHz + hlog - qln < kTrustMarginDb)
        return false;
    *loss = -hlog;
    return true;
}

// Which tones a reported tap's notch may pull down in QLN.
void MarkNotches(const TapReading& taps, const ToneData& data, VerdictWork* work, const CableModel& cable)
{
    memset(work->nearNotch, 0, sizeof work->nearNotch);
    for (int i = 0; i < taps.count; ++i) {
        double metres = taps.taps[i].lengthM;
        double spacing = (TapNotchHz(cable, metres, 1) - TapNotchHz(cable, metres, 0)) / kToneSpacingHz;
        int width = static_cast<int>(lround(kNotchWidthPart * spacing));
        if (width < kNotchFewestTones)
            width = kNotchFewestTones;
        for (int n = 0;; ++n) {
            int notch = static_cast<int>(lround(TapNotchHz(cable, metres, n) / kToneSpacingHz));
            if (notch - width >= data.top)
                break;
            for (int tone = notch - width; tone <= notch + width; ++tone) {
                if (tone >= 0 && tone < kMaxTones)
                    work->nearNotch[tone] = true;
            }
        }
    }
}

void ReadLoop(const DeltResults& delt, const ToneData& data, VerdictWork* work, LineDiagnosis* diagnosis)
{
    MeasuredLoss& measured = work->measured;
    measured.count = 0;
    for (int tone = data.first; tone < data.top; ++tone) {
        if (ToneLossDb(delt, data, tone, &measured.lossDb[measured.count]))
            measured.tones[measured.count++] = tone;
    }
    int trusted = measured.count;
    while (measured.count > 0) {
        int last = measured.tones[measured.count - 1];
        int near = 0;
        for (int i = measured.count - 1; i >= 0 && measured.tones[i] > last - kBandEdgeTones; --i)
            ++near;
        if (2 * near >= kBandEdgeTones || last - kBandEdgeTones < data.first)
            break;
        --measured.count;
    }
    LoopReading& loop = diagnosis->loop;
    TapReading& taps = diagnosis->bridgedTaps;
    loop.trustedTones = measured.count;
    if (trusted == 0) {
        loop.why = UNDETERMINED_NO_TONE;
        return;
    }
    // Tones trusted here and there, but no band of them.
    if (measured.count < kFewestFitTones) {
        loop.trustedTones = trusted;
        loop.why = UNDETERMINED_FEW_TONES;
        return;
    }
    loop.firstTone = measured.tones[0];
    loop.lastTone = measured.tones[measured.count - 1];
    loop.topTone = data.top - 1;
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
    loop.rmsDb = sqrt(bestCost);
    if (loop.rmsDb > kMisfitRmsDb) {
        loop.why = UNDETERMINED_MISFIT;
        return;
    }
    loop.present = true;
    loop.electricalLengthDb = CableLossDbPerKm(CableAt(*fit.cable, kReferenceHz)) * loop.km;
    for (int c = 0; c < kCableCount; ++c) {
        double dbPerKm = CableLossDbPerKm(CableAt(kCables[c], kReferenceHz));
        loop.lengthM[c] = static_cast<int>(lround(loop.electricalLengthDb / dbPerKm * 1000));
    }
    // A tap is told by a notch in the band judged, or, where its notches
    // lie either side of the band, by the ripple between them. One whose
    // first notch lies above the band still has its loss fitted apart from
    // the cable's, but shows nothing to tell it by.
    taps.present = true;
    for (int i = 0; i < fit.tapCount; ++i) {
        BridgedTap tap = {};
        tap.lengthM = static_cast<int>(lround(fit.taps[i]));
        ListNotches(*fit.cable, fit.taps[i], loop.firstTone, loop.lastTone, &tap);
        bool told = tap.lengthM >= kShortestTap && tap.lengthM <= kLongestTap;
        if (told && (tap.notchCount > 0 || tap.belowTone >= 0))
            taps.taps[taps.count++] = tap;
    }
    MarkNotches(taps, data, work, *fit.cable);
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
// but those nearer than `gap` to `centre` and, where `skip` is given, those
// it marks; how many tones it is the median of.
int MedianQln(const ToneSet& qln, const ToneData& data, int first, int last, int centre, int gap, const bool* skip,
              double* values, double* median)
{
    int count = 0;
    if (first < data.first)
        first = data.first;
    if (last > data.top - 1)
        last = data.top - 1;
    for (int tone = first; tone <= last; ++tone) {
        if (QlnMeasured(qln.values[tone]) && abs(tone - centre) >= gap && (skip == nullptr || !skip[tone]))
            values[count++] = qln.values[tone];
    }
    if (count > 0)
        *median = Median(values, count);
    return count;
}

// Whether no QLN within kPeakTones of the tone's is higher, and the tone
// begins its run of equal values: two stations a few tones apart are two
// peaks, a station between two tones one.
bool HighestNear(const ToneSet& qln, const ToneData& data, int tone)
{
    int32_t value = qln.values[tone];
    if (tone > data.first && qln.values[tone - 1] == value)
        return false;
    for (int near = tone - kPeakTones; near <= tone + kPeakTones; ++near) {
        bool measured = near >= data.first && near < data.top && QlnMeasured(qln.values[near]);
        if (measured && qln.values[near] > value)
            return false;
    }
    return true;
}

// The first value of tones [first, top) outside [low, high], a value no
// modem reports that `measured` does not take for "none".
bool FindUnknown(const ToneSet& set, ToneSetIndex id, int first, int top, int32_t low, int32_t high,
                 bool (*none)(int32_t), UnknownValue* unknown)
{
    for (int tone = first; tone < top; ++tone) {
        int32_t value = set.values[tone];
        if (!none(value) && (value < low || value > high)) {
            *unknown = {id, tone, static_cast<long>(value)};
            return true;
        }
    }
    return false;
}

bool QlnNone(int32_t qln) { return !QlnMeasured(qln); }

void ReadNoise(const DeltResults& delt, const ToneData& data, VerdictWork* work, LineDiagnosis* diagnosis)
{
    const ToneSet& qln = delt.tones[TONES_QLN];
    NoiseReading& noise = diagnosis->noise;
    InterferenceReading& interference = diagnosis->interference;
    if (FindUnknown(qln, TONES_QLN, data.first, data.top, INT32_MIN, kHighestQlnDbmHz, QlnNone, &noise.value)) {
        noise.unknown = true;
        return;
    }
    if (MedianQln(qln, data, data.first, data.top - 1, 0, 0, nullptr, work->values, &noise.floorDbmHz) == 0)
        return;
    noise.present = true;
    noise.aboveBackgroundDb = noise.floorDbmHz - kBackgroundDbmHz;
    interference.present = true;
    for (int tone = data.first; tone < data.top; ++tone) {
        int32_t value = qln.values[tone];
        if (!QlnMeasured(value) || !HighestNear(qln, data, tone))
            continue;
        // The floor beside a station, without the tones a tap's notch pulls
        // down: a notch next to a station neither hides it nor makes one. A
        // notch so broad (a short tap's) that it takes most of the flanks
        // pulls the station's own tone down with them: they are its floor.
        double floor = 0;
        int first = tone - kFlankFar, last = tone + kFlankFar;
        int flank = MedianQln(qln, data, first, last, tone, kFlankNear, work->nearNotch, work->values, &floor);
        if (flank < kFloorFewestTones)
            flank = MedianQln(qln, data, first, last, tone, kFlankNear, nullptr, work->values, &floor);
        if (flank == 0 || value - floor < kPeakHeightDb)
            continue;
        // Every peak counts in the summary, though the list holds the first.
        double hz = ToneHz(tone);
        if (interference.found >= kPeaksNamed && value - floor > interference.summedHighestDb)
            interference.summedHighestDb = value - floor;
        if (interference.found++ < kMaxInterference)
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

bool SnrNone(int32_t snr) { return snr == 0; }
bool BitsNone(int32_t bits) { return bits <= 0; }

// SNR and bits over every tone of the band that each set holds: the rates
// each of its own tones, the short tones over those both hold.
void ReadBits(const DeltResults& delt, const ToneData& data, LineDiagnosis* diagnosis)
{
    const ToneSet& snr = delt.tones[TONES_SNR];
    const ToneSet& bits = delt.tones[TONES_BITS];
    BitsReading& reading = diagnosis->bits;
    if (!snr.present || !bits.present || snr.toneCount <= data.first || bits.toneCount <= data.first)
        return;
    if (FindUnknown(snr, TONES_SNR, data.first, snr.toneCount, kLowestSnrDb, kHighestSnrDb, SnrNone, &reading.value) ||
        FindUnknown(bits, TONES_BITS, data.first, bits.toneCount, 0, kMostBits, BitsNone, &reading.value)) {
        reading.unknown = true;
        return;
    }
    reading.present = true;
    reading.gapDb = kSnrGapDb;
    reading.firstShortTone = reading.lastShortTone = -1;
    int allowedSum = 0, carriedSum = 0;
    for (int tone = data.first; tone < snr.toneCount; ++tone)
        allowedSum += BitsAllowed(snr.values[tone]);
    for (int tone = data.first; tone < bits.toneCount; ++tone)
        carriedSum += bits.values[tone] > 0 ? bits.values[tone] : 0;
    int both = snr.toneCount < bits.toneCount ? snr.toneCount : bits.toneCount;
    for (int tone = data.first; tone < both; ++tone) {
        int allowed = BitsAllowed(snr.values[tone]);
        int carried = bits.values[tone] > 0 ? bits.values[tone] : 0;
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

const double kLargestFitRmsDb = kMisfitRmsDb;

void DiagnoseLine(const DeltResults& delt, VerdictWork* work, LineDiagnosis* diagnosis)
{
    memset(diagnosis, 0, sizeof *diagnosis);
    memset(work->nearNotch, 0, sizeof work->nearNotch);
    const ToneSet& hlin = delt.tones[TONES_HLIN];
    const ToneSet& qln = delt.tones[TONES_QLN];
    ToneData data = {0, kNominalTransmitDbmHz, kFirstDownstreamTone, hlin.toneCount};
    // A test not started or still running dumps its sets without a tone.
    if (!delt.present || hlin.toneCount == 0 || qln.toneCount == 0 || !DumpedHlinScale(delt, &data.scale))
        return;
    if (qln.toneCount < data.top)
        data.top = qln.toneCount;
    BandReading& band = diagnosis->band;
    if (delt.actpsd.down.at != nullptr && ClassOfFigure(delt.actpsd.down) == FIGURE_NUMBER) {
        double psd = static_cast<double>(FigureValue(delt.actpsd.down));
        band.transmitOutOfRange = psd < kLowestTransmitDbmHz || psd > kHighestTransmitDbmHz;
        band.transmitReported = !band.transmitOutOfRange;
        band.transmitRaw = delt.actpsd.down;
        if (band.transmitReported)
            data.transmitDbmHz = psd;
    }
    band.transmitDbmHz = data.transmitDbmHz;
    diagnosis->present = true;
    ReadBand(delt, &data, &band);
    ReadLoop(delt, data, work, diagnosis);
    ReadNoise(delt, data, work, diagnosis);
    ReadBits(delt, data, diagnosis);
    WriteFindings(diagnosis);
}
