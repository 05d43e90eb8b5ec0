"""Shared pieces of the sound generators: WAV writing, MP3 encoding, peak and loudness measures.

Loudness is the integrated loudness of ITU-R BS.1770-4 (K-weighting, 400 ms blocks with 75 %
overlap, absolute gate at -70 LUFS, relative gate 10 LU below the ungated mean), computed here
with numpy and scipy so the generators need no other measuring tool.
"""
import math
import os
import subprocess
import tempfile
import wave

import numpy as np
from scipy import signal

RATE = 44100


def db(x):
    return 20.0 * math.log10(max(x, 1e-12))


def peak_dbfs(x):
    return db(float(np.max(np.abs(x))))


def k_weighting(rate):
    """The two K-weighting biquads (shelf, then high-pass) for a given sample rate."""
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh = 10 ** (gain / 20)
    vb = vh**0.4996667741545416
    a0 = 1 + k / q + k * k
    b1 = [(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0]
    a1 = [1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    b2 = [1.0, -2.0, 1.0]
    a2 = [1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    return (b1, a1), (b2, a2)


def loudness_lufs(x, rate=RATE):
    """Integrated loudness; x is (samples,) or (samples, channels) in -1..1."""
    if x.ndim == 1:
        x = x[:, None]
    (b1, a1), (b2, a2) = k_weighting(rate)
    y = signal.lfilter(b2, a2, signal.lfilter(b1, a1, x, axis=0), axis=0)
    block, hop = int(0.4 * rate), int(0.1 * rate)
    if len(y) < block:
        return -70.0
    starts = range(0, len(y) - block + 1, hop)
    z = np.array([np.mean(y[s : s + block] ** 2, axis=0).sum() for s in starts])
    lk = -0.691 + 10 * np.log10(np.maximum(z, 1e-20))
    keep = z[lk > -70]
    if len(keep) == 0:
        return -70.0
    rel = -0.691 + 10 * math.log10(keep.mean()) - 10
    keep = z[(lk > -70) & (lk > rel)]
    return -0.691 + 10 * math.log10(keep.mean())


def write_wav(path, x, rate=RATE):
    """16-bit PCM; samples are rounded, never dithered, so the bytes repeat exactly."""
    if x.ndim == 1:
        x = x[:, None]
    pcm = np.clip(np.round(x * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(x.shape[1])
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def read_wav(path):
    with wave.open(path, "rb") as w:
        ch, width, rate, frames = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        raw = w.readframes(frames)
    if width == 2:
        x = np.frombuffer(raw, "<i2").astype(np.float64) / 32768.0
    elif width == 4:
        x = np.frombuffer(raw, "<i4").astype(np.float64) / 2147483648.0
    else:
        raise ValueError(f"{path}: {width * 8}-bit samples are not read here")
    return x.reshape(-1, ch), rate


def encode_mp3(x, out, bitrate, rate=RATE):
    """lame, constant bit rate, no ReplayGain analysis; the LAME tag keeps the encoder delay and
    padding, so a gapless decoder gives back exactly the samples written."""
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    mono = x.ndim == 1 or x.shape[1] == 1
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        write_wav(wav, x, rate)
        cmd = ["lame", "--quiet", "--noreplaygain", "-q", "2", "--cbr", "-b", str(bitrate), "-m", "m" if mono else "j", wav, out]
        subprocess.run(cmd, check=True)


def decode_mp3(path):
    """Decodes with lame itself (which honours the encoder delay and padding)."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "out.wav")
        subprocess.run(["lame", "--quiet", "--decode", path, wav], check=True)
        return read_wav(wav)
