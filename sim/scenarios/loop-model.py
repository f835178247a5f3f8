#!/usr/bin/env python3
"""Writes a completed line test on an ADSL2+ loop worked out from its physics.

The loop is a chain of two-ports: each cable section the ABCD matrix
[[cosh gd, Z0 sinh gd], [sinh gd / Z0, cosh gd]], each open bridged tap of
length t a shunt admittance tanh(gt) / Z0, the loop their product from the
exchange outwards. The transfer function between 100 ohm at both ends is
H = (Zs + ZL) / (A ZL + B + C Zs ZL + D Zs). The cables follow the usual
parametric model per km: Z = R + jwL, Y = G + jwC, Z0 = sqrt(Z / Y),
g = sqrt(Z Y), with R(f) = (r0c^4 + ac f^2)^(1/4),
L(f) = (l0 + linf (f/fm)^b) / (1 + (f/fm)^b), C = cinf, G(f) = g0 f^ge.

The quiet line hears a -140 dBm/Hz background, far-end crosstalk from other
lines of the binder (which runs through the same loop, taps and all), and AM
stations as peaks a few tones wide. The SNR sets the received PSD against
that noise and the receiver's own ceiling; bits and fine gains follow it.
The measured values carry jitter, and HLIN gets ragged where the received
signal sinks towards the noise. A modem shares no clock with the exchange:
HLIN's phase has its straight-line part (the delay) taken out and an
arbitrary offset put in, so no length can be read from it.

    sim/scenarios/loop-model.py --section 0.4mm:1200 [--section 0.5mm:800] \\
        [--tap 0.4mm:80[@600]] [--am 693:-100] [--crosstalk 10] [--seed 1] [--snr-ceiling 52] \\
        [--band-plan A|B|M] [--upstream-bits] [--no-actpsd] [--showtime | --expect]

The band plan sets where downstream begins: Annex A at tone 33, Annex B
and M at tone 64; below it the line test measures nothing downstream (HLIN
pairs of zeros, QLN at -150 dBm/Hz, no SNR), and with --upstream-bits the
bit table holds the upstream loading there, as some modems dump it.
--no-actpsd leaves GET_ACTPSD unwritten: a driver that fills in nothing
reads as 0 dBm/Hz.

Without --expect the scenario goes to standard output; with it, the model's
own figures (lengths, attenuation, usable band, notches, stations, noise
floor) as one JSON object, for the tests that judge a reading of the line.
With --showtime, the records of the same line in showtime instead: the
attenuation a modem reports, the SNR margin, the rates and the attainable
rate, from the same loop, noise and bits as its line test.
"""
import argparse
import cmath
import json
import math
import random
import shlex
import sys
import textwrap

TONES = 512
TONE_SPACING_HZ = 4312.5
FIRST_UPSTREAM_TONE = 6
# Where each band plan carries downstream, and the upstream bits a modem
# loads below it (every upstream tone alike).
FIRST_DOWNSTREAM_TONE = {"A": 33, "B": 64, "M": 64}
UPSTREAM_BITS = 8
NO_MEASUREMENT_QLN_DBM_HZ = -150.0
TX_PSD_DBM_HZ = -40.0  # downstream, every downstream tone
UPSTREAM_TX_PSD_DBM_HZ = -38.0
BACKGROUND_NOISE_DBM_HZ = -140.0
TERMINATION_OHM = 100.0
SNR_CEILING_DB = 52.0  # what the receiver's own noise and echo allow
SNR_GAP_DB = 11.55  # 9.75 dB gap + 6 dB margin - 4.2 dB coding gain
MAX_BITS = 15
USABLE_MARGIN_DB = 10.0  # received signal over noise for a tone to count
DB_PER_NEPER = 20 / math.log(10)
REFERENCE_HZ = 1e6
MEDIUM_WAVE_KHZ = (531.0, 1602.0)

# Far-end crosstalk: coupling x f^2 x coupled length x |H|^2, with the
# disturbers' count raised to 0.6 against a full binder of 49.
FEXT_COUPLING_PER_FOOT = 8e-20
FEET_PER_METRE = 3.2808
FULL_BINDER = 49
DISTURBER_EXPONENT = 0.6

# An AM station holds its level within half a tone of its carrier and falls
# off by this much per tone beyond.
AM_ROLL_OFF_DB_PER_TONE = 5.0

