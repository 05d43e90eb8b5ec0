#!/usr/bin/python3
"""Writes the game's music as MIDI (mido), renders it with fluidsynth and the General MIDI
soundfont (fluid-soundfont-gm), levels it and encodes it with lame.

    tools/audio/music.py OUTDIR [--midi MIDIDIR]

Tracks: "Music_Menu.mp3" (the title menu) and "Music_Village.mp3" (the village). Each is a whole
number of bars between 60 and 90 seconds. The render runs a few seconds past the loop end so the
last notes' release and the reverb are kept; that tail is then added onto the start of the loop,
which is what a listener hears when the track comes round again, so the seam has no click and no
gap. The loop is levelled to -14 LUFS (integrated, BS.1770). fluidsynth renders to 32-bit float,
so no dither noise makes two runs differ.
"""
import os
import subprocess
import sys
import tempfile

import mido
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from audiokit import RATE, decode_mp3, encode_mp3, loudness_lufs, read_wav  # noqa: E402

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
TARGET_LUFS = -14.0
PEAK_LIMIT = 10 ** (-1.0 / 20)  # the soft limiter keeps samples under -1 dBFS
TPB = 480
NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch(name):
    """'F#5' -> 78 (MIDI note number; C4 = 60)."""
    base = NOTE[name[0]]
    i = 1
    while i < len(name) and name[i] in "#b":
        base += 1 if name[i] == "#" else -1
        i += 1
    return base + 12 * (int(name[i:]) + 1)


class Song:
    def __init__(self, bpm, beats_per_bar=4):
        self.bpm = bpm
        self.bar = beats_per_bar
        self.notes = []  # (start beat, length in beats, channel, pitch, velocity)
        self.programs = {}  # channel -> (program, volume, pan, reverb)

    def instrument(self, channel, program, volume=100, pan=64, reverb=40):
        self.programs[channel] = (program, volume, pan, reverb)

    def add(self, channel, start, length, note, velocity):
        p = pitch(note) if isinstance(note, str) else note
        self.notes.append((start, length, channel, p, velocity))

    def line(self, channel, start, items, velocity, transpose=0):
        """A melody: items are (note or 'r', beats); returns the beat after the last one."""
        t = start
        for k, (nm, beats) in enumerate(items):
            if nm != "r":
                accent = 8 if abs(t - round(t)) < 1e-6 and round(t) % self.bar == 0 else 0
                self.add(channel, t, beats * 0.95, pitch(nm) + transpose, min(127, velocity + accent))
            t += beats
        return t

    def midi(self, total_beats, tail_beats):
        mid = mido.MidiFile(ticks_per_beat=TPB)
        track = mido.MidiTrack()
        mid.tracks.append(track)
        events = [(0, 0, mido.MetaMessage("set_tempo", tempo=round(60_000_000 / self.bpm)))]
        for ch, (prog, vol, pan, rev) in sorted(self.programs.items()):
            events.append((0, 1, mido.Message("program_change", channel=ch, program=prog)))
            events.append((0, 1, mido.Message("control_change", channel=ch, control=7, value=vol)))
            events.append((0, 1, mido.Message("control_change", channel=ch, control=10, value=pan)))
            events.append((0, 1, mido.Message("control_change", channel=ch, control=91, value=rev)))
            events.append((0, 1, mido.Message("control_change", channel=ch, control=93, value=0)))
        for start, length, ch, p, vel in self.notes:
            on, off = round(start * TPB), round((start + length) * TPB)
            events.append((on, 3, mido.Message("note_on", channel=ch, note=p, velocity=vel)))
            events.append((off, 2, mido.Message("note_off", channel=ch, note=p, velocity=0)))
        # A silent event after the tail keeps the renderer going until the release has died away.
        end = round((total_beats + tail_beats) * TPB)
        events.append((end, 4, mido.Message("control_change", channel=15, control=7, value=0)))
        events.sort(key=lambda e: (e[0], e[1], e[2].channel if hasattr(e[2], "channel") else -1, getattr(e[2], "note", 0)))
        now = 0
        for tick, _, msg in events:
            track.append(msg.copy(time=tick - now))
            now = tick
        track.append(mido.MetaMessage("end_of_track", time=0))
        return mid


