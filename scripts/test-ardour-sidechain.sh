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

# Far longer than a step takes (a few seconds each); a step still running then has hung.
step_seconds=90

command -v ardour7-lua >/dev/null || { echo "FAILED: ardour7-lua is missing (Debian's ardour package)"; exit 1; }

rm -rf "$out"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
home="$out/home"
mkdir -p "$home/.vst3" "$home/.lv2"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share"
# Only the bundles built here: lilv would otherwise also find an installed copy.
export LV2_PATH="$home/.lv2"
# A copy a minute old: Ardour trusts its scanner's index of a bundle only when the bundle is older
# than the index by the whole second, and a bundle linked the same second as the scan would be
# left out of the session's plug-ins.
cp -r "$vst3" "$home/.vst3/"
find "$home/.vst3/$(basename "$vst3")" -exec touch -h -d "@$(($(date +%s) - 60))" {} +
ln -s "$lv2" "$lv2_mono" "$home/.lv2/"

step() { # <label> <seconds> <command...>: runs a step under its time limit, its output in the log
    local label="$1" seconds="$2"
    shift 2
    local started=$SECONDS status=0
    timeout --kill-after=10 "$seconds" "$@" >"$out/$label.log" 2>&1 || status=$?
    grep -v -e '^\[WARNING\]' -e '^Butler' -e 'direct dispatch of call slot' -e 'queue call-slot using functor' \
        -e '^JUCE v' "$out/$label.log" || true
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        echo "FAILED: $label did not finish within $seconds s: the host hung (log: $out/$label.log)"
        exit 1
    fi
    [ "$status" -eq 0 ] || { echo "FAILED: $label ended with status $status (log: $out/$label.log)"; exit 1; }
    echo "$label: $((SECONDS - started)) s"
}

step scan-vst3 "$step_seconds" env LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f \
    "$home/.vst3/$(basename "$vst3")"

step create-session "$step_seconds" ardour7-lua "$scripts/SidechainSession.lua" "$out" "$scripts"

for run in vst3:stereo lv2:stereo lv2-mono:mono; do
    format="${run%%:*}" track="${run##*:}"
    folder="$out/$format-$track"
    cp -r "$out/session" "$folder"
    step "$format-$track-key" "$step_seconds" \
        ardour7-lua "$scripts/SidechainKey.lua" "$folder" "$scripts" "$format" "$track"
done
echo "Ardour offers the key as a sidechain, and through it the kicks duck the tone: the VST3 and both LV2s."
