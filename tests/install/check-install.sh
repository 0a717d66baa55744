#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install and the user's install and removal commands, checked from the outside:
#  - into a system-style prefix: the tree holds exactly the expected files, under lib/vst3 and lib/lv2;
#  - scripts/install-user.sh for a user whose home already holds other plug-ins and programs: the
#    tree, lv2info and JUCE's hosts loading the installed plug-ins, the sidechain edition's opened
#    and read beside them, the installed renderer, the desktop entry and AppStream metainfo; a second run changes nothing but remove a file an
#    earlier version wrote and this one does not; scripts/uninstall-user.sh then leaves the home
#    folder exactly as it was.
# Usage: check-install.sh <source folder> <build folder> <ObelonHostTests> <VST3 .so> <LV2 .so> <LV2 URI>
#                         <mono LV2 .so> <mono LV2 URI> <version> <sidechain edition's VST3 .so>
#                         <its LV2 .so> <its LV2 URI> <its mono LV2 .so> <its mono LV2 URI>
set -euo pipefail

repo="$1" build="$2" host_tests="$3" vst3_binary="$4" lv2_binary="$5" uri="$6" lv2_mono_binary="$7" mono_uri="$8"
version="$9" sc_vst3_binary="${10}" sc_lv2_binary="${11}" sc_uri="${12}" sc_lv2_mono_binary="${13}" sc_mono_uri="${14}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
source "$repo/tests/install/install-checks.sh"

name="VEK Obelon Tube Compressor"

# --- A system-wide layout, into a temporary prefix ------------------------------------------
prefix="$scratch/usr"
cmake --install "$build" --prefix "$prefix" >/dev/null
expect_same_lists "cmake --install --prefix <folder>/usr" \
    "$(expected_files "$prefix" "$prefix/lib/vst3" "$prefix/lib/lv2" "$prefix/share/vst3/presets")" "$(files_below "$scratch")"
echo "cmake --install --prefix <folder>/usr: the expected $(files_below "$scratch" | wc -l) files"
rm -rf "$prefix"

# --- The user's own install, beside plug-ins and programs that are not ours ------------------
home="$scratch/home"
mkdir -p "$home/.lv2/other.lv2" "$home/.local/bin" "$home/.local/share/applications"
echo "@prefix lv2: <http://lv2plug.in/ns/lv2core#> ." >"$home/.lv2/other.lv2/manifest.ttl"
printf '#!/bin/sh\n' >"$home/.local/bin/other-tool"
before="$(cd "$home" && find . | LC_ALL=C sort)"
theirs="$(files_below "$home")"

PATH="/usr/bin:/bin" HOME="$home" BUILD_DIR="$build" "$repo/scripts/install-user.sh" >"$scratch/install.log" ||
    { cat "$scratch/install.log"; fail "install-user.sh"; }
grep -q "is not on your PATH" "$scratch/install.log" || fail "install-user.sh did not say that ~/.local/bin is not on PATH"
for binary in "$home/.local/bin/obelon-render" "$home/.local/bin/vek-obelon-tube-compressor"; do
    ! readelf -S "$binary" | grep -q '\.symtab' || fail "$binary is not stripped"
done
echo "install-user.sh: stripped binaries, and a note that ~/.local/bin is not on PATH"
record="$home/.local/share/vek-obelon-tube-compressor/installed-files"
expected="$( (expected_files "$home/.local" "$home/.vst3" "$home/.lv2" "$home/.vst3/presets"; echo "$theirs"
    echo "$record") | LC_ALL=C sort)"
expect_same_lists "install-user.sh" "$expected" "$(files_below "$home")"
echo "install-user.sh: the expected files in ~/.vst3, ~/.lv2 and ~/.local"

check_hosts_follow_the_variables
check_plugins_load "$home/.vst3/$name.vst3/Contents/$(basename "$(dirname "$vst3_binary")")/$name.so" \
    "$home/.lv2/$name.lv2/$(basename "$lv2_binary")" \
    "$home/.lv2/$name Mono.lv2/$(basename "$lv2_mono_binary")" \
    "$home/.vst3/presets/Quenmar Audio International/$name" "$home"
check_edition_loads "$home/.vst3" "$home/.lv2" "$home/.vst3/presets"
check_renderer_runs "$home/.local/bin/obelon-render"
check_desktop_files "$home/.local"

# A second run changes nothing, except that a file an earlier version wrote and this one does not
# (the menu entry under its former name) goes.
first_record="$(cat "$record")"
earlier="$home/.local/share/applications/com.QuenmarAudio.VEKObelonTubeCompressor.desktop"
cp "$home/.local/share/applications/$app_id.desktop" "$earlier"
echo "file $earlier" >>"$record"
PATH="$home/.local/bin:$PATH" HOME="$home" BUILD_DIR="$build" "$repo/scripts/install-user.sh" >"$scratch/install.log"
! grep -q "is not on your PATH" "$scratch/install.log" || fail "install-user.sh warns although ~/.local/bin is on PATH"
[ ! -e "$earlier" ] || fail "install-user.sh left an earlier install's $(basename "$earlier")"
expect_same_lists "the record after installing twice" "$first_record" "$(cat "$record")"
echo "install-user.sh again: the same files, and an earlier install's former menu entry removed"

HOME="$home" "$repo/scripts/uninstall-user.sh"
expect_same_lists "the home folder after uninstall-user.sh" "$before" "$(cd "$home" && find . | LC_ALL=C sort)"
echo "uninstall-user.sh: the home folder is as it was"

# --- A preset of the user's own, saved from a host under a factory preset's name before installing
home="$scratch/home-with-a-preset"
presets="$home/.vst3/presets/Quenmar Audio International/$name"
record="$home/.local/share/vek-obelon-tube-compressor/installed-files"
mkdir -p "$presets"
printf 'my own vocal settings\n' >"$presets/Vocal.vstpreset"
before="$(cd "$home" && find . | LC_ALL=C sort)"
for round in first second; do
    PATH="/usr/bin:/bin" HOME="$home" BUILD_DIR="$build" "$repo/scripts/install-user.sh" >"$scratch/install.log"
    [ "$(cat "$presets/Vocal.vstpreset")" = "my own vocal settings" ] ||
        fail "the $round install replaced the user's own Vocal.vstpreset"
    grep -qF "  $presets/Vocal.vstpreset" "$scratch/install.log" ||
        { cat "$scratch/install.log"; fail "the $round install did not say that it kept the user's Vocal.vstpreset"; }
    ! grep -qF "file $presets/Vocal.vstpreset" "$record" || fail "the $round install recorded the user's preset as its own"
    [ -f "$presets/Smash.vstpreset" ] || fail "the $round install left out the factory presets beside the user's"
done
HOME="$home" "$repo/scripts/uninstall-user.sh" >/dev/null
[ "$(cat "$presets/Vocal.vstpreset")" = "my own vocal settings" ] || fail "uninstall-user.sh removed the user's own preset"
expect_same_lists "the home folder with the user's preset after uninstall-user.sh" "$before" \
    "$(cd "$home" && find . | LC_ALL=C sort)"
echo "install-user.sh twice and uninstall-user.sh: a user's own Vocal.vstpreset kept as it was, and the home as before"
