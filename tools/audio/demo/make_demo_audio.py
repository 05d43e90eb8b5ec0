#!/usr/bin/env python3
"""Synthesises the demo scene's sounds and the audio test fixtures, and encodes them with lame.

  data/Audio/DemoMusic.mp3       an 8-second music loop (plucked pentatonic melody over a bass line)
  data/Audio/DemoChime.mp3       a short chime followed by silence, 3 seconds in all (it loops too)
  tests/fixtures/audio/tone.mp3  0.5 s of a steady 1 kHz sine at amplitude 0.5, stereo (levels)
  tests/fixtures/audio/truncated.mp3  tone.mp3 cut off in the middle of a frame
  tests/fixtures/audio/random.mp3     4096 seeded random bytes
  bench/data/second.mp3          1 s of music without an info frame: the benchmark repeats it

Deterministic: the same script and the same lame give the same files. Run from the repository
root; the outputs are committed. Needs python3 and lame (Debian package "lame").
"""
import math
import os
import random
import struct
import subprocess
import tempfile
import wave

RATE = 44100


def write_wav(path, channels, frames):
    """frames: list of per-frame tuples of floats in -1..1."""
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        data = bytearray()
        for frame in frames:
            for v in frame:
                data += struct.pack("<h", max(-32767, min(32767, int(round(v * 32767)))))
        w.writeframes(bytes(data))


def encode(wav, mp3, *options):
    os.makedirs(os.path.dirname(mp3), exist_ok=True)
    subprocess.run(["lame", "--quiet", "--noreplaygain", "-q", "2", *options, wav, mp3], check=True)


def pluck(freq, length, amplitude):
    """A plucked note: a few harmonics under an exponential decay, with a short attack."""
    n = int(length * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / 0.005) * math.exp(-t * 4.0)
        v = sum(math.sin(2 * math.pi * freq * k * t) / (k * k) for k in (1, 2, 3))
        out.append(amplitude * env * v)
    return out


def mix_into(track, start, note):
    for i, v in enumerate(note):
        j = start + i
        if j < len(track):
            track[j] += v


def music():
    seconds = 8.0
    n = int(seconds * RATE)
    track = [0.0] * n
    beat = 0.25  # seconds: 120 beats a minute in eighths
    scale = [261.63, 293.66, 329.63, 392.00, 440.00, 523.25]
    melody = [0, 2, 4, 3, 2, 4, 5, 4, 3, 2, 0, 2, 3, 1, 0, -1] * 2
    for step, degree in enumerate(melody):
        if degree < 0:
            continue
        mix_into(track, int(step * beat * RATE), pluck(scale[degree], 0.9, 0.22))
    bass = [130.81, 110.00, 87.31, 98.00]
    for bar, freq in enumerate(bass):
        for half in range(2):
            mix_into(track, int((bar * 2 + half) * RATE), pluck(freq, 1.2, 0.3))
    # Notes that ring past the end wrap to the start, so the loop has no seam.
    tail = []
    for step, degree in enumerate(melody):
        if degree >= 0 and step * beat + 0.9 > seconds:
            tail.append((int(step * beat * RATE), pluck(scale[degree], 0.9, 0.22)))
    for start, note in tail:
        for i, v in enumerate(note):
            if start + i >= n:
                track[(start + i) - n] += v
    peak = max(abs(v) for v in track)
    return [(v * 0.8 / peak, v * 0.8 / peak) for v in track]


def chime():
    n = int(3.0 * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / 0.002) * math.exp(-t * 6.0)
        v = 0.5 * math.sin(2 * math.pi * 1318.5 * t) + 0.25 * math.sin(2 * math.pi * 1975.5 * t)
        out.append((0.6 * env * v,))
    return out


def tone():
    n = int(0.5 * RATE)
    out = []
    for i in range(n):
        # 5 ms fades keep the edges from clicking; the middle is a steady 0.5.
        fade = min(1.0, i / (0.005 * RATE), (n - 1 - i) / (0.005 * RATE))
        v = 0.5 * fade * math.sin(2 * math.pi * 1000.0 * i / RATE)
        out.append((v, v))
    return out


def main():
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "music.wav")
        frames = music()
        write_wav(wav, 2, frames)
        encode(wav, "data/Audio/DemoMusic.mp3", "-b", "128")
        write_wav(wav, 2, frames[:RATE])
        encode(wav, "bench/data/second.mp3", "-b", "128", "-t")
        write_wav(wav, 1, chime())
        encode(wav, "data/Audio/DemoChime.mp3", "-b", "64")
        write_wav(wav, 2, tone())
        encode(wav, "tests/fixtures/audio/tone.mp3", "-b", "192")
    with open("tests/fixtures/audio/tone.mp3", "rb") as f:
        whole = f.read()
    with open("tests/fixtures/audio/truncated.mp3", "wb") as f:
        f.write(whole[: len(whole) // 2 + 37])
    rng = random.Random(20261221)
    with open("tests/fixtures/audio/random.mp3", "wb") as f:
        f.write(bytes(rng.randrange(256) for _ in range(4096)))


if __name__ == "__main__":
    main()