def chords_bar(song, ch, start, chord, pattern, velocity, octave_shift=0):
    """Broken chord: pattern items are (index into chord, beats)."""
    t = start
    for idx, beats in pattern:
        if idx is not None:
            song.add(ch, t, beats * 1.6, pitch(chord[idx]) + 12 * octave_shift, velocity)
        t += beats


# ---------------------------------------------------------------------------------------------
# Title menu: calm and open, D major, harp arpeggios under a flute, strings holding the chords.

MENU_CHORDS = {
    "D": ["D3", "A3", "D4", "F#4", "A4"],
    "Bm": ["B2", "F#3", "B3", "D4", "F#4"],
    "G": ["G2", "D3", "G3", "B3", "D4"],
    "A": ["A2", "E3", "A3", "C#4", "E4"],
    "F#m": ["F#2", "C#3", "F#3", "A3", "C#4"],
}


def menu_theme():
    s = Song(80)
    s.instrument(0, 46, 92, 50, 60)  # harp
    s.instrument(1, 49, 62, 78, 70)  # slow strings
    s.instrument(2, 73, 96, 64, 55)  # flute
    s.instrument(3, 42, 70, 60, 50)  # cello
    s.instrument(4, 9, 50, 90, 70)  # glockenspiel
    phrases = [
        (["D", "Bm", "G", "A"], None),
        (["D", "Bm", "G", "A"], "a"),
        (["D", "Bm", "G", "D"], "a2"),
        (["Bm", "G", "D", "A"], "b"),
        (["D", "Bm", "G", "A"], "a_high"),
        (["G", "A", "D", "D"], "c"),
    ]
    mel = {
        "a": [("F#5", 1.5), ("E5", 0.5), ("D5", 1), ("A4", 1), ("B4", 1.5), ("C#5", 0.5), ("D5", 1), ("F#5", 1),
              ("G5", 1.5), ("F#5", 0.5), ("E5", 1), ("D5", 1), ("E5", 3), ("r", 1)],
        "a2": [("F#5", 1.5), ("E5", 0.5), ("D5", 1), ("A4", 1), ("B4", 1.5), ("C#5", 0.5), ("D5", 1), ("B4", 1),
               ("G4", 1.5), ("A4", 0.5), ("B4", 1), ("C#5", 1), ("D5", 3), ("r", 1)],
        "b": [("B5", 1), ("A5", 1), ("F#5", 1), ("D5", 1), ("G5", 2), ("F#5", 1), ("E5", 1),
              ("F#5", 1.5), ("E5", 0.5), ("D5", 1), ("F#5", 1), ("E5", 4)],
        "c": [("D6", 1), ("B5", 1), ("G5", 2), ("A5", 1), ("C#6", 1), ("E6", 2), ("D6", 3), ("A5", 1), ("D5", 4)],
    }
    arp = [(0, 0.5), (1, 0.5), (2, 0.5), (3, 0.5), (4, 0.5), (3, 0.5), (2, 0.5), (1, 0.5)]
    bar = 0
    for chords, melody in phrases:
        start = bar * 4
        for k, c in enumerate(chords):
            b = start + 4 * k
            notes = MENU_CHORDS[c]
            chords_bar(s, 0, b, notes, arp, 58 + (6 if k % 2 == 0 else 0))
            for p in notes[1:4]:
                s.add(1, b, 3.9, pitch(p) + 12, 52)
            s.add(3, b, 3.8, pitch(notes[0]), 64)
        if melody == "a_high":
            s.line(2, start, mel["a"], 78)
            s.line(4, start, mel["a"], 46, transpose=12)
        elif melody:
            s.line(2, start, mel[melody], 80)
        bar += 4
    return s, bar * 4


# ---------------------------------------------------------------------------------------------
# Village: warm and bouncy, G major, nylon guitar and pizzicato bass, an ocarina tune, marimba
# answers and light hand percussion.

VILLAGE_CHORDS = {
    "G": ["G2", "D3", "G3", "B3", "D4"],
    "C": ["C3", "G3", "C4", "E4", "G4"],
    "D": ["D3", "A3", "D4", "F#4", "A4"],
    "Em": ["E2", "B2", "E3", "G3", "B3"],
    "Am": ["A2", "E3", "A3", "C4", "E4"],
}


