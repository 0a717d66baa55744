#!/usr/bin/env bash
# The main job: install what is missing, build every plug-in format in Release, and say where
# the bundles are and how to install them.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-release}"

"$root/scripts/install-dependencies.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOBELON_BUILD_TESTS=OFF -DOBELON_BUILD_BENCHMARKS=OFF
cmake --build "$build" --target ObelonTubeCompressor_All --parallel "$(nproc)"

artefacts="$build/ObelonTubeCompressor_artefacts/Release"
cat <<INFO

Built:
  VST3:       $artefacts/VST3/VEK Obelon Tube Compressor.vst3
  LV2:        $artefacts/LV2/VEK Obelon Tube Compressor.lv2
  Standalone: $artefacts/Standalone/VEK Obelon Tube Compressor

Install for the current user:
  mkdir -p ~/.vst3 ~/.lv2
  cp -r "$artefacts/VST3/VEK Obelon Tube Compressor.vst3" ~/.vst3/
  cp -r "$artefacts/LV2/VEK Obelon Tube Compressor.lv2" ~/.lv2/
INFO
