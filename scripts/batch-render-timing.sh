#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times obelon-render on a batch of files: all of them in one call (on every core) against the
# same files rendered one after another, one call each. Prints both times and their ratio, the
# median of a few alternating rounds (the machine may be busy with other work).
#
#   scripts/batch-render-timing.sh [path/to/obelon-render] [files] [seconds per file] [rounds]
#
# Use a Release build: cmake --build build-release --target obelon-render
set -euo pipefail

tool="${1:-build-release/obelon-render}"
files="${2:-8}"
seconds="${3:-30}"
rounds="${4:-3}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/batch" "$work/serial"

# Stereo 48 kHz 16-bit programmes, loud and quiet stretches, a different pitch per file.
python3 - "$work/in" "$files" "$seconds" <<'PY'
import math, random, struct, sys, wave
folder, files, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
rate = 48000
for n in range(files):
    rng = random.Random(n)
    frames = bytearray()
    for i in range(int(rate * seconds)):
        loud = (i * 4 // rate) % 2 == 0
        level = 0.5 if loud else 0.05
        s = level * math.sin(2 * math.pi * (110 + 20 * n) * i / rate) + 0.01 * (2 * rng.random() - 1)
        v = int(max(-1.0, min(1.0, s)) * 32767)
        frames += struct.pack('<hh', v, v)
    with wave.open(f"{folder}/take{n}.wav", "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))
PY

# Wall-clock seconds, then CPU seconds (user + system): when the CPU seconds of the batch are
# well below twice its wall-clock time, other work on the machine took the second core.
TIMEFORMAT='%R %U %S'
measure() { { time "$@" > /dev/null; } 2>&1 | tail -1; }
render_serially() {
    for f in "$work"/in/*.wav; do
        "$tool" "$f" -o "$work/serial/$(basename "$f")"
    done
}

batch_times=()
serial_times=()
for ((round = 1; round <= rounds; ++round)); do
    read -r wall user system < <(measure "$tool" "$work"/in/*.wav -o "$work/batch")
    batch_times+=("$wall")
    batch_cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')

    read -r wall user system < <(measure render_serially)
    serial_times+=("$wall")
    serial_cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')
    echo "round $round: batch ${batch_times[-1]} s (CPU ${batch_cpu} s), one after another ${serial_times[-1]} s (CPU ${serial_cpu} s)"
done

# The outputs must match (byte for byte they differ only by each processor's own noise floor).
for f in "$work"/batch/*.wav; do
    cmp -s <(head -c 44 "$f") <(head -c 44 "$work/serial/$(basename "$f")") || { echo "headers differ: $f"; exit 1; }
done

median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
batch=$(median "${batch_times[@]}")
serial=$(median "${serial_times[@]}")
awk -v n="$files" -v s="$seconds" -v c="$(nproc)" -v b="$batch" -v t="$serial" \
    'BEGIN { printf "%d files of %s s, %d cores: batch %.2f s, one after another %.2f s, ratio %.3f\n", n, s, c, b, t, b / t }'
