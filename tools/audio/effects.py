#!/usr/bin/python3
"""Synthesises the game's sound effects with numpy and encodes them with lame.

    tools/audio/effects.py OUTDIR      writes OUTDIR/<name>.mp3 for every effect

Each effect is built from noise, oscillators, filters and envelopes, from a fixed random seed,
and scaled so its sample peak is -3 dBFS. Mono, 44.1 kHz. The player's "Step" event plays
"step.mp3" (a step on grass); the others are named for what they are.

The steps last 0.35 s, the sound and then silence: half a walk cycle. Every sound is created
looping and a source that is still playing is not restarted, so a step that goes on repeating
keeps to the pace of the walk instead of rattling.
"""
import math
import os
import sys

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from audiokit import RATE, decode_mp3, encode_mp3, peak_dbfs  # noqa: E402

PEAK_DBFS = -3.0
STEP_SECONDS = 0.35
EFFECTS = {}


def effect(name):
    def deco(fn):
        EFFECTS[name] = fn
        return fn

    return deco


def t_axis(seconds):
    return np.arange(int(seconds * RATE)) / RATE


def env(n, attack, decay, curve=4.0):
    """Linear attack over `attack` seconds, then an exponential decay lasting `decay` seconds."""
    t = np.arange(n) / RATE
    a = np.clip(t / max(attack, 1e-4), 0, 1)
    d = np.exp(-np.maximum(t - attack, 0) * curve / max(decay, 1e-4))
    return a * d


def fade_out(x, seconds=0.01):
    k = min(len(x), int(seconds * RATE))
    x[-k:] *= np.linspace(1, 0, k)
    return x


def band(x, lo, hi, order=2):
    sos = signal.butter(order, [lo, hi], btype="bandpass", fs=RATE, output="sos")
    return signal.sosfilt(sos, x)


def lowpass(x, f, order=2):
    return signal.sosfilt(signal.butter(order, f, btype="lowpass", fs=RATE, output="sos"), x)


def highpass(x, f, order=2):
    return signal.sosfilt(signal.butter(order, f, btype="highpass", fs=RATE, output="sos"), x)


def swept_band(x, centre, q=2.0):
    """A state-variable band-pass whose centre frequency follows the array `centre` (Hz)."""
    y = np.zeros_like(x)
    low = bp = 0.0
    damp = 1.0 / q
    for i in range(len(x)):
        f = 2.0 * math.sin(math.pi * min(centre[i], RATE / 6) / RATE)
        hp = x[i] - low - damp * bp
        bp += f * hp
        low += f * bp
        y[i] = bp
    return y


def sine_sweep(f_start, f_end, seconds, shape=1.0):
    t = t_axis(seconds)
    u = (t / seconds) ** shape
    f = f_start * (f_end / f_start) ** u
    return np.sin(2 * np.pi * np.cumsum(f) / RATE), f


def partials(freqs, amps, decays, seconds, rng=None):
    t = t_axis(seconds)
    out = np.zeros_like(t)
    for f, a, d in zip(freqs, amps, decays):
        ph = rng.uniform(0, 2 * np.pi) if rng is not None else 0.0
        out += a * np.sin(2 * np.pi * f * t + ph) * np.exp(-t / d)
    return out


def pad(x, before=0.0, after=0.0):
    return np.concatenate([np.zeros(int(before * RATE)), x, np.zeros(int(after * RATE))])


def mix_at(base, x, at):
    i = int(at * RATE)
    end = min(len(base), i + len(x))
    base[i:end] += x[: end - i]
    return base


@effect("step")
def step_grass(rng):
    """A soft step on grass: a low thud under a brushed crunch of tiny grains."""
    n = int(0.16 * RATE)
    noise = rng.standard_normal(n)
    crunch = band(noise, 900, 4500) * env(n, 0.004, 0.09, 5)
    grains = np.zeros(n)
    for _ in range(26):
        i = int(rng.uniform(0, 0.09) * RATE)
        grains[i] += rng.uniform(-1, 1)
    grains = band(grains, 1500, 6000) * env(n, 0.0, 0.12, 3)
    thud = lowpass(rng.standard_normal(n), 220) * env(n, 0.006, 0.06, 6) * 3
    return pad(fade_out(crunch * 0.7 + grains * 2.0 + thud), after=STEP_SECONDS - n / RATE)


@effect("step_stone")
def step_stone(rng):
    """A harder heel on stone: a click, a small resonance and a short thump."""
    n = int(0.16 * RATE)
    noise = rng.standard_normal(n)
    click = highpass(noise, 2500) * env(n, 0.0005, 0.015, 6)
    ring = partials([1850, 2760, 4100], [0.25, 0.15, 0.08], [0.02, 0.015, 0.01], n / RATE, rng)
    thump = lowpass(noise, 300) * env(n, 0.002, 0.04, 6) * 3
    return pad(fade_out(click + ring + thump), after=STEP_SECONDS - n / RATE)