# Measurement: jitter of the reported figures (standard deviations, dB), and
# how far HLIN's noise lies under the quiet-line noise (the averaging gain).
HLOG_JITTER_DB = 0.1
QLN_JITTER_DB = 0.3
SNR_JITTER_DB = 0.3
HLIN_AVERAGING_DB = 6.0
QLN_STEP_DB = 0.5  # the driver reports QLN in half dB

# name: r0c (ohm/km), ac, l0 and linf (H/km), b, fm (Hz), cinf (F/km),
#       g0 (S/km), ge
CABLES = {
    "0.4mm": {"r0c": 286.17578, "ac": 0.14769620, "l0": 675.36888e-6, "linf": 488.95186e-6,
              "b": 0.92930728, "fm": 806.33863e3, "cinf": 49e-9, "g0": 43e-9, "ge": 0.70},
    "0.5mm": {"r0c": 174.55888, "ac": 0.053073481, "l0": 617.29539e-6, "linf": 478.97099e-6,
              "b": 1.1529766, "fm": 553.760e3, "cinf": 50e-9, "g0": 234.87476e-15, "ge": 1.38},
}


def cable_constants(cable, f):
    """(Z0 in ohm, gamma per km) of a cable at frequency f."""
    p = CABLES[cable]
    w = 2 * math.pi * f
    r = (p["r0c"] ** 4 + p["ac"] * f * f) ** 0.25
    x = (f / p["fm"]) ** p["b"]
    inductance = (p["l0"] + p["linf"] * x) / (1 + x)
    g = p["g0"] * f ** p["ge"]
    z = complex(r, w * inductance)
    y = complex(g, w * p["cinf"])
    return cmath.sqrt(z / y), cmath.sqrt(z * y)


def attenuation_db_per_km(cable, f):
    return DB_PER_NEPER * cable_constants(cable, f)[1].real


def matrix_product(m, n):
    return ((m[0][0] * n[0][0] + m[0][1] * n[1][0], m[0][0] * n[0][1] + m[0][1] * n[1][1]),
            (m[1][0] * n[0][0] + m[1][1] * n[1][0], m[1][0] * n[0][1] + m[1][1] * n[1][1]))


def section_matrix(cable, metres, f):
    z0, gamma = cable_constants(cable, f)
    gd = gamma * metres / 1000
    return ((cmath.cosh(gd), z0 * cmath.sinh(gd)), (cmath.sinh(gd) / z0, cmath.cosh(gd)))


def tap_matrix(cable, metres, f):
    z0, gamma = cable_constants(cable, f)
    return ((1, 0), (cmath.tanh(gamma * metres / 1000) / z0, 1))


def transfer(loop, f):
    """H of the loop between the two terminations at frequency f."""
    abcd = ((1, 0), (0, 1))
    for kind, cable, metres in loop:
        element = section_matrix(cable, metres, f) if kind == "section" else tap_matrix(cable, metres, f)
        abcd = matrix_product(abcd, element)
    (a, b), (c, d) = abcd
    zs = zl = TERMINATION_OHM
    return (zs + zl) / (a * zl + b + c * zs * zl + d * zs)


def build_loop(sections, taps):
    """The loop's elements in order from the exchange: sections split where taps are bridged."""
    total = sum(metres for _, metres in sections)
    placed = sorted((total / 2 if at is None else at, cable, metres) for cable, metres, at in taps)
    loop = []
    start = 0.0
    for cable, metres in sections:
        end = start + metres
        position = start
        while placed and placed[0][0] <= end:
            at, tap_cable, tap_metres = placed.pop(0)
            if at > position:
                loop.append(("section", cable, at - position))
                position = at
            loop.append(("tap", tap_cable, tap_metres))
        if end > position:
            loop.append(("section", cable, end - position))
        start = end
    return loop


def tone_hz(k):
    return k * TONE_SPACING_HZ


def to_mw(dbm):
    return 10 ** (dbm / 10)


def to_db(mw):
    return 10 * math.log10(mw)


def fext_mw(h, f, disturbers, length_m):
    if disturbers <= 0:
        return 0.0
    coupling = (FEXT_COUPLING_PER_FOOT * (disturbers / FULL_BINDER) ** DISTURBER_EXPONENT
                * f * f * length_m * FEET_PER_METRE)
    return to_mw(TX_PSD_DBM_HZ) * abs(h) ** 2 * coupling


