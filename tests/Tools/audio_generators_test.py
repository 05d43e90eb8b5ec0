#!/usr/bin/python3
"""The sound generators' measuring and levelling: BS.1770 loudness against reference levels,
gating, WAV round trips, gapless MP3 length, the loop fold and the soft limiter. Exit 77 (skip)
when numpy, scipy or mido is missing."""
import os
import sys
import tempfile
import unittest

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(root, "tools", "audio"))
try:
    import numpy as np

    import audiokit
    import music
except ImportError as e:
    print(f"SKIPPED: the sound generators need {e.name} (tools/content.sh installs it)")
    sys.exit(77)


def sine(freq, amp, seconds, rate):
    t = np.arange(int(seconds * rate)) / rate
    return amp * np.sin(2 * np.pi * freq * t)


class Loudness(unittest.TestCase):
    def test_a_997_hz_sine_reads_its_level_minus_3_01_per_channel(self):
        # The reference point of BS.1770: a full-scale 997 Hz sine in one channel is -3.01 LUFS.
        for rate in (44100, 48000):
            for amp_db in (0.0, -20.0, -40.0):
                with self.subTest(rate=rate, level=amp_db):
                    x = sine(997, 10 ** (amp_db / 20), 3.0, rate)
                    self.assertAlmostEqual(audiokit.loudness_lufs(x, rate), amp_db - 3.01, delta=0.05)

    def test_both_channels_add_3_db(self):
        x = sine(997, 0.1, 3.0, 44100)
        mono = audiokit.loudness_lufs(x)
        self.assertAlmostEqual(audiokit.loudness_lufs(np.stack([x, x], axis=1)), mono + 3.01, delta=0.05)

    def test_silence_and_quiet_passages_are_gated_out(self):
        loud = sine(997, 0.5, 3.0, 44100)
        alone = audiokit.loudness_lufs(loud)
        with_silence = np.concatenate([loud, np.zeros_like(loud)])
        with_quiet = np.concatenate([loud, loud * 0.05])  # 26 dB down: below the relative gate
        # Without the gates both would read 3 dB low; the blocks across the edge cost a little.
        self.assertAlmostEqual(audiokit.loudness_lufs(with_silence), alone, delta=0.5)
        self.assertAlmostEqual(audiokit.loudness_lufs(with_quiet), alone, delta=0.5)

    def test_low_rumble_counts_less_than_the_midrange(self):
        # K-weighting: 30 Hz is cut, 3 kHz lifted.
        mid = audiokit.loudness_lufs(sine(997, 0.3, 3.0, 44100))
        self.assertLess(audiokit.loudness_lufs(sine(30, 0.3, 3.0, 44100)), mid - 1.0)
        self.assertGreater(audiokit.loudness_lufs(sine(3000, 0.3, 3.0, 44100)), mid + 1.5)

    def test_too_short_or_silent_input_reads_the_floor(self):
        self.assertEqual(audiokit.loudness_lufs(sine(997, 0.5, 0.2, 44100)), -70.0)
        self.assertEqual(audiokit.loudness_lufs(np.zeros(44100 * 2)), -70.0)


class Files(unittest.TestCase):
    def test_wav_round_trip_keeps_samples_and_clips_overs(self):
        x = np.stack([np.linspace(-1.5, 1.5, 1001), np.linspace(0.5, -0.5, 1001)], axis=1)
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "x.wav")
            audiokit.write_wav(path, x)
            y, rate = audiokit.read_wav(path)
        self.assertEqual(rate, audiokit.RATE)
        self.assertEqual(y.shape, x.shape)
        np.testing.assert_allclose(y, np.clip(x, -1, 32767 / 32768), atol=1.5 / 32768)

    @unittest.skipUnless(os.path.exists("/usr/bin/lame"), "lame is not installed")
    def test_mp3_decodes_to_exactly_the_samples_encoded(self):
        # A loop only stays seamless if the encoder's delay and padding come off again.
        for seconds, channels in ((1.2345, 1), (2.0, 2)):
            with self.subTest(seconds=seconds, channels=channels):
                x = sine(440, 0.3, seconds, audiokit.RATE)
                if channels == 2:
                    x = np.stack([x, x * 0.5], axis=1)
                with tempfile.TemporaryDirectory() as tmp:
                    out = os.path.join(tmp, "x.mp3")
                    audiokit.encode_mp3(x, out, 112)
                    first = open(out, "rb").read()
                    audiokit.encode_mp3(x, out, 112)
                    self.assertEqual(open(out, "rb").read(), first, "two encodings differ")
                    y, _ = audiokit.decode_mp3(out)
                self.assertEqual(len(y), len(x))
                ref = x if x.ndim == 2 else x[:, None]
                self.assertLess(float(np.max(np.abs(y - ref))), 0.05)


class Loop(unittest.TestCase):
    def test_the_tail_is_added_onto_the_start(self):
        y = np.concatenate([np.ones(100), np.full(30, 0.5)])
        out = music.fold_tail(y, 100)
        self.assertEqual(len(out), 100)
        np.testing.assert_allclose(out[:30], 1.5)
        np.testing.assert_allclose(out[30:], 1.0)

    def test_a_sustained_tone_stays_continuous_across_the_seam(self):
        # A tone still sounding at the loop end (at its crest there) and dying away after it:
        # cut without the fold, the repeat would jump from the crest to the silent start.
        rate, loop = 44100, 44100
        t = np.arange(loop + 20000) / rate
        y = np.sin(2 * np.pi * 440.25 * t) * np.where(t < 1.0, 1.0, np.exp(-(t - 1.0) * 8))
        y[: int(0.05 * rate)] *= np.linspace(0, 1, int(0.05 * rate))
        out = music.fold_tail(y, loop)
        twice = np.concatenate([out, out])
        steps = np.abs(np.diff(twice))
        self.assertLess(steps[loop - 1], 2 * np.max(np.abs(np.diff(out))))


class Limiter(unittest.TestCase):
    def test_keeps_quiet_samples_and_never_passes_the_ceiling(self):
        x = np.linspace(-3, 3, 20001)
        y = music.soft_limit(x)
        ceiling = music.PEAK_LIMIT
        quiet = np.abs(x) <= 0.8 * ceiling
        np.testing.assert_array_equal(y[quiet], x[quiet])
        self.assertLessEqual(float(np.max(np.abs(y))), ceiling)
        self.assertTrue(np.all(np.diff(y) >= 0), "the limiter must keep the order of samples")


if __name__ == "__main__":
    unittest.main(verbosity=2)
