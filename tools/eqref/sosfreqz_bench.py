#!/usr/bin/env python3
"""Times the work of EQFilter's full response in scipy.signal.sosfreqz.

Reads the sections of twelve channels (as the benchmark writes them) and, per
channel, evaluates every band and both crossover cascades on the 241 grid
points in dB and sums them: the same curves EQFilter computes. Prints the best
time of several runs, in seconds, as key=value lines.

Usage: sosfreqz_bench.py SECTIONS_JSON [RUNS]
"""
import json
import sys
import time

import numpy as np
from scipy.signal import sosfreqz


def channel_curves(channel, w):
    total = np.zeros(len(w))
    for sos in channel["curves"]:
        if sos is not None:
            _, h = sosfreqz(sos, worN=w)
            total += 20.0 * np.log10(np.abs(h))
    return total


def channel_stacked(channel, w):
    _, h = sosfreqz(channel["stacked"], worN=w)
    return 20.0 * np.log10(np.abs(h))


def best_of(runs, work):
    best = float("inf")
    for _ in range(runs):
        t0 = time.perf_counter()
        work()
        best = min(best, time.perf_counter() - t0)
    return best


def main():
    data = json.load(open(sys.argv[1]))
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    w = np.asarray(data["w"], dtype=float)
    channels = data["channels"]
    for ch in channels:
        ch["curves"] = [np.asarray(s, dtype=float) if s else None for s in ch["curves"]]
        ch["stacked"] = np.asarray([row for s in ch["curves"] if s is not None for row in s], dtype=float)

    one = best_of(runs, lambda: channel_curves(channels[0], w))
    twelve = best_of(runs, lambda: [channel_curves(ch, w) for ch in channels])
    stacked = best_of(runs, lambda: [channel_stacked(ch, w) for ch in channels])
    print(f"one_channel_s={one:.9f}")
    print(f"twelve_channels_s={twelve:.9f}")
    print(f"twelve_stacked_s={stacked:.9f}")


if __name__ == "__main__":
    main()
