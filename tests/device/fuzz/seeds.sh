#!/usr/bin/env bash
# Writes the firmware file fuzzer's seed files into $1: one small file of each kind,
# synthesised (scripts/fuzz runs it; so does the CTest test fuzz_firmware_file_seeds).
set -euo pipefail
out=$1
mkdir -p "$out"
python3 - "$out" <<'PY'
import sys, os
out = sys.argv[1]
def filler(n, seed):
    x = seed * 2654435761 & 0xffffffff
    b = bytearray(n)
    for i in range(n):
        x = (x * 1664525 + 1013904223) & 0xffffffff
        b[i] = 0x80 | (x >> 25)
    return b
def put(b, at, m):
    b[at:at + len(m)] = m
    return b
seeds = {
    'mcu_small': put(filler(300, 1), 0, b'DMCU'),
    'mcu_w': put(filler(120, 2), 0, b'WMCU'),
    'mcu_panel': put(put(filler(400, 3), 0, b'DMCU'), 200, b'DPAN'),
    'panel_only': put(put(filler(200, 4), 0, b'D'), 50, b'DPAN'),
    'panel_at_end': put(put(filler(100, 5), 0, b'W'), 96, b'WPAN'),
    'dsp_only': put(filler(0x40004, 6), 0, b'WDSP'),
    'dsp_mcu_panel': put(put(put(filler(0x40004 + 600, 7), 0, b'WDSP'), 0x40004, b'WMCU'), 0x40004 + 300, b'WPAN'),
    'ten_bytes': bytearray(b'DMCU\x01\x02\x03\x04\x05\x06'),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
PY