@effect("staff_swing")
def staff_swing(rng):
    """A wooden staff cutting the air: band-passed noise sweeping up then down."""
    n = int(0.32 * RATE)
    t = np.arange(n) / n
    centre = 500 + 1700 * np.sin(np.pi * t) ** 2
    x = swept_band(rng.standard_normal(n), centre, 3.0)
    shape = np.sin(np.pi * np.clip(t * 1.15, 0, 1)) ** 2
    return fade_out(x * shape)


@effect("hit")
def hit(rng):
    """A blow that lands: a falling low thump with a crack on top."""
    seconds = 0.28
    body, _ = sine_sweep(150, 45, seconds, 0.5)
    n = len(body)
    thump = body * env(n, 0.002, 0.16, 5)
    crack = band(rng.standard_normal(n), 1200, 7000) * env(n, 0.0008, 0.05, 6) * 0.8
    knock = band(rng.standard_normal(n), 250, 900) * env(n, 0.001, 0.08, 5) * 0.9
    return fade_out(np.tanh(1.6 * (thump + crack + knock)))


@effect("player_hurt")
def player_hurt(rng):
    """The player's short cry when hit: a voiced 'uh' falling in pitch through two formants."""
    seconds = 0.32
    t = t_axis(seconds)
    f = 420 * (280 / 420) ** (t / seconds) * (1 + 0.02 * np.sin(2 * np.pi * 7 * t))
    phase = np.cumsum(f) / RATE
    saw = 2 * (phase - np.floor(phase + 0.5))
    voice = band(saw, 600, 900, 2) * 1.2 + band(saw, 1100, 1500, 2) * 0.6 + band(saw, 2400, 3000, 1) * 0.15
    breath = band(rng.standard_normal(len(t)), 1500, 5000) * 0.08
    n = len(t)
    shape = np.clip(t / 0.02, 0, 1) * np.exp(-np.maximum(t - 0.08, 0) * 9)
    return fade_out((voice + breath) * shape)


@effect("dash")
def dash(rng):
    """A quick whoosh that passes by: broad noise, its band rising fast and dropping away."""
    n = int(0.3 * RATE)
    t = np.arange(n) / n
    centre = 300 + 3000 * t**0.6 * np.exp(-3 * t) * 2.2
    x = swept_band(rng.standard_normal(n), centre, 1.6)
    x += swept_band(rng.standard_normal(n), centre * 1.7, 2.5) * 0.5
    shape = (t / 0.25).clip(0, 1) ** 1.5 * np.exp(-np.maximum(t - 0.25, 0) * 9)
    return fade_out(x * shape)


@effect("block")
def block(rng):
    """The water bubble catching a blow: a glassy 'bong' with a splashy edge."""
    seconds = 0.55
    ring = partials([520, 1330, 2210, 3270, 4480], [1.0, 0.6, 0.4, 0.25, 0.15], [0.25, 0.15, 0.1, 0.06, 0.04], seconds, rng)
    n = len(ring)
    hitn = band(rng.standard_normal(n), 2000, 8000) * env(n, 0.0005, 0.03, 6) * 0.6
    t = t_axis(seconds)
    wobble = 1 + 0.15 * np.sin(2 * np.pi * 11 * t) * np.exp(-t * 6)
    return fade_out((ring * wobble + hitn) * env(n, 0.001, 0.45, 3.5))


@effect("water_shot")
def water_shot(rng):
    """A bolt of water leaving the staff: a rising bloop, a rush and a few bubbles."""
    seconds = 0.4
    bloop, _ = sine_sweep(260, 1100, 0.12, 0.7)
    bloop = bloop * env(len(bloop), 0.003, 0.1, 3)
    n = int(seconds * RATE)
    out = np.zeros(n)
    mix_at(out, bloop * 0.9, 0.0)
    t = np.arange(n) / n
    rush = swept_band(rng.standard_normal(n), 900 + 2500 * t, 2.0) * np.sin(np.pi * t) ** 1.5 * 0.7
    out += rush
    for k in range(5):
        f0 = rng.uniform(700, 1600)
        b, _ = sine_sweep(f0, f0 * 1.8, 0.035, 1.0)
        mix_at(out, b * env(len(b), 0.002, 0.03, 3) * 0.35, 0.08 + k * rng.uniform(0.03, 0.06))
    return fade_out(out)


def note(freq, seconds, decay, rng, bright=0.35):
    t = t_axis(seconds)
    tone = np.sin(2 * np.pi * freq * t) + bright * np.sin(2 * np.pi * 2 * freq * t + 0.3) + 0.12 * np.sin(2 * np.pi * 3 * freq * t)
    return tone * env(len(t), 0.004, decay, 4)


@effect("pickup")
def pickup(rng):
    """A bright rising arpeggio for picking something up."""
    out = np.zeros(int(0.55 * RATE))
    for k, semis in enumerate((0, 4, 7, 12)):
        f = 659.26 * 2 ** (semis / 12)
        mix_at(out, note(f, 0.35, 0.25, rng) * (0.8 + 0.1 * k), k * 0.06)
    return fade_out(out)


