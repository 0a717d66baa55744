#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The sidechain edition's key in Debian's Ardour (7.3), headless: ardour7-lua runs each step's
# script (tests/hosts/ardour/Sidechain*.lua) with the Dummy backend, so no sound card is needed.
#  1. A session with a stereo and a mono track of a steady tone and a mono track of kicks
#     (SidechainSession.lua).
#  2. The VST3 and the stereo LV2 on the stereo track, the mono LV2 on the mono track, each in a copy
#     of the session (SidechainKey.lua): Ardour must take the key ports for a sidechain, not for
#     inputs of the track; with a sidechain added to the insert and fed by the kick track, the track
#     recorded with Key on External must duck under every kick and be back between them, where
#     with Key on Internal it stays as it is. The recordings run in real time (the Dummy backend's
#     clock): two passes of a little over two seconds for each plug-in.
# Every step runs under a time limit: a host that hangs fails the test instead of blocking it. The
# plug-ins are found in a private home (~/.vst3, ~/.lv2), after Ardour's VST3 scanner has indexed
# the bundle there; everything stays in the output folder.
# Usage: test-ardour-sidechain.sh <VST3 bundle> <LV2 bundle> <mono LV2 bundle> <output folder>
set -Eeuo pipefail
trap 'echo "FAILED: $BASH_COMMAND (line $LINENO)"' ERR

vst3="$(cd "$1" && pwd)" lv2="$(cd "$2" && pwd)" lv2_mono="$(cd "$3" && pwd)" out="$4"
scripts="$(cd "$(dirname "$0")/../tests/hosts/ardour" && pwd)"

# shellcheck source=scripts/ardour-headless.sh
source "$(dirname "$0")/ardour-headless.sh"
ardour_private_home "$out" "$vst3" "$lv2" "$lv2_mono"
scan_vst3 "$(basename "$vst3")"

step create-session "$step_seconds" ardour7-lua "$scripts/SidechainSession.lua" "$out" "$scripts"

for run in vst3:stereo lv2:stereo lv2-mono:mono; do
    format="${run%%:*}" track="${run##*:}"
    folder="$out/$format-$track"
    cp -r "$out/session" "$folder"
    step "$format-$track-key" "$step_seconds" \
        ardour7-lua "$scripts/SidechainKey.lua" "$folder" "$scripts" "$format" "$track"
done
echo "Ardour offers the key as a sidechain, and through it the kicks duck the tone: the VST3 and both LV2s."
