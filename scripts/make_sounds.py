#!/usr/bin/env python3
"""Writes the game's sounds to assets/sounds/: effects as short mono WAV files,
one music loop per level as Ogg Vorbis.

    python3 scripts/make_sounds.py          # from the repository root; needs sox

Everything is synthesised here from sines, squares and seeded noise, so the
same script writes the same samples every time. Effects are 16-bit mono at
22,050 Hz and under a second; a music loop is eight bars that end where they
began, so that it repeats without a click, and sox turns it into Ogg Vorbis.
"""

import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")
RATE = 22050


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def tone(freq, seconds, shape="sine", attack=0.005, release=0.05, sweep_to=None):
    """One note; `sweep_to` glides the pitch linearly to that frequency."""
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq if sweep_to is None else freq + (sweep_to - freq) * i / max(1, n - 1)
        phase += 2.0 * math.pi * f / RATE
        if shape == "sine":
            s = math.sin(phase)
        elif shape == "square":
            s = 0.6 if math.sin(phase) >= 0 else -0.6
        else:  # triangle
            s = 2.0 / math.pi * math.asin(math.sin(phase))
        env = min(1.0, t / attack if attack > 0 else 1.0, (seconds - t) / release if release > 0 else 1.0)
        out.append(s * max(0.0, env))
    return out


def noise(seconds, seed, smooth=0.0, decay=8.0):
    """Decaying noise; `smooth` (0..1) low-passes it towards a thud."""
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out = []
    last = 0.0
    for i in range(n):
        raw = rng.uniform(-1.0, 1.0)
        last = smooth * last + (1.0 - smooth) * raw
        out.append(last * math.exp(-decay * i / RATE))
    return out


def mix(*layers):
    n = max(len(layer) for layer in layers)
    return [sum(layer[i] for layer in layers if i < len(layer)) for i in range(n)]


def join(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def gain(samples, g):
    return [s * g for s in samples]


def normalise(samples, peak=0.8):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def note(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


def effects():
    return {
        "bite_small": normalise(mix(noise(0.14, 1, smooth=0.5, decay=30), tone(180, 0.1, release=0.08))),
        "bite_big": normalise(mix(noise(0.3, 2, smooth=0.8, decay=14), tone(90, 0.25, sweep_to=55, release=0.2))),
        "splash": normalise(join(noise(0.55, 3, smooth=0.2, decay=6))),
        "bones": normalise(join(*[join(tone(1400 + 300 * k, 0.03, "square", release=0.02), silence(0.05))
                                 for k in range(4)])),
        "boat_break": normalise(mix(noise(0.5, 4, smooth=0.6, decay=7), tone(70, 0.4, sweep_to=40, release=0.3))),
        "coins_fly": normalise(tone(1200, 0.16, sweep_to=2400, release=0.08), 0.6),
        "coins_land": normalise(join(tone(1760, 0.05, release=0.03), tone(2637, 0.12, release=0.1)), 0.6),
        "upgrade": normalise(join(*[tone(note(n), 0.08, "triangle", release=0.04) for n in (3, 7, 10, 15)])),
        "next_area": normalise(join(*[tone(note(n), 0.1, "triangle", release=0.05) for n in (3, 7, 10, 15, 19, 22)],
                                    tone(note(27), 0.3, "triangle", release=0.25))),
        "timer_tick": normalise(tone(1000, 0.05, "square", release=0.03), 0.7),
        "level_success": normalise(join(*[tone(note(n), 0.14, "triangle", release=0.06) for n in (3, 7, 10)],
                                        mix(*[tone(note(n), 0.5, "triangle", release=0.4) for n in (15, 19, 22)]))),
        "level_failed": normalise(join(*[tone(note(n), 0.22, "triangle", release=0.1) for n in (0, -2, -5)],
                                       tone(note(-9), 0.5, "triangle", release=0.4))),
        "button": normalise(tone(700, 0.04, release=0.03), 0.6),
        "player_eaten": normalise(mix(tone(300, 0.7, "square", sweep_to=60, release=0.3),
                                      noise(0.5, 5, smooth=0.7, decay=6))),
    }


# Per level: tempo (beats a minute), key (semitones from A), bass and melody
# steps of the scale, one entry a beat, over eight bars of four.
LEVELS = {
    "Bay": (112, 3, [0, 0, 4, 4, 5, 5, 4, 4] * 4, [0, 2, 4, 2, 4, 5, 4, 2] * 4),
    "Reef": (100, 0, [0, 0, 5, 5, 3, 3, 4, 4] * 4, [4, 2, 0, 2, 3, 2, 1, 2] * 4),
    "Harbour": (96, -2, [0, 0, 3, 3, 4, 4, 0, 0] * 4, [0, 4, 3, 4, 2, 4, 1, 4] * 4),
    "Beach": (120, 5, [0, 3, 4, 3, 0, 3, 4, 4] * 4, [2, 4, 5, 4, 2, 4, 5, 7] * 4),
    "Lighthouse": (88, -4, [0, 0, 5, 5, 6, 6, 4, 4] * 4, [0, 1, 2, 1, 3, 2, 1, 0] * 4),
}
MAJOR = [0, 2, 4, 5, 7, 9, 11, 12]


def music(tempo, key, bass, melody):
    beat = 60.0 / tempo
    lines = []
    for steps, octave, shape, level in ((bass, -24, "triangle", 0.5), (melody, 0, "sine", 0.3)):
        line = join(*[gain(tone(note(key + octave + MAJOR[s % 8]), beat, shape, attack=0.01, release=beat * 0.5), level)
                      for s in steps])
        lines.append(line)
    return normalise(mix(*lines), 0.6)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, samples in effects().items():
        write_wav(os.path.join(OUT, name + ".wav"), samples)
    with tempfile.TemporaryDirectory() as tmp:
        for level, tune in LEVELS.items():
            wav = os.path.join(tmp, level + ".wav")
            write_wav(wav, music(*tune))
            ogg = os.path.join(OUT, "music_" + level.lower() + ".ogg")
            # Quality 0 keeps a loop near 50 kB; the lowest rate sox offers for
            # Vorbis at this sample rate.
            subprocess.run(["sox", "-R", wav, "-C", "0", ogg], check=True)
    print("wrote", len(effects()) + len(LEVELS), "sounds to", os.path.normpath(OUT))


if __name__ == "__main__":
    sys.exit(main())