@effect("menu_move")
def menu_move(rng):
    """A small soft tick when the selection moves."""
    n = int(0.07 * RATE)
    t = np.arange(n) / RATE
    tone = np.sin(2 * np.pi * 1320 * t) * env(n, 0.001, 0.04, 5)
    tick = band(rng.standard_normal(n), 3000, 8000) * env(n, 0.0003, 0.006, 5) * 0.5
    return fade_out(tone + tick)


@effect("menu_confirm")
def menu_confirm(rng):
    """Two chiming notes, a fifth apart, for a confirmed choice."""
    out = np.zeros(int(0.45 * RATE))
    mix_at(out, note(1046.5, 0.4, 0.3, rng, 0.2), 0.0)
    mix_at(out, note(1568.0, 0.35, 0.28, rng, 0.2), 0.07)
    return fade_out(out)


@effect("door")
def door(rng):
    """A heavy wooden door: a slow creak of the hinge, then the thud against its frame."""
    seconds = 1.0
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    f = 95 + 45 * np.sin(2 * np.pi * 1.3 * t) + 20 * np.sin(2 * np.pi * 4.1 * t)
    phase = np.cumsum(f) / RATE
    pulses = (phase - np.floor(phase)) < 0.08  # stick-slip pulses of the hinge
    creak = band(pulses.astype(float) - 0.08, 600, 2600, 2)
    creak *= np.clip(t / 0.08, 0, 1) * np.clip((0.72 - t) / 0.1, 0, 1)
    out = creak * 0.9
    thud_n = int(0.28 * RATE)
    thud = lowpass(rng.standard_normal(thud_n), 180) * env(thud_n, 0.003, 0.18, 5) * 5
    knock = band(rng.standard_normal(thud_n), 300, 1200) * env(thud_n, 0.001, 0.06, 5) * 1.5
    mix_at(out, thud + knock, 0.7)
    return fade_out(out)


@effect("lever")
def lever(rng):
    """A lever thrown: a ratchet of small clicks, then the clack at the end of its travel."""
    n = int(0.42 * RATE)
    out = np.zeros(n)

    def click(strength, length=0.03, lo=1500, hi=7000):
        m = int(length * RATE)
        return band(rng.standard_normal(m), lo, hi) * env(m, 0.0003, length * 0.5, 5) * strength

    for k in range(6):
        mix_at(out, click(0.35 + 0.05 * k), 0.02 + k * 0.035)
    mix_at(out, click(1.0, 0.08, 400, 5000), 0.25)
    m = int(0.12 * RATE)
    mix_at(out, partials([410, 1130], [0.5, 0.25], [0.05, 0.03], m / RATE, rng), 0.25)
    return fade_out(out)


@effect("pot_break")
def pot_break(rng):
    """A clay pot smashing: a crash of noise, then shards clinking down at random."""
    n = int(0.75 * RATE)
    out = np.zeros(n)
    crash_n = int(0.25 * RATE)
    crash = band(rng.standard_normal(crash_n), 500, 6000) * env(crash_n, 0.001, 0.12, 5)
    crash += lowpass(rng.standard_normal(crash_n), 250) * env(crash_n, 0.002, 0.06, 5) * 2.5
    mix_at(out, crash, 0.0)
    for _ in range(14):
        at = rng.uniform(0.02, 0.55)
        m = int(0.09 * RATE)
        base = rng.uniform(1800, 4200)
        shard = partials([base, base * 1.47, base * 2.13], [0.5, 0.3, 0.2], [0.02, 0.015, 0.01], m / RATE, rng)
        shard += band(rng.standard_normal(m), 2500, 9000) * env(m, 0.0003, 0.01, 5) * 0.4
        mix_at(out, shard * rng.uniform(0.2, 0.6) * (1 - at), at)
    return fade_out(out)


def render(name):
    seed = sum(ord(c) * (i + 1) for i, c in enumerate(name))
    rng = np.random.default_rng(seed)
    x = EFFECTS[name](rng)
    k = int(0.001 * RATE)
    x[:k] *= np.linspace(0, 1, k)
    return x * (10 ** (PEAK_DBFS / 20) / np.max(np.abs(x)))


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    outdir = argv[1]
    only = set(argv[2:])
    for name in sorted(EFFECTS):
        if only and name not in only:
            continue
        out = os.path.join(outdir, f"{name}.mp3")
        x = render(name)
        # The encoder's filtering moves the peak a little; measure the decoded file once and
        # correct the gain (a few times at most) so the file as played peaks at the target.
        gain = 1.0
        for _ in range(3):
            encode_mp3(x * gain, out, 96)
            got = peak_dbfs(decode_mp3(out)[0])
            if abs(got - PEAK_DBFS) < 0.25:
                break
            gain *= 10 ** ((PEAK_DBFS - got) / 20)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
