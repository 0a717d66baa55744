#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The long run of the host torture, by hand: the built VST3 and LV2 under a careless host and
# hostile input for SECONDS seconds of audio per instance and format (default 300), with the LV2's
# windows opening too, which the test command leaves out (docs/DEVELOPERS.md, Host torture). The
# test command runs the same torture for a short while in each of its builds.
# Usage: scripts/soak.sh [SECONDS] [SEED]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
seconds="${1:-300}"
seed="${2:-11}"

"$root/scripts/install-dependencies.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build "$build" --target obelon-host-torture --parallel "$(nproc)"
mkdir -p "$build/torture-home"
HOME="$build/torture-home" "$root/scripts/with-xvfb.sh" "$build/obelon-host-torture" --seconds "$seconds" --seed "$seed"
