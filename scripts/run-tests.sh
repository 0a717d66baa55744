#!/usr/bin/env bash
# Installs what is missing, builds the Debug configuration and runs every test; then runs the
# engine tests again under AddressSanitizer + UndefinedBehaviorSanitizer and ThreadSanitizer.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
jobs="$(nproc)"

"$root/scripts/install-dependencies.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOBELON_BUILD_BENCHMARKS=OFF
cmake --build "$build" --parallel "$jobs"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs"

for sanitizers in address,undefined thread; do
    sanitized="$build-${sanitizers//,/-}"
    cmake -S "$root" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOBELON_BUILD_BENCHMARKS=OFF \
        -DOBELON_SANITIZERS="$sanitizers"
    cmake --build "$sanitized" --target ObelonTests --parallel "$jobs"
    ctest --test-dir "$sanitized" --output-on-failure --parallel "$jobs" -L engine
done
