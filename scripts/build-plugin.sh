#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The main job: install what is missing, build every plug-in format, the offline renderer and
# what an install adds (manual pages) in Release, say where the bundles are and how to install
# them, then render the built-in demo through the compressor into ./obelon-demo.wav, in the folder
# the script is run from.
# BUILD_DIR chooses the build folder, JOBS the number of parallel compile jobs.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-release}"
jobs="${JOBS:-$(nproc)}"

"$root/scripts/install-dependencies.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOBELON_BUILD_TESTS=OFF -DOBELON_BUILD_BENCHMARKS=OFF
cmake --build "$build" --parallel "$jobs"

artefacts="$build/ObelonTubeCompressor_artefacts/Release"
cat <<INFO

Built:
  VST3:       $artefacts/VST3/VEK Obelon Tube Compressor.vst3
  LV2:        $artefacts/LV2/VEK Obelon Tube Compressor.lv2
  Standalone: $artefacts/Standalone/vek-obelon-tube-compressor
  Renderer:   $build/obelon-render

Install for the current user (no root): $root/scripts/install-user.sh
Remove that install again:             $root/scripts/uninstall-user.sh
A Debian package instead:              (cd "$build" && cpack)

Rendering the built-in demo (drums and bass) through the compressor:
INFO

"$build/obelon-render"

cat <<DEMO

Listen to $PWD/obelon-demo.wav. Render your own files the same way, for example:
  "$build/obelon-render" song.wav --threshold -18 --ratio 4 --mode hd    (writes song-obelon.wav)
  "$build/obelon-render" --help
DEMO