def village_theme():
    s = Song(104)
    s.instrument(0, 24, 88, 44, 40)  # nylon guitar
    s.instrument(1, 45, 96, 64, 30)  # pizzicato strings as bass
    s.instrument(2, 79, 100, 70, 50)  # ocarina
    s.instrument(3, 12, 76, 90, 45)  # marimba
    s.instrument(5, 21, 46, 30, 60)  # accordion, soft
    s.instrument(9, 0, 80, 64, 30)  # percussion
    phrases = [
        (["G", "C", "D", "G"], None),
        (["G", "C", "D", "G"], "a"),
        (["Em", "C", "D", "G"], "a2"),
        (["C", "G", "Am", "D"], "b"),
        (["C", "G", "Am", "D"], "b2"),
        (["G", "C", "D", "G"], "a"),
        (["Em", "C", "D", "G"], "a2"),
        (["C", "D", "G", "G"], "end"),
    ]
    mel = {
        "a": [("D5", 0.5), ("G5", 0.5), ("B5", 1), ("A5", 0.5), ("G5", 0.5), ("E5", 1),
              ("E5", 0.5), ("G5", 0.5), ("C6", 1), ("B5", 0.5), ("A5", 0.5), ("G5", 1),
              ("F#5", 0.5), ("G5", 0.5), ("A5", 1), ("D5", 0.5), ("E5", 0.5), ("F#5", 1),
              ("G5", 2), ("r", 2)],
        "a2": [("B5", 0.5), ("A5", 0.5), ("G5", 1), ("E5", 1), ("B4", 1),
               ("C5", 0.5), ("E5", 0.5), ("G5", 1), ("E5", 1), ("C5", 1),
               ("D5", 0.5), ("F#5", 0.5), ("A5", 1), ("C6", 0.5), ("B5", 0.5), ("A5", 1),
               ("G5", 3), ("r", 1)],
        "b": [("E5", 1), ("G5", 0.5), ("E5", 0.5), ("C5", 2),
              ("D5", 1), ("B4", 0.5), ("D5", 0.5), ("G5", 2),
              ("A5", 1), ("C6", 0.5), ("A5", 0.5), ("E5", 1), ("C5", 1),
              ("D5", 1.5), ("E5", 0.5), ("F#5", 2)],
        "b2": [("G5", 1), ("E5", 0.5), ("G5", 0.5), ("C6", 2),
               ("B5", 1), ("G5", 0.5), ("B5", 0.5), ("D6", 2),
               ("C6", 1), ("A5", 0.5), ("C6", 0.5), ("E6", 1), ("C6", 1),
               ("A5", 1), ("B5", 0.5), ("C6", 0.5), ("A5", 1), ("F#5", 1)],
        "end": [("E5", 0.5), ("G5", 0.5), ("C6", 1), ("B5", 1), ("A5", 1),
                ("F#5", 0.5), ("A5", 0.5), ("D6", 1), ("C6", 1), ("A5", 1),
                ("B5", 2), ("G5", 2), ("D5", 2), ("r", 2)],
    }
    strum = [(0, 1), (2, 0.5), (3, 0.5), (4, 1), (3, 0.5), (2, 0.5)]
    bar = 0
    for pi, (chords, melody) in enumerate(phrases):
        start = bar * 4
        for k, c in enumerate(chords):
            b = start + 4 * k
            notes = VILLAGE_CHORDS[c]
            chords_bar(s, 0, b, notes, strum, 60 + (8 if k % 2 == 0 else 0))
            # Bass: root on 1, fifth on 3, a walking step into the next bar.
            s.add(1, b, 0.9, pitch(notes[0]), 90)
            s.add(1, b + 2, 0.9, pitch(notes[1]) - 12 if pitch(notes[1]) - 12 >= pitch("E1") else pitch(notes[1]), 80)
            s.add(1, b + 3.5, 0.45, pitch(notes[0]) + 2, 66)
            if melody is None or pi in (3, 4):
                # Marimba answers between the tune's phrases.
                for j, (idx, t) in enumerate(((4, 1.0), (3, 1.5), (2, 2.5), (4, 3.0))):
                    s.add(3, b + t, 0.45, pitch(notes[idx]) + 12, 58 if j % 2 else 66)
            if pi in (4, 5, 6):
                for p in notes[2:5]:
                    s.add(5, b, 3.8, pitch(p), 40)
            # Percussion: shaker on eighths, soft kick on 1 and 3, tambourine on 2 and 4.
            for e in range(8):
                s.add(9, b + 0.5 * e, 0.2, 82, 52 if e % 2 else 68)
            for beat in (0, 2):
                s.add(9, b + beat, 0.2, 36, 70)
            if pi > 0:
                for beat in (1, 3):
                    s.add(9, b + beat, 0.2, 54, 44)
        if melody:
            s.line(2, start, mel[melody], 84)
        bar += 4
    return s, bar * 4