def am_mw(station, f):
    carrier_khz, peak_dbm = station
    tones_off = abs(f - carrier_khz * 1000) / TONE_SPACING_HZ
    return to_mw(peak_dbm - AM_ROLL_OFF_DB_PER_TONE * max(0.0, tones_off - 0.5))


class Line:
    """The model's exact figures per tone, before any measurement."""

    def __init__(self, args):
        self.loop = build_loop(args.section, args.tap)
        self.first_tone = args.first_tone
        self.length_m = sum(metres for _, metres in args.section)
        self.snr_ceiling_db = args.snr_ceiling
        self.h = [0j] * TONES
        self.floor_mw = [to_mw(BACKGROUND_NOISE_DBM_HZ)] * TONES  # without AM stations
        self.noise_mw = list(self.floor_mw)
        for k in range(1, TONES):
            f = tone_hz(k)
            if k >= args.first_tone:
                self.h[k] = transfer(self.loop, f)
                self.floor_mw[k] += fext_mw(self.h[k], f, args.crosstalk, self.length_m)
            self.noise_mw[k] = self.floor_mw[k] + sum(am_mw(s, f) for s in args.am)

    def received_dbm(self, k):
        return TX_PSD_DBM_HZ + 20 * math.log10(abs(self.h[k]))

    def line_snr_db(self, k):
        return self.received_dbm(k) - to_db(self.noise_mw[k])


def snr_with_ceiling(line_snr_db, ceiling_db=SNR_CEILING_DB):
    return -to_db(to_mw(-line_snr_db) + to_mw(-ceiling_db))


