#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the Debug configuration and runs every test; then runs the
# engine and editor tests and a short host torture again under AddressSanitizer +
# UndefinedBehaviorSanitizer and under ThreadSanitizer (there with the renderer too, whose meters
# and batches run on threads of their own), and the fuzz targets (built with clang) on
# their corpus and on a fixed number of inputs from a fixed seed (scripts/fuzz.sh fuzzes at random).
# With --quick, the everyday check: the Debug build and its tests only.
set -euo pipefail

quick=false
[ "${1:-}" = "--quick" ] && quick=true

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
jobs="$(nproc)"

"$root/scripts/install-dependencies.sh"

# The host torture runs briefly on both formats (also in a reused build folder); scripts/soak.sh is
# its long run.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOBELON_BUILD_BENCHMARKS=OFF \
    -DOBELON_TORTURE_FORMAT= -DOBELON_TORTURE_SECONDS=15
cmake --build "$build" --parallel "$jobs"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs"
if $quick; then
    exit 0
fi

sanitized_run() {
    local sanitizers="$1" labels="$2" tools="$3"
    shift 3
    local sanitized="$build-${sanitizers//,/-}"
    cmake -S "$root" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOBELON_BUILD_BENCHMARKS=OFF \
        -DOBELON_BUILD_TOOLS="$tools" -DOBELON_SANITIZERS="$sanitizers" -DOBELON_TORTURE_SECONDS=5 \
        -DOBELON_TORTURE_FORMAT=
    cmake --build "$sanitized" --target "$@" --parallel "$jobs"
    # qemu cannot run a sanitized program (it reserves its shadow memory at fixed addresses).
    ctest --test-dir "$sanitized" --output-on-failure --parallel "$jobs" -L "$labels" -E CpuDispatchUnderQemu
}

# Any report fails the run.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1"

# The renderer stays out of the first: JUCE's FLAC codec shifts negative numbers left, which UBSan
# reports.
sanitized_run address,undefined "engine|editor|torture" OFF ObelonTests ObelonEditorTests obelon-host-torture
sanitized_run thread "engine|editor|torture|renderer" ON ObelonTests ObelonEditorTests obelon-host-torture \
    ObelonRenderTests

# Only what the fuzz targets need: each runs its committed corpus, then a fixed-seed run.
fuzzed="$build-fuzz"
cmake -S "$root" -B "$fuzzed" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DOBELON_FUZZING=ON -DOBELON_BUILD_TESTS=OFF -DOBELON_BUILD_BENCHMARKS=OFF
cmake --build "$fuzzed" --target ObelonStateFuzzer ObelonParameterTextFuzzer ObelonAudioFileFuzzer \
    --parallel "$jobs"
ctest --test-dir "$fuzzed" --output-on-failure --parallel "$jobs" -L fuzz
