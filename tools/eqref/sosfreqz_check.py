#!/usr/bin/env python3
"""Recomputes EQFilter's curves with scipy.signal.sosfreqz.

Runs the dump tool (random band and crossover settings, the digital sections
EQFilter evaluates and its own curves), evaluates every band, every crossover
cascade and their sum with sosfreqz on the same coefficients and grid, and
fails when any point differs by 1e-3 dB or more.

Usage: sosfreqz_check.py DUMP_TOOL [CASES] [SEED]
Exit status: 0 pass, 1 mismatch, 77 scipy missing (CTest skip).
"""
import json
import subprocess
import sys

TOLERANCE_DB = 1e-3
SKIP = 77

try:
    import numpy as np
    from scipy.signal import sosfreqz
except ImportError as exc:  # the interpreter found at configure time lost scipy
    print(f"skipped: {exc}")
    sys.exit(SKIP)


def response_db(sos, w):
    if not sos:
        return np.zeros(len(w))
    _, h = sosfreqz(np.asarray(sos, dtype=float), worN=w)
    return 20.0 * np.log10(np.abs(h))


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    cmd = [sys.argv[1]] + sys.argv[2:4]
    dump = json.loads(subprocess.run(cmd, check=True, capture_output=True).stdout)
    w = np.asarray(dump["w"], dtype=float)

    worst = (0.0, "")
    checked = 0
    for n, case in enumerate(dump["cases"]):
        curves = [(f"band {b + 1}", band) for b, band in enumerate(case["bands"])]
        curves += [("high-pass", case["hp"]), ("low-pass", case["lp"])]
        total = np.zeros(len(w))
        for name, curve in curves:
            ref = response_db(curve["sos"], w)
            total += ref
            err = float(np.max(np.abs(ref - np.asarray(curve["db"]))))
            checked += len(w)
            if err > worst[0]:
                worst = (err, f"case {n} ({case['crossover']}) {name}")
        err = float(np.max(np.abs(total - np.asarray(case["sum"]))))
        if err > worst[0]:
            worst = (err, f"case {n} ({case['crossover']}) sum")

    print(f"{len(dump['cases'])} cases, {checked} points: worst difference {worst[0]:.3g} dB"
          + (f" in {worst[1]}" if worst[1] else ""))
    if worst[0] >= TOLERANCE_DB:
        print("FAIL: EQFilter and sosfreqz differ by 1e-3 dB or more")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
