#!/usr/bin/env python3
"""Writes the line test's results on an ADSL2+ loop as a scenario.

Downstream on tones 33 to 511 (4.3125 kHz apart, up to 2.2 MHz), with
crosstalk from neighbouring lines and three AM broadcast stations. The
figures follow a simple loop model, so that the curves have the usual
shapes. Two loops of 0.4 mm cable:

- long (the default), 1.8 km: SNR falls from about 50 dB near the upstream
  band to nothing around 1.6 MHz, bits follow SNR, gains are fine gains
  around 512 (0 dB) on the tones that carry bits;
- short, 300 m behind a modem with a cleaner receiver: SNR near 60 dB over
  most of the band, 15 bits on nearly every downstream tone, fewer beside
  the AM stations.

    sim/scenarios/delt-completed.py > sim/scenarios/delt-completed.scenario
    sim/scenarios/delt-completed.py short > sim/scenarios/delt-completed-short.scenario
"""
import cmath
import math
import random
import sys

TONES = 512
TONE_SPACING_HZ = 4312.5
FIRST_DOWNSTREAM_TONE = 33
# name: length, what the receiver's own noise allows (dB), scenario title
LOOPS = {
    "long": (1.8, 50.5, "a 1.8 km ADSL2+ loop of 0.4 mm cable"),
    "short": (0.3, 60.0, "a 300 m ADSL2+ loop of 0.4 mm cable"),
}
LOOP_NAME = sys.argv[1] if len(sys.argv) > 1 else "long"
if LOOP_NAME not in LOOPS:
    sys.exit("usage: delt-completed.py [%s]" % "|".join(LOOPS))
LOOP_KM, SNR_CEILING_DB, LOOP_TITLE = LOOPS[LOOP_NAME]
CABLE_DB_PER_KM_AT_1MHZ = 38.0  # 0.4 mm, rising with the square root of frequency
PROPAGATION_M_PER_S = 1.95e8
TX_PSD_DBM_HZ = -40.3
BACKGROUND_NOISE_DBM_HZ = -140.0
AM_STATIONS_HZ = (693e3, 909e3, 1215e3)
SNR_GAP_DB = 11.55  # 9.75 dB gap + 6 dB margin - 4.2 dB coding gain
MAX_BITS = 15

random.seed(5)


def attenuation_db(f):
    return LOOP_KM * CABLE_DB_PER_KM_AT_1MHZ * math.sqrt(f / 1e6)


def quiet_line_noise(f):
    crosstalk = -121.0 - 9.0 * f / 1e6
    rfi = max(-108.0 - 4.0 * abs(f - station) / TONE_SPACING_HZ for station in AM_STATIONS_HZ)
    power = sum(10 ** (level / 10) for level in (BACKGROUND_NOISE_DBM_HZ, crosstalk, rfi))
    noise = 10 * math.log10(power) + random.uniform(-0.7, 0.7)
    return round(noise * 2) / 2  # reported in 0.5 dB steps


def tone_results(k):
    """(hlin, qln, snr, bits, gain) of tone k; hlin is a complex number."""
    f = k * TONE_SPACING_HZ
    qln = quiet_line_noise(f) if k > 0 else -150.0
    if k < FIRST_DOWNSTREAM_TONE:
        return 0j, qln, 0.0, 0, 0
    loss = attenuation_db(f)
    delay = LOOP_KM * 1000 / PROPAGATION_M_PER_S
    hlin = 10 ** (-loss / 20) * cmath.exp(-2j * math.pi * f * delay)
    received = TX_PSD_DBM_HZ - loss
    snr = min(SNR_CEILING_DB, received - qln - 4.0) + random.uniform(-0.4, 0.4)
    snr = max(0.0, round(snr, 1))
    excess = snr - SNR_GAP_DB
    bits = min(MAX_BITS, int(excess // 3.01)) if excess > 0 else 0
    if bits < 2:
        return hlin, qln, snr, 0, 0
    # The fine gain spends what is left over above the bits' need, within +-2.5 dB.
    gain_db = max(-2.5, min(2.5, 1.5 - (excess - 3.01 * bits)))
    return hlin, qln, snr, bits, round(512 * 10 ** (gain_db / 20))


def field_lines(kind, offset, width, values, per_line=16):
    for start in range(0, len(values), per_line):
        chunk = values[start:start + per_line]
        yield "%s %d %s" % (kind, offset + start * width, " ".join(chunk))


def main():
    tones = [tone_results(k) for k in range(TONES)]
    # Each HLIN component is an integer of 16 bits; the scale brings the
    # largest of them to full range.
    largest = max(max(abs(h.real), abs(h.imag)) for h, *_ in tones)
    scale = math.ceil(largest * 2 ** 30 / 32767)
    hlin = []
    for h, *_ in tones:
        hlin += [str(round(h.real * 2 ** 30 / scale)), str(round(h.imag * 2 ** 30 / scale))]

    lines = [
        "# The line test has completed on %s." % LOOP_TITLE,
        "# Written by delt-completed.py%s; run it again rather than editing."
        % ("" if LOOP_NAME == "long" else " " + LOOP_NAME),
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
        "reply GET_ACTPSD",
        "f32 0 %.1f -38.2" % TX_PSD_DBM_HZ,
        "reply GET_ACTATP",
        "f32 0 19.6 12.4",
        "",
        "reply GET_HLINSC",
        "u16 0 %d" % scale,
        "",
        "# Tone k: real and imaginary part, two f32 at 8k; the pair count at 4096.",
        "reply GET_HLIN",
        "f32 4096 %d" % TONES,
    ]
    lines += field_lines("f32", 0, 4, hlin)
    lines += ["", "# dBm/Hz; tones below the downstream band hear the background only.",
              "reply GET_QLN", "f32 0 %d" % TONES]
    lines += field_lines("f32", 4, 4, ["%.1f" % t[1] for t in tones])
    lines += ["", "# dB", "reply GET_SNR", "f32 0 %d" % TONES]
    lines += field_lines("f32", 4, 4, ["%.1f" % t[2] for t in tones])
    lines += ["", "# The count is stored low byte first.", "reply GET_BITS", "u16le 0 %d" % TONES]
    lines += field_lines("i8", 2, 1, [str(t[3]) for t in tones])
    lines += ["", "# 512 is a gain of 0 dB; tones without bits carry none.", "reply GET_GAINS",
              "u16 0 %d" % TONES]
    lines += field_lines("u16", 2, 2, [str(t[4]) for t in tones])
    print("\n".join(lines))


main()