TRACKS = {"Music_Menu.mp3": menu_theme, "Music_Village.mp3": village_theme}


def soft_limit(x, ceiling=PEAK_LIMIT, knee=0.8):
    """Samples above knee * ceiling bend smoothly towards the ceiling (tanh); the rest is kept."""
    t = knee * ceiling
    a = np.abs(x)
    over = a > t
    y = x.copy()
    y[over] = np.sign(x[over]) * (t + (ceiling - t) * np.tanh((a[over] - t) / (ceiling - t)))
    return y


def fold_tail(y, loop):
    """The first `loop` samples, with everything rendered after the loop end (releases, reverb)
    added onto the start, as it sounds when the track comes round again."""
    out = y[:loop].copy()
    tail = y[loop : 2 * loop]
    out[: len(tail)] += tail
    return out


def render(fn, midi_dir=None):
    song, beats = fn()
    tail_beats = 6 * song.bpm / 60  # six seconds
    mid = song.midi(beats, tail_beats)
    with tempfile.TemporaryDirectory() as tmp:
        mpath = os.path.join(tmp, "song.mid")
        mid.save(mpath)
        if midi_dir:
            os.makedirs(midi_dir, exist_ok=True)
            mid.save(os.path.join(midi_dir, fn.__name__ + ".mid"))
        wav = os.path.join(tmp, "song.wav")
        subprocess.run(
            ["fluidsynth", "-q", "-n", "-i", "-r", str(RATE), "-g", "0.5", "-O", "float", "-T", "wav", "-F", wav, SOUNDFONT, mpath],
            check=True,
            stdout=subprocess.DEVNULL,
        )
        y, rate = read_float_wav(wav)
    assert rate == RATE
    out = fold_tail(y, round(beats * 60 / song.bpm * RATE))
    gain = 10 ** ((TARGET_LUFS - loudness_lufs(out)) / 20)
    out = soft_limit(out * gain)
    # The limiter takes off a little loudness; one correction brings it back to the target.
    out = soft_limit(out * 10 ** ((TARGET_LUFS - loudness_lufs(out)) / 20))
    return out, beats * 60 / song.bpm


def read_float_wav(path):
    """fluidsynth's float WAV (format 3): read the data chunk directly."""
    with open(path, "rb") as f:
        data = f.read()
    pos, fmt, channels, rate = 12, None, 2, RATE
    while pos + 8 <= len(data):
        cid, size = data[pos : pos + 4], int.from_bytes(data[pos + 4 : pos + 8], "little")
        body = data[pos + 8 : pos + 8 + size]
        if cid == b"fmt ":
            fmt = int.from_bytes(body[0:2], "little")
            channels = int.from_bytes(body[2:4], "little")
            rate = int.from_bytes(body[4:8], "little")
        elif cid == b"data":
            if fmt == 3:
                return np.frombuffer(body, "<f4").astype(np.float64).reshape(-1, channels), rate
            return read_wav(path)
        pos += 8 + size + (size & 1)
    raise ValueError(f"{path}: no sample data")


def main(argv):
    args = argv[1:]
    midi_dir = None
    if "--midi" in args:
        i = args.index("--midi")
        midi_dir = args[i + 1]
        del args[i : i + 2]
    if len(args) < 1:
        print(__doc__)
        return 2
    outdir = args[0]
    only = set(args[1:])
    for name, fn in TRACKS.items():
        if only and name not in only:
            continue
        x, seconds = render(fn, midi_dir)
        out = os.path.join(outdir, name)
        # The encoder takes off a few tenths of a dB; measure the decoded file and correct once.
        encode_mp3(x, out, 112)
        got = loudness_lufs(decode_mp3(out)[0])
        encode_mp3(soft_limit(x * 10 ** ((TARGET_LUFS - got) / 20)), out, 112)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
