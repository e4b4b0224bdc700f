#!/usr/bin/env python3
"""Synthesizes every sound clip of the game into assets/audio/: mono 16-bit PCM WAVs at 48 kHz,
made of tones, sweeps, noise bursts and envelopes, and a short music loop. The same bytes on every
run (the noise comes from a fixed-seed generator), so the clips can be regenerated and compared.
Standard library only:

    python3 scripts/make_sounds.py            # writes into assets/audio/
    python3 scripts/make_sounds.py OUT_DIR
"""

import math
import os
import struct
import sys
import wave

RATE = 48000


class Noise:
    """A 32-bit LCG: white noise in [-1, 1] that is the same on every machine."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def seconds(s):
    return int(round(s * RATE))


def envelope(i, n, attack, release):
    """A linear attack and an exponential-looking release, in samples; 0 at both ends."""
    t = i / RATE
    length = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    left = length - t
    r = min(1.0, left / release) if release > 0 else 1.0
    return a * r * r


def sweep(f0, f1, length, shape="sine", attack=0.005, release=0.1, gain=0.7):
    """A tone gliding from f0 to f1 Hz (exponentially, as the ear hears pitch)."""
    n = seconds(length)
    out, phase = [], 0.0
    for i in range(n):
        f = f0 * (f1 / f0) ** (i / n)
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "square":
            v = 0.6 if math.sin(phase) >= 0 else -0.6
        else:  # triangle
            v = 2 / math.pi * math.asin(math.sin(phase))
        out.append(gain * v * envelope(i, n, attack, release))
    return out


def burst(length, seed, lowpass=0.2, attack=0.002, release=None, gain=0.6, rising=False):
    """Noise through a one-pole low-pass whose cutoff is `lowpass` (0..1); `rising` opens it."""
    n = seconds(length)
    noise, out, y = Noise(seed), [], 0.0
    for i in range(n):
        k = lowpass * (0.15 + 0.85 * i / n) if rising else lowpass
        y += k * (noise.next() - y)
        out.append(gain * y * envelope(i, n, attack, release if release else length * 0.8))
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def at(start, part):
    return [0.0] * seconds(start) + part


def note(name_or_hz, length, shape="triangle", gain=0.35, release=0.08):
    return sweep(name_or_hz, name_or_hz, length, shape, 0.004, release, gain)


def hz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def music_loop():
    """Two bars of 4/4 at 120 bpm (4 s), a chord every two beats: a bass line on the beat and an
    arpeggio over it, every note ending inside the loop so its end joins its start without a
    click."""
    beat = 0.5
    chords = [(45, [57, 60, 64]), (41, [53, 57, 60]), (48, [55, 60, 64]), (43, [55, 59, 62])]
    parts = []
    for bar, (bass, arp) in enumerate(chords):
        for b in range(2):
            t = (bar * 2 + b) * beat
            parts.append(at(t, note(hz(bass), beat * 0.9, "triangle", 0.30, 0.2)))
            for e in range(2):
                tone = arp[(b * 2 + e) % 3] + 12
                parts.append(at(t + e * beat / 2, note(hz(tone), beat / 2 * 0.8, "sine", 0.12, 0.1)))
        # A soft hat on the off-beats.
        for b in range(2):
            parts.append(at((bar * 2 + b) * beat + beat / 2, burst(0.04, 7 + bar * 2 + b, 0.9, 0.001, 0.03, 0.05)))
    track = mix(*parts)
    return track[: seconds(8 * beat)] + [0.0] * max(0, seconds(8 * beat) - len(track))


def clips():
    return {
        # Growing sides rise, shrinking sides fall: the two are told apart by pitch and shape.
        "door_grow": mix(sweep(440, 880, 0.28, "sine", 0.005, 0.12, 0.55),
                         sweep(660, 1320, 0.28, "sine", 0.005, 0.12, 0.2)),
        "door_shrink": sweep(330, 165, 0.3, "square", 0.005, 0.15, 0.45),
        "kill": mix(burst(0.16, 11, 0.35, 0.001, 0.14, 0.7), sweep(220, 110, 0.12, "sine", 0.001, 0.1, 0.3)),
        "dead_line": mix(sweep(110, 90, 0.35, "square", 0.002, 0.2, 0.35), burst(0.3, 12, 0.6, 0.002, 0.25, 0.25)),
        "hammer_release": burst(0.35, 13, 0.25, 0.05, 0.1, 0.5, rising=True),
        "hammer_land": mix(sweep(90, 40, 0.45, "sine", 0.001, 0.4, 0.9), burst(0.2, 14, 0.15, 0.001, 0.18, 0.6)),
        "master_death": sweep(600, 120, 0.7, "triangle", 0.01, 0.3, 0.6),
        "win": mix(*[at(i * 0.12, note(hz(m), 0.5 if i == 3 else 0.14, "triangle", 0.4, 0.1))
                     for i, m in enumerate([72, 76, 79, 84])]),
        "fail": mix(*[at(i * 0.2, note(hz(m), 0.6 if i == 2 else 0.22, "square", 0.25, 0.12))
                      for i, m in enumerate([67, 63, 60])]),
        "button": sweep(1200, 1500, 0.06, "sine", 0.001, 0.04, 0.5),
        "whoosh": burst(0.9, 15, 0.3, 0.3, 0.5, 0.55, rising=True),
        "music": music_loop(),
    }


def write(path, samples):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "audio")
    os.makedirs(out, exist_ok=True)
    for name, samples in clips().items():
        write(os.path.join(out, name + ".wav"), samples)
        print("%s.wav: %.2f s" % (name, len(samples) / RATE))


if __name__ == "__main__":
    main()