def bits_and_gain(snr):
    excess = snr - SNR_GAP_DB
    bits = min(MAX_BITS, int(excess // 3.01)) if excess > 0 else 0
    if bits < 2:
        return 0, 0
    # The fine gain spends what is left over above the bits' need, within +-2.5 dB.
    gain_db = max(-2.5, min(2.5, 1.5 - (excess - 3.01 * bits)))
    return bits, round(512 * 10 ** (gain_db / 20))


def measured_hlin(line, rng):
    """HLIN as the modem reports it: no delay, an arbitrary phase, jitter and noise."""
    downstream = range(line.first_tone, TONES)
    phase = []
    previous = 0.0
    for k in downstream:
        p = cmath.phase(line.h[k])
        if phase:
            p += 2 * math.pi * round((previous - p) / (2 * math.pi))
        phase.append(p)
        previous = p
    # The least-squares line through the unwrapped phase is the delay.
    n = len(phase)
    mean_k = sum(downstream) / n
    mean_p = sum(phase) / n
    slope = (sum((k - mean_k) * (p - mean_p) for k, p in zip(downstream, phase))
             / sum((k - mean_k) ** 2 for k in downstream))
    offset = rng.uniform(-math.pi, math.pi)
    hlin = [0j] * TONES
    for k, p in zip(downstream, phase):
        residual = p - mean_p - slope * (k - mean_k)
        magnitude = abs(line.h[k]) * 10 ** (rng.gauss(0, HLOG_JITTER_DB) / 20)
        sigma = math.sqrt(line.noise_mw[k] / to_mw(TX_PSD_DBM_HZ) / 2) * 10 ** (-HLIN_AVERAGING_DB / 20)
        noise = complex(rng.gauss(0, sigma), rng.gauss(0, sigma))
        hlin[k] = magnitude * cmath.exp(1j * (residual + offset)) + noise
    return hlin


def measured_tones(line, rng, args):
    """(qln, snr, bits, gain) of every tone."""
    results = []
    for k in range(TONES):
        if k == 0:
            results.append((-150.0, 0.0, 0, 0))
            continue
        qln = to_db(line.noise_mw[k]) + rng.gauss(0, QLN_JITTER_DB)
        qln = round(qln / QLN_STEP_DB) * QLN_STEP_DB
        if k < line.first_tone:
            # Annex A's test hears the background below its band; the
            # others' measure nothing there.
            if line.first_tone != FIRST_DOWNSTREAM_TONE["A"]:
                qln = NO_MEASUREMENT_QLN_DBM_HZ
            bits = UPSTREAM_BITS if args.upstream_bits and k >= FIRST_UPSTREAM_TONE else 0
            results.append((qln, 0.0, bits, 512 if bits else 0))
            continue
        snr = max(0.0, round(snr_with_ceiling(line.line_snr_db(k), line.snr_ceiling_db) + rng.gauss(0, SNR_JITTER_DB), 1))
        bits, gain = bits_and_gain(snr)
        results.append((qln, snr, bits, gain))
    return results


def aggregate_power_dbm(psd_dbm_hz, first, last):
    return to_db(to_mw(psd_dbm_hz) * TONE_SPACING_HZ * (last - first + 1))


# The per-tone data sets after HLIN: request, comment, the count's field (at
# offset 0), the entries' field, offset and width, the text of a tone's entry.
TONE_SETS = (
    ("GET_QLN", "dBm/Hz; tones below the downstream band hear the background only.", "f32", "f32", 4, 4,
     lambda t: "%.1f" % t[0]),
    ("GET_SNR", "dB", "f32", "f32", 4, 4, lambda t: "%.1f" % t[1]),
    ("GET_BITS", "The count is stored low byte first.", "u16le", "i8", 2, 1, lambda t: str(t[2])),
    ("GET_GAINS", "512 is a gain of 0 dB; tones without bits carry none.", "u16", "u16", 2, 2,
     lambda t: str(t[3])),
)


def field_lines(kind, offset, width, values, per_line=16):
    for start in range(0, len(values), per_line):
        chunk = values[start:start + per_line]
        yield "%s %d %s" % (kind, offset + start * width, " ".join(chunk))


def hlin_text(value):
    """A component of HLIN as the driver's f32; the upstream tones' zeros as 0."""
    text = "%.2f" % value
    if float(text) == 0:
        return "0"
    return text


def describe(args):
    parts = ["%g m of %s cable" % (metres, cable) for cable, metres in args.section]
    text = " then ".join(parts)
    for cable, metres, at in args.tap:
        where = "half way" if at is None else "at %g m" % at
        text += ", an open %g m tap of %s %s" % (metres, cable, where)
    if args.crosstalk:
        text += ", %d crosstalking lines" % args.crosstalk
    for khz, dbm in args.am:
        text += ", an AM station at %g kHz (%g dBm/Hz)" % (khz, dbm)
    if args.snr_ceiling != SNR_CEILING_DB:
        text += ", a receiver good for %g dB of SNR" % args.snr_ceiling
    return text


def command_line(argv):
    return " ".join(["sim/scenarios/loop-model.py"] + [shlex.quote(a) for a in argv])


def write_scenario(args, argv):
    line = Line(args)
    rng = random.Random(args.seed)
    hlin = measured_hlin(line, rng)
    tones = measured_tones(line, rng, args)
    # Each HLIN component is an integer of 16 bits; the scale brings the
    # largest of them to full range.
    largest = max(max(abs(h.real), abs(h.imag)) for h in hlin)
    scale = math.ceil(largest * 2 ** 30 / 32767)
    pairs = []
    for h in hlin:
        pairs += [hlin_text(h.real * 2 ** 30 / scale), hlin_text(h.imag * 2 ** 30 / scale)]
    about = textwrap.wrap("The line test has completed on %s." % describe(args), 76)
    lines = ["# " + text for text in about] + [
        "# Written by the loop model; run it again rather than editing:",
        "#   %s" % command_line(argv),
        "uptime 7312",
        "",
        "reply GET_STATE",
        "text 0 16 IDLE",
        "u16 16 0",
        "",
        "reply DELT_STATUS",
        "i8 0 1",
        "",
        "# dBm/Hz and dBm, downstream then upstream",
    ] + ([] if args.no_actpsd else [
        "reply GET_ACTPSD",
        "f32 0 %.1f %.1f" % (TX_PSD_DBM_HZ, UPSTREAM_TX_PSD_DBM_HZ)]) + [
        "reply GET_ACTATP",
        "f32 0 %.1f %.1f" % (aggregate_power_dbm(TX_PSD_DBM_HZ, args.first_tone, TONES - 1),
                             aggregate_power_dbm(UPSTREAM_TX_PSD_DBM_HZ, FIRST_UPSTREAM_TONE,
                                                 args.first_tone - 1)),
        "",
        "reply GET_HLINSC",
        "u16 0 %d" % scale,
        "",
        "# Tone k: real and imaginary part, two f32 at 8k; the pair count at 4096.",
        "reply GET_HLIN",
        "f32 4096 %d" % TONES,
    ]
    lines += field_lines("f32", 0, 4, pairs)
    for request, comment, count_kind, kind, offset, width, text in TONE_SETS:
        lines += ["", "# " + comment, "reply " + request, "%s 0 %d" % (count_kind, TONES)]
        lines += field_lines(kind, offset, width, [text(t) for t in tones])
    print("\n".join(lines))


def first_notch_hz(cable, metres):
    """Where the tap is a quarter wave long: beta(f) t = pi / 2."""
    low, high = 1.0, 1e9
    for _ in range(200):
        middle = math.sqrt(low * high)
        if cable_constants(cable, middle)[1].imag * metres / 1000 < math.pi / 2:
            low = middle
        else:
            high = middle
    return (low + high) / 2


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    if len(ordered) % 2:
        return ordered[middle]
    return (ordered[middle - 1] + ordered[middle]) / 2


def notch_hz(cable, metres, n):
    """Where the tap is 2n + 1 quarter waves long: beta(f) t = (2n + 1) pi / 2."""
    low, high = 1.0, 1e9
    for _ in range(200):
        middle = math.sqrt(low * high)
        if cable_constants(cable, middle)[1].imag * metres / 1000 < (2 * n + 1) * math.pi / 2:
            low = middle
        else:
            high = middle
    return (low + high) / 2


def write_expectation(args):
    line = Line(args)
    downstream = range(args.first_tone, TONES)
    usable = [k for k in downstream if line.line_snr_db(k) >= USABLE_MARGIN_DB]
    usable_top_khz = tone_hz(usable[-1]) / 1000 if usable else None
    first_khz = tone_hz(args.first_tone) / 1000
    taps = []
    for cable, metres, _ in args.tap:
        notch_khz = first_notch_hz(cable, metres) / 1000
        notches = []
        n = 0
        while usable_top_khz is not None:
            khz = notch_hz(cable, metres, n) / 1000
            if khz > usable_top_khz:
                break
            if khz >= first_khz:
                notches.append(round(khz, 3))
            n += 1
        # Without a notch in the band, a tap whose first notch lies below it
        # still shows by the ripple between its notches.
        ripple = not notches and usable_top_khz is not None and notch_khz < first_khz
        taps.append({"cable": cable, "length_m": metres, "first_notch_khz": round(notch_khz, 3),
                     "first_notch_in_usable_band":
                         usable_top_khz is not None and first_khz <= notch_khz <= usable_top_khz,
                     "notches_in_usable_band_khz": notches, "shown_by_ripple": ripple})
    stations = []
    for khz, dbm in args.am:
        k = round(khz * 1000 / TONE_SPACING_HZ)
        height = to_db(line.noise_mw[k]) - to_db(line.noise_mw[k] - am_mw((khz, dbm), tone_hz(k)))
        stations.append({"frequency_khz": khz, "tone": k, "height_db": round(height, 3),
                         "medium_wave": MEDIUM_WAVE_KHZ[0] <= khz <= MEDIUM_WAVE_KHZ[1]})
    truth = {
        "length_m": line.length_m,
        "sections": [{"cable": cable, "length_m": metres} for cable, metres in args.section],
        "through_db_at_1mhz": round(sum(attenuation_db_per_km(cable, REFERENCE_HZ) * metres / 1000
                                        for cable, metres in args.section), 3),
        "cable_db_per_km_at_1mhz": {cable: attenuation_db_per_km(cable, REFERENCE_HZ) for cable in CABLES},
        "usable_top_khz": usable_top_khz,
        "taps": taps,
        "am": stations,
        "crosstalk": args.crosstalk,
        "noise_floor_dbm_hz": round(median(to_db(line.noise_mw[k]) for k in downstream), 3),
        "band_plan": args.band_plan,
        "first_downstream_tone": args.first_tone,
        "transmit_psd_dbm_hz": TX_PSD_DBM_HZ,
        "actpsd_written": not args.no_actpsd,
    }
    print(json.dumps(truth, sort_keys=True))


# Showtime on the same loop: the line trained rate-adaptively at the 6 dB
# target margin of the bit loading, on the interleaved channel.
SYMBOLS_KBAUD = 4  # 4,000 data symbols a second: a bit a symbol is 4 kbit/s
CODEWORD_BYTES = 255  # Reed-Solomon codeword N, of which R check bytes
CHECK_BYTES = {"down": 16, "up": 8}
INTERLEAVE_DEPTH = {"down": 64, "up": 8}
MESSAGE_BYTES = {"down": 61, "up": 59}  # MSGc
BIT_SNR_DB = 3.01
CODED_GAP_DB = SNR_GAP_DB - 6.0  # the gap less the coding gain, without the margin


def upstream_tones(line, args):
    """(snr, bits) of each upstream tone: the same loop from the subscriber's end."""
    tones = []
    for k in range(FIRST_UPSTREAM_TONE, line.first_tone):
        f = tone_hz(k)
        h = transfer(line.loop, f)
        noise = to_mw(BACKGROUND_NOISE_DBM_HZ) + sum(am_mw(s, f) for s in args.am)
        noise += fext_mw(h, f, args.crosstalk, line.length_m) * to_mw(UPSTREAM_TX_PSD_DBM_HZ - TX_PSD_DBM_HZ)
        snr = snr_with_ceiling(UPSTREAM_TX_PSD_DBM_HZ + 20 * math.log10(abs(h)) - to_db(noise), line.snr_ceiling_db)
        tones.append((h, snr, bits_and_gain(snr)[0]))
    return tones


def line_attenuation_db(hs):
    """LATN: |H|^2 averaged over the direction's tones, in dB."""
    return -to_db(sum(abs(h) ** 2 for h in hs) / len(hs))


def snr_margin_db(snr_bits):
    """SNRM: how much more noise every loaded tone bears at its bits; none loaded, 0."""
    margins = [snr - CODED_GAP_DB - BIT_SNR_DB * bits for snr, bits in snr_bits if bits > 0]
    return min(margins) if margins else 0.0


def showtime_figures(line, args):
    """Per direction: SNR margin, attenuation, power, net and attainable rate, S."""
    rng = random.Random(args.seed)
    measured_hlin(line, rng)  # the same draws as the line test's
    down = measured_tones(line, rng, args)[line.first_tone:]
    up = upstream_tones(line, args)
    directions = {
        "down": ([line.h[k] for k in range(line.first_tone, TONES)], [(t[1], t[2]) for t in down],
                 aggregate_power_dbm(TX_PSD_DBM_HZ, line.first_tone, TONES - 1)),
        "up": ([t[0] for t in up], [(t[1], t[2]) for t in up],
               aggregate_power_dbm(UPSTREAM_TX_PSD_DBM_HZ, FIRST_UPSTREAM_TONE, line.first_tone - 1)),
    }
    figures = {}
    for name, (hs, snr_bits, power) in directions.items():
        bits = sum(b for _, b in snr_bits)
        # Rate-adaptive: the line runs at the net rate its bits allow.
        attainable = SYMBOLS_KBAUD * bits * (CODEWORD_BYTES - CHECK_BYTES[name]) // CODEWORD_BYTES
        figures[name] = {
            "snr_margin_db": round(snr_margin_db(snr_bits), 1),
            "attenuation_db": round(line_attenuation_db(hs), 1),
            "power_dbm": round(power, 1),
            "attainable_kbps": attainable,
            "rate_kbps": attainable,
            "symbols_per_codeword": 8.0 * CODEWORD_BYTES / bits if bits else 0.0,
        }
    return figures


def write_showtime(args, argv):
    line = Line(args)
    f = showtime_figures(line, args)
    pair = lambda key, form: " ".join(form % f[d][key] for d in ("up", "down"))
    about = textwrap.wrap("The line in showtime on %s." % describe(args), 76)
    lines = ["# " + text for text in about] + [
        "# Written by the loop model; run it again rather than editing:",
        "#   %s" % command_line(argv),
        "reply GET_STATE",
        "text 0 16 SHOWTIME",
        "u16 16 2",
        "i32 20 %d" % f["up"]["rate_kbps"],
        "i32 24 %d" % f["down"]["rate_kbps"],
        "",
        "# Pairs are upstream first, then downstream.",
        "reply GET_LINE_INFO",
        "u16 0 0",
        "# interleaved channel, ADSL2+",
        "u16 2 2",
        "u16 4 5",
        "text 6 10 No Defect",
        "text 16 16 SHOWTIME",
        "# SNR margin, attenuation (dB), power (dBm)",
        "f32 32 %s" % pair("snr_margin_db", "%.1f"),
        "f32 40 %s" % pair("attenuation_db", "%.1f"),
        "f32 48 %s" % pair("power_dbm", "%.1f"),
        "# rate and attainable rate, Kbps",
        "i32 56 %s" % pair("rate_kbps", "%d"),
        "i32 64 %s" % pair("attainable_kbps", "%d"),
        "# framing: MSGc, R, S, D",
        "u16 72 %d %d" % (MESSAGE_BYTES["up"], CHECK_BYTES["up"]),
        "f32 76 %.4f" % f["up"]["symbols_per_codeword"],
        "u16 80 %d" % INTERLEAVE_DEPTH["up"],
        "u16 84 %d %d" % (MESSAGE_BYTES["down"], CHECK_BYTES["down"]),
        "f32 88 %.4f" % f["down"]["symbols_per_codeword"],
        "u16 92 %d" % INTERLEAVE_DEPTH["down"],
    ]
    print("\n".join(lines))


def metres_value(text):
    value = float(text)
    if not 0 < value <= 20000:
        raise ValueError(text)
    return int(value) if value == int(value) else value


def cable_length(text):
    cable, _, metres = text.partition(":")
    if cable not in CABLES:
        raise argparse.ArgumentTypeError("unknown cable %r (%s)" % (cable, ", ".join(CABLES)))
    try:
        return cable, metres_value(metres)
    except ValueError:
        raise argparse.ArgumentTypeError("bad length in %r" % text)


def tap_argument(text):
    cable_metres, _, at = text.partition("@")
    cable, metres = cable_length(cable_metres)
    try:
        return cable, metres, metres_value(at) if at else None
    except ValueError:
        raise argparse.ArgumentTypeError("bad position in %r" % text)


def am_argument(text):
    try:
        khz, dbm = (float(part) for part in text.split(":"))
    except ValueError:
        raise argparse.ArgumentTypeError("an AM station is KHZ:DBM_HZ, not %r" % text)
    if not 0 < khz * 1000 < (TONES - 0.5) * TONE_SPACING_HZ:
        raise argparse.ArgumentTypeError("an AM station at %g kHz lies beyond the tones" % khz)
    return khz, dbm


def parse(argv):
    parser = argparse.ArgumentParser(prog="loop-model.py", description=__doc__.splitlines()[0])
    parser.add_argument("--section", type=cable_length, action="append", required=True,
                        metavar="CABLE:METRES", help="a cable section, from the exchange outwards")
    parser.add_argument("--tap", type=tap_argument, action="append", default=[],
                        metavar="CABLE:METRES[@AT]", help="an open bridged tap, AT metres from the exchange")
    parser.add_argument("--am", type=am_argument, action="append", default=[],
                        metavar="KHZ:DBM_HZ", help="an AM station and its peak level in the QLN")
    parser.add_argument("--crosstalk", type=int, default=0, metavar="DISTURBERS",
                        help="crosstalking lines in the binder")
    parser.add_argument("--seed", type=int, default=1, help="the measurement jitter's seed")
    parser.add_argument("--snr-ceiling", type=float, default=SNR_CEILING_DB, metavar="DB",
                        help="what the receiver's own noise and echo allow (%g dB by default)" % SNR_CEILING_DB)
    parser.add_argument("--showtime", action="store_true",
                        help="write the line's showtime records (state and line detail) instead")
    parser.add_argument("--band-plan", choices=sorted(FIRST_DOWNSTREAM_TONE), default="A",
                        help="Annex A: downstream from tone 33; B and M: from tone 64")
    parser.add_argument("--upstream-bits", action="store_true",
                        help="the bit table holds the upstream loading below the downstream band")
    parser.add_argument("--no-actpsd", action="store_true", help="a driver that leaves ACTPSD unwritten")
    parser.add_argument("--expect", action="store_true", help="write the model's figures as JSON instead")
    args = parser.parse_args(argv)
    args.first_tone = FIRST_DOWNSTREAM_TONE[args.band_plan]
    total = sum(metres for _, metres in args.section)
    for cable, metres, at in args.tap:
        if at is not None and at > total:
            parser.error("a tap at %g m lies beyond the loop's %g m" % (at, total))
    if args.crosstalk < 0:
        parser.error("--crosstalk takes a count of lines")
    return args


def main():
    argv = sys.argv[1:]
    args = parse(argv)
    if args.expect:
        write_expectation(args)
    elif args.showtime:
        write_showtime(args, argv)
    else:
        write_scenario(args, argv)


main()
