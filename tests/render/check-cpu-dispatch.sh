#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The renderer on CPUs other than this one, under Debian's qemu-user: the vector kernels must be
# chosen by what the CPU has and the system allows, and the baseline ones must run everywhere.
# - Nehalem has neither AVX nor AVX2: the baseline kernels.
# - Haswell without XSAVE has AVX2 and FMA, but no system can enable the AVX registers: the AVX2
#   kernels would stop the program with SIGILL; the baseline ones must run, to the same bits.
# Usage: check-cpu-dispatch.sh <obelon-render>
set -euo pipefail
renderer="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

for cpu in Nehalem Haswell,-xsave; do
    output="$scratch/$cpu.wav"
    if ! qemu-x86_64 -cpu "$cpu" "$renderer" -o "$output" --float >"$scratch/$cpu.log" 2>&1; then
        cat "$scratch/$cpu.log"
        echo "FAIL: the renderer did not run on a $cpu CPU"
        exit 1
    fi
    echo "rendered the demo on a $cpu CPU"
done

cmp "$scratch/Nehalem.wav" "$scratch/Haswell,-xsave.wav" ||
    { echo "FAIL: Haswell without XSAVE did not run the baseline kernels"; exit 1; }
echo "the same output, bit for bit: both ran the baseline kernels"
