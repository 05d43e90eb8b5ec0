#!/usr/bin/python3
"""Prints, for each MP3 given, what a player will hear: length, sample peak (dBFS), integrated
loudness (LUFS, BS.1770 as computed in audiokit) and, for music, the step across the loop seam
next to the largest step inside the track (a click would show as a seam step far above it).

    tools/audio/measure.py FILE.mp3...

Files are decoded with lame, which removes the encoder delay and padding as a gapless player does.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from audiokit import decode_mp3, loudness_lufs, peak_dbfs  # noqa: E402


def main(files):
    print(f"{'file':22s} {'seconds':>8s} {'peak dBFS':>10s} {'LUFS':>7s} {'seam step':>10s} {'p99 step':>9s}")
    for f in files:
        x, rate = decode_mp3(f)
        steps = np.abs(np.diff(x, axis=0))
        seam = float(np.max(np.abs(x[0] - x[-1])))
        lufs = loudness_lufs(x, rate) if len(x) >= 0.4 * rate else float("nan")
        print(
            f"{os.path.basename(f):22s} {len(x) / rate:8.3f} {peak_dbfs(x):10.2f} {lufs:7.2f} {seam:10.4f} "
            f"{float(np.percentile(steps, 99)):9.4f}"
        )
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
