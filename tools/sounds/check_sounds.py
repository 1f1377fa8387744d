#!/usr/bin/env python3
"""Measures the sounds in assets/sounds/ and fails (exit 1) when one is off.

For every file: the format (22050 Hz, mono, 16-bit), the length, the peak and
RMS level, clipped samples and the DC offset. For loops also the seam: the
step from the last sample back to the first must be no larger than the
largest step among the 32 on either side of it, so the repeat does not click.
"""

import array
import math
import os
import sys
import wave

RATE = 22050

# name: (is a loop, shortest, longest seconds)
SOUNDS = {
    "click": (False, 0.01, 0.2),
    "pickup": (False, 0.05, 1.0),
    "door-open": (False, 0.05, 1.0),
    "door-close": (False, 0.05, 1.0),
    "door-locked": (False, 0.05, 1.0),
    "door-unlock": (False, 0.05, 1.0),
    "refused": (False, 0.05, 1.0),
    "menu-music": (True, 8.0, 16.0),
    "level-music": (True, 8.0, 16.0),
}


def db(value):
    return 20.0 * math.log10(value) if value > 0 else float("-inf")


def read(path):
    with wave.open(path, "rb") as f:
        fmt = (f.getframerate(), f.getnchannels(), f.getsampwidth())
        pcm = array.array("h", f.readframes(f.getnframes()))
    if sys.byteorder == "big":
        pcm.byteswap()
    return fmt, pcm


def check(path, loop, shortest, longest):
    problems = []
    fmt, pcm = read(path)
    if fmt != (RATE, 1, 2):
        problems.append("format %s, expected 22050 Hz mono 16-bit" % (fmt,))
    seconds = len(pcm) / RATE
    peak = max(abs(v) for v in pcm) / 32768.0
    rms = math.sqrt(sum(v * v for v in pcm) / len(pcm)) / 32768.0
    clipped = sum(1 for v in pcm if abs(v) >= 32767)
    dc = sum(pcm) / len(pcm) / 32768.0
    line = "%-16s %6.3f s  peak %6.2f dBFS  rms %6.2f dBFS  clipped %d  dc %+.5f" % (
        os.path.basename(path), seconds, db(peak), db(rms), clipped, dc)
    if not shortest <= seconds <= longest:
        problems.append("%.3f s is outside %g..%g s" % (seconds, shortest, longest))
    if clipped:
        problems.append("%d clipped samples" % clipped)
    if db(peak) > -1.0:
        problems.append("peak above -1 dBFS")
    if db(rms) < -40.0:
        problems.append("nearly silent")
    if abs(dc) > 0.01:
        problems.append("DC offset %.4f" % dc)
    if loop:
        around = list(pcm[-33:]) + list(pcm[:33])
        steps = [abs(around[i + 1] - around[i]) for i in range(len(around) - 1)]
        seam = steps.pop(32)
        line += "  seam step %d (largest near it %d)" % (seam, max(steps))
        if seam > max(steps):
            problems.append("the seam jumps by %d, more than the steps around it (%d)" % (seam, max(steps)))
    else:
        ends = (abs(pcm[0]), abs(pcm[-1]))
        line += "  ends %d %d" % ends
        if max(ends) > 64:
            problems.append("does not start and end at silence")
    print(line)
    for p in problems:
        print("  problem: " + p)
    return not problems


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "sounds")
    ok = True
    for name, (loop, shortest, longest) in SOUNDS.items():
        ok = check(os.path.join(folder, name + ".wav"), loop, shortest, longest) and ok
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
