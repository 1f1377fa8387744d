#!/usr/bin/env python3
"""Synthesizes the game's own sounds into assets/sounds/ (22050 Hz, mono, 16-bit).

    click.wav        a short button click
    pickup.wav, door-open.wav, door-close.wav, door-locked.wav, door-unlock.wav,
    refused.wav      the first-person kit's interaction sounds
    menu-music.wav   the menu loop: C major, 90 BPM, 4 bars (10.67 s)
    level-music.wav  the level loop: A minor, 140 BPM, 8 bars (13.71 s)

Python 3 standard library only; the output is the same on every run. The loops
are rendered into a ring, so a note that rings past the end continues at the
start: played end to end, the seam is exactly what a repeat sounds like.
"""

import array
import math
import os
import sys
import wave

RATE = 22050
TABLE = 2048


def midi(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


class Noise:
    """A fixed linear congruential generator, so every run writes the same bytes."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def wavetable(harmonics):
    """One period of a sum of harmonics: [(number, amplitude), ...]."""
    table = [0.0] * (TABLE + 1)
    for n in range(TABLE):
        phase = 2.0 * math.pi * n / TABLE
        table[n] = sum(a * math.sin(k * phase) for k, a in harmonics)
    table[TABLE] = table[0]
    peak = max(abs(v) for v in table)
    return [v / peak for v in table]


# Timbres as harmonic amplitudes. A note is played from a table that keeps
# only the harmonics below 9 kHz for its pitch: nothing folds back past the
# Nyquist frequency (11025 Hz).
SINE = [1.0]
SOFT = [1.0, 0.35, 0.18, 0.08, 0.04, 0.02]
BRIGHT = [1.0 / k ** 1.2 for k in range(1, 9)]
WARM_BASS = [1.0, 0.45, 0.2, 0.08]
_tables = {}


def table_for(timbre, freq):
    count = max(1, min(len(timbre), int(9000.0 / freq)))
    key = (tuple(timbre), count)
    if key not in _tables:
        _tables[key] = wavetable([(k + 1, a) for k, a in enumerate(timbre[:count])])
    return _tables[key]


class Ring:
    """A buffer of `length` samples; writes past the end wrap to the start (loops),
    or are dropped (one-shot sounds)."""

    def __init__(self, length, wrap):
        self.data = [0.0] * length
        self.wrap = wrap

    def add(self, start, samples):
        n = len(self.data)
        for i, v in enumerate(samples):
            at = start + i
            if at >= n:
                if not self.wrap:
                    break
                at %= n
            self.data[at] += v


def oscillate(timbre, freq, count, detune_cents=0.0, phase=0.0):
    f = freq * 2.0 ** (detune_cents / 1200.0)
    table = table_for(timbre, f)
    step = f * TABLE / RATE
    out = [0.0] * count
    p = phase * TABLE
    for i in range(count):
        k = int(p)
        frac = p - k
        a = table[k]
        out[i] = a + (table[k + 1] - a) * frac
        p += step
        if p >= TABLE:
            p -= TABLE
    return out


def envelope(count, attack, release, decay=None):
    """Linear attack, an optional exponential decay (time constant, seconds),
    and a linear release over the last `release` seconds down to exactly zero."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = [0.0] * count
    for i in range(count):
        v = 1.0
        if i < a:
            v = i / a
        if decay:
            v *= math.exp(-i / (decay * RATE))
        left = count - i
        if left < r:
            v *= left / r
        out[i] = v
    return out


def note(timbre, freq, seconds, amp, attack, release, decay=None, detune=0.0, phase=0.0):
    count = int(seconds * RATE)
    osc = oscillate(timbre, freq, count, detune, phase)
    env = envelope(count, attack, release, decay)
    return [amp * o * e for o, e in zip(osc, env)]


def pad(freq, seconds, amp):
    """Three slightly detuned soft voices with a slow swell."""
    voices = [note(SOFT, freq, seconds, amp / 3, 0.45, 0.9, None, d, ph)
              for d, ph in ((-7.0, 0.0), (0.0, 0.33), (6.0, 0.71))]
    return [a + b + c for a, b, c in zip(*voices)]


def pluck(freq, seconds, amp, decay):
    """A bright attack that mellows: two tables crossfaded as the note fades."""
    count = int(seconds * RATE)
    bright = oscillate(BRIGHT, freq, count)
    soft = oscillate(SOFT, freq, count)
    env = envelope(count, 0.004, 0.05, decay)
    out = [0.0] * count
    for i in range(count):
        b = math.exp(-i / (0.08 * RATE))
        out[i] = amp * env[i] * (b * bright[i] + (1.0 - b) * soft[i])
    return out


def lowpass(samples, cutoff):
    """A one-pole low-pass filter."""
    k = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    y = 0.0
    out = []
    for x in samples:
        y += k * (x - y)
        out.append(y)
    return out


def kick(amp):
    count = int(0.28 * RATE)
    out = [0.0] * count
    phase = 0.0
    env = envelope(count, 0.002, 0.04, 0.09)
    for i in range(count):
        t = i / RATE
        freq = 45.0 + 85.0 * math.exp(-t / 0.03)
        phase += 2.0 * math.pi * freq / RATE
        out[i] = amp * env[i] * math.sin(phase)
    return out


def hat(amp, noise):
    count = int(0.05 * RATE)
    env = envelope(count, 0.001, 0.01, 0.012)
    out = []
    last = 0.0
    for i in range(count):
        x = noise.next()
        # A first difference keeps the hiss and drops the body.
        out.append(amp * env[i] * (x - last) * 0.5)
        last = x
    return out


def snare(amp, noise):
    count = int(0.18 * RATE)
    env = envelope(count, 0.002, 0.03, 0.05)
    tone = oscillate(SINE, 185.0, count)
    hiss = lowpass([noise.next() for _ in range(count)], 5000.0)
    return [amp * e * (0.55 * h + 0.45 * t) for e, h, t in zip(env, hiss, tone)]


def normalize(samples, peak_dbfs):
    peak = max(abs(v) for v in samples)
    target = 10.0 ** (peak_dbfs / 20.0)
    return [v * target / peak for v in samples]


def remove_dc(samples):
    mean = sum(samples) / len(samples)
    return [v - mean for v in samples]


def write_wav(path, samples):
    pcm = array.array("h", (max(-32767, min(32767, int(round(v * 32767.0)))) for v in samples))
    if sys.byteorder == "big":
        pcm.byteswap()
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(pcm.tobytes())


# ---- the pieces ----

def make_click():
    seconds = 0.045
    count = int(seconds * RATE)
    noise = Noise(7)
    tick = note(SINE, 2400.0, seconds, 0.6, 0.0005, 0.01, 0.006)
    body = note(SINE, 1150.0, seconds, 0.5, 0.0008, 0.01, 0.010)
    env = envelope(count, 0.0003, 0.01, 0.003)
    last = 0.0
    snap = []
    for i in range(count):
        x = noise.next()
        snap.append(0.35 * env[i] * (x - last))
        last = x
    return normalize([a + b + c for a, b, c in zip(tick, body, snap)], -4.0)


def sweep(f0, f1, seconds, amp, timbre=SOFT):
    """A tone gliding from f0 to f1 Hz, with a quick attack and a decay to silence."""
    count = int(seconds * RATE)
    env = envelope(count, 0.004, 0.02, seconds * 0.35)
    table = table_for(timbre, max(f0, f1))
    out, phase = [], 0.0
    for i in range(count):
        f = f0 + (f1 - f0) * i / count
        phase = (phase + f * TABLE / RATE) % TABLE
        k = int(phase)
        out.append(amp * env[i] * (table[k] + (table[k + 1] - table[k]) * (phase - k)))
    return out


def creak(seconds, f0, f1, seed):
    """A wooden hinge: a low glide roughened by filtered noise, and a knock at the end."""
    count = int(seconds * RATE)
    noise = Noise(seed)
    grain = lowpass([noise.next() for _ in range(count)], 1800.0)
    tone = sweep(f0, f1, seconds, 0.5, WARM_BASS)
    env = envelope(count, 0.02, 0.05)
    out = [t * (0.7 + 0.6 * g) + 0.25 * e * g for t, g, e in zip(tone, grain, env)]
    knock = note(SINE, 110.0, 0.12, 0.8, 0.001, 0.04, 0.03)
    start = count - len(knock)
    for i, v in enumerate(knock):
        out[start + i] += v
    return out


def fade_ends(samples, seconds=0.004):
    """Starts and ends a one-shot at silence."""
    n = max(1, int(seconds * RATE))
    out = list(samples)
    for i in range(min(n, len(out))):
        out[i] *= i / n
        out[-1 - i] *= i / n
    return out


def one_shot(samples, peak_dbfs=-4.0):
    return fade_ends(normalize(remove_dc(samples), peak_dbfs))


def make_pickup():
    # Two bright rising notes: an item in the hand.
    a = note(BRIGHT, midi(76), 0.12, 0.5, 0.002, 0.05, 0.08)
    b = note(BRIGHT, midi(83), 0.22, 0.5, 0.002, 0.08, 0.12)
    out = [0.0] * (len(a) // 2 + len(b))
    for i, v in enumerate(a):
        out[i] += v
    for i, v in enumerate(b):
        out[len(a) // 2 + i] += v
    return one_shot(out)


def make_door_open():
    return one_shot(creak(0.6, 180.0, 260.0, 3))


def make_door_close():
    return one_shot(creak(0.45, 240.0, 150.0, 5))


def make_door_locked():
    # The handle rattles against the lock: three short dull knocks.
    out = [0.0] * int(0.36 * RATE)
    for k, at in enumerate((0.0, 0.11, 0.2)):
        knock = note(SOFT, 160.0 - 15 * k, 0.14, 0.7, 0.001, 0.05, 0.03)
        start = int(at * RATE)
        for i, v in enumerate(knock[: len(out) - start]):
            out[start + i] += v
    return one_shot(out)


def make_door_unlock():
    # A key turning: a click, then a lower clack.
    out = [0.0] * int(0.3 * RATE)
    for at, f in ((0.0, 1800.0), (0.12, 900.0)):
        tick = note(SINE, f, 0.08, 0.6, 0.0005, 0.02, 0.012)
        start = int(at * RATE)
        for i, v in enumerate(tick):
            out[start + i] += v
    return one_shot(out)


def make_refused():
    # A falling two-note buzz: not possible.
    a = note(WARM_BASS, midi(52), 0.14, 0.5, 0.003, 0.04, 0.2)
    b = note(WARM_BASS, midi(47), 0.22, 0.5, 0.003, 0.08, 0.2)
    return one_shot(a + b)


def make_menu():
    bpm = 90
    beat = RATE * 60 // bpm  # 14700 samples: a whole number, so the loop is sample-exact
    bars = 4
    ring = Ring(beat * 4 * bars, wrap=True)
    # I - vi - IV - V in C major, close voicings that move little.
    chords = [[60, 64, 67], [57, 60, 64], [57, 60, 65], [55, 59, 62]]
    roots = [48, 45, 41, 43]
    bar_seconds = 4 * beat / RATE
    for bar, chord in enumerate(chords):
        start = bar * 4 * beat
        for n in chord:
            ring.add(start, pad(midi(n), bar_seconds + 0.9, 0.16))
        # Bass: the root on beats 1 and 3, the fifth leading on beat 4.
        root = roots[bar]
        for b, n, length in ((0, root, 1.9), (2, root, 0.95), (3, root + 7, 0.95)):
            ring.add(start + b * beat, note(WARM_BASS, midi(n), length * beat / RATE, 0.34, 0.01, 0.12, 0.8))
        # Arpeggio in eighths an octave up: up the chord and back.
        tones = [chord[0] + 12, chord[1] + 12, chord[2] + 12, chord[0] + 24]
        for e, i in enumerate((0, 1, 2, 3, 2, 1, 2, 1)):
            ring.add(start + e * beat // 2, pluck(midi(tones[i]), 0.7, 0.10, 0.25))
    # A slow bell melody over the chords: (beat, note, beats).
    melody = [(0, 79, 2), (2, 76, 1), (3, 74, 1), (4, 72, 2), (6, 76, 2),
              (8, 77, 2), (10, 81, 1), (11, 79, 1), (12, 74, 3), (15, 71, 1)]
    for b, n, length in melody:
        ring.add(b * beat, note(SOFT, midi(n), length * beat / RATE + 0.3, 0.13, 0.02, 0.3, 0.9))
    return normalize(remove_dc(ring.data), -3.0)


def make_level():
    bpm = 140
    beat = RATE * 60 // bpm  # 9450 samples
    bars = 8
    ring = Ring(beat * 4 * bars, wrap=True)
    noise = Noise(11)
    # i - VI - III - VII, then i - VI - VII - V (E major: the leading tone pulls home).
    chords = [[57, 60, 64], [57, 60, 65], [55, 60, 64], [55, 59, 62],
              [57, 60, 64], [57, 60, 65], [55, 59, 62], [56, 59, 64]]
    roots = [45, 41, 48, 43, 45, 41, 43, 40]
    bar_seconds = 4 * beat / RATE
    eighth = beat // 2
    for bar, chord in enumerate(chords):
        start = bar * 4 * beat
        for n in chord:
            ring.add(start, pad(midi(n - 12), bar_seconds + 0.5, 0.07))
        # Driving bass in eighths, an octave leap on the off-beats of 2 and 4.
        root = roots[bar]
        for e in range(8):
            n = root + 12 if e in (3, 7) else root
            ring.add(start + e * eighth, note(WARM_BASS, midi(n), 0.2, 0.30, 0.005, 0.04, 0.12))
        # A syncopated riff on the chord: 3 + 3 + 2 eighths.
        for e, tone in ((0, chord[2] + 12), (3, chord[1] + 12), (6, chord[0] + 12)):
            ring.add(start + e * eighth, pluck(midi(tone), 0.45, 0.13, 0.14))
        for b in range(4):
            at = start + b * beat
            if b in (0, 2):
                ring.add(at, kick(0.55))
            else:
                ring.add(at, snare(0.22, noise))
            ring.add(at + eighth, hat(0.10, noise))
        if bar == bars - 1:
            # A pickup kick on the last off-beat leads into the repeat.
            ring.add(start + 7 * eighth, kick(0.4))
    # A short call in the second half: (beat, note, beats).
    call = [(16, 76, 1), (17, 77, 1), (18, 76, 2), (24, 74, 1), (25, 76, 1), (26, 71, 2)]
    for b, n, length in call:
        ring.add(b * beat, note(SOFT, midi(n), length * beat / RATE + 0.15, 0.12, 0.01, 0.15, 0.5))
    return normalize(remove_dc(ring.data), -3.0)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    for name, make in (("click", make_click), ("menu-music", make_menu), ("level-music", make_level),
                       ("pickup", make_pickup), ("door-open", make_door_open),
                       ("door-close", make_door_close), ("door-locked", make_door_locked),
                       ("door-unlock", make_door_unlock), ("refused", make_refused)):
        samples = make()
        path = os.path.join(out_dir, name + ".wav")
        write_wav(path, samples)
        print("%s: %.3f s" % (path, len(samples) / RATE))


if __name__ == "__main__":
    main()
