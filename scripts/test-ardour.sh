#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The VST3 and both LV2s in Debian's Ardour (7.3), headless: ardour7-lua runs each step's script
# (tests/hosts/ardour/) with the Dummy backend, so no sound card is needed.
#  1. A session with a stereo and a mono track, each holding a region of impulses
#     (CreateSession.lua).
#  2. On each track the VST3 and the stereo LV2, and on the mono track also the mono LV2: every
#     factory preset loaded from the plug-in's preset list, and for the VST3 also "Vocal HD", a user preset that changes the mode (and so
#     the latency); after each, the latency the plug-in reports and a bounce of the
#     region, which must be what obelon-render makes of the same input with the same preset, lined
#     up with the dry bounce (LoadPresets.lua). The session is saved.
#  3. The saved session opened again: the same parameters, latency and sound (ReopenSession.lua).
# Every step runs under a time limit: a host that hangs fails the test instead of blocking it. The
# plug-ins are found in a private home (~/.vst3, ~/.lv2), after Ardour's VST3 scanner has indexed
# the bundle there; everything stays in the output folder.
# Usage: test-ardour.sh <VST3 bundle> <LV2 bundle> <mono LV2 bundle> <VST3 preset folder> <obelon-render> <output folder>
set -Eeuo pipefail
trap 'echo "FAILED: $BASH_COMMAND (line $LINENO)"' ERR

vst3="$(cd "$1" && pwd)" lv2="$(cd "$2" && pwd)" lv2_mono="$(cd "$3" && pwd)"
vst3_presets="$4" render="$5" out="$6"
scripts="$(cd "$(dirname "$0")/../tests/hosts/ardour" && pwd)"

# shellcheck source=scripts/ardour-headless.sh
source "$(dirname "$0")/ardour-headless.sh"
ardour_private_home "$out" "$vst3" "$lv2" "$lv2_mono"
user_presets="$home/.vst3/presets/Quenmar Audio International/VEK Obelon Tube Compressor"
mkdir -p "$user_presets"
cp "$vst3_presets"/*.vstpreset "$user_presets/"
# A preset a user might save: Vocal in HD. The mode is an attribute of the state document, which
# the preset file holds as text; "-1" and "0 " keep the file's length, so its chunk list stays valid.
perl -0777 -pe 's/currentOsMode="-1"/currentOsMode="0" /' "$user_presets/Vocal.vstpreset" >"$user_presets/Vocal HD.vstpreset"
cmp -s "$user_presets/Vocal.vstpreset" "$user_presets/Vocal HD.vstpreset" && { echo "FAILED: Vocal HD not made"; exit 1; }

latency_of() { # <preset file>: the latency of the mode its state document holds (NORMAL 4, HD and HYPER 6)
    case "$(grep -a -o 'currentOsMode="[^"]*"' "$1")" in
        'currentOsMode="0"' | 'currentOsMode="1"') echo 6 ;;
        *) echo 4 ;;
    esac
}

scan_vst3 "$(basename "$vst3")"

step create-session "$step_seconds" ardour7-lua "$scripts/CreateSession.lua" "$out" "$scripts"

# What the renderer makes of the same impulses with each preset: the reference for every bounce.
expected="$out/expected"
mkdir -p "$expected/stereo" "$expected/mono"
: >"$expected/presets.txt"
while IFS= read -r preset; do
    printf '%s\t%s\tvst3 lv2\n' "$preset" "$(latency_of "$user_presets/$preset.vstpreset")" >>"$expected/presets.txt"
done < <("$render" --list-presets 2>/dev/null)
printf 'Vocal HD\t6\tvst3\n' >>"$expected/presets.txt"
for width in stereo mono; do
    while IFS=$'\t' read -r preset _; do
        mode=()
        [ "$preset" = "Vocal HD" ] && mode=(--preset Vocal --mode hd) || mode=(--preset "$preset")
        "$render" "${mode[@]}" --float --no-loudness "$out/dry-$width.wav" -o "$expected/$width/$preset.wav" >>"$out/render.log" 2>&1
    done <"$expected/presets.txt"
done

# Not the mono LV2 on the stereo track: Ardour runs it there as two instances, and a preset chosen
# from the plug-in's list reaches only the first (its state is not ports, which Ardour would copy).
for run in vst3:stereo vst3:mono lv2:stereo lv2:mono lv2-mono:mono; do
    format="${run%%:*}" track="${run##*:}"
    folder="$out/$format-$track"
    cp -r "$out/session" "$folder"
    echo "$format on the $track track:"
    step "$format-$track-presets" "$step_seconds" \
        ardour7-lua "$scripts/LoadPresets.lua" "$folder" "$scripts" "$format" "$track" "$expected"
    step "$format-$track-reopen" "$step_seconds" \
        ardour7-lua "$scripts/ReopenSession.lua" "$folder" "$scripts" "$track" "$expected"
done
echo "Every preset loaded and bounced as the renderer plays it: the VST3 and both LV2s, on a stereo and a mono track."
