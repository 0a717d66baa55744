#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Open-ended fuzzing, by hand: builds the fuzz targets with clang in build-fuzz/ and runs each one
# named (all three by default) for SECONDS seconds from a fresh random seed, starting from the
# committed corpus. New inputs go to build-fuzz/long/<target>/, failing inputs to
# build-fuzz/long/<target>/artifacts/. Not part of the test command, which replays the corpus and a
# fixed seed: a fault found here is fixed with a regular test, and its input joins the corpus as
# tests/fuzz/corpus/<target>/found-<what>.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]     e.g. scripts/fuzz.sh 600 ObelonStateFuzzer
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
fuzzed="${BUILD_DIR:-$root/build}-fuzz"
seconds="${1:-300}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(ObelonStateFuzzer ObelonParameterTextFuzzer ObelonAudioFileFuzzer)

"$root/scripts/install-dependencies.sh"
cmake -S "$root" -B "$fuzzed" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DOBELON_FUZZING=ON -DOBELON_BUILD_TESTS=OFF -DOBELON_BUILD_BENCHMARKS=OFF
cmake --build "$fuzzed" --target "${targets[@]}" --parallel "$(nproc)"

for target in "${targets[@]}"; do
    long="$fuzzed/long/$target"
    mkdir -p "$long/artifacts"
    echo "Fuzzing $target for $seconds s; new inputs in $long"
    "$fuzzed/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$long/artifacts/" "$long" "$root/tests/fuzz/corpus/$target"
done
