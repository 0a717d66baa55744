# shellcheck shell=bash disable=SC2154 # the variables below come from the caller
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the install and package checks: what an installed copy must hold, and the checks that
# hosts load it and the renderer runs from it. Sourced; the caller sets `set -euo pipefail`, and
# these variables: repo (the source folder), build (the build folder), host_tests (ObelonHostTests),
# vst3_binary, lv2_binary and lv2_mono_binary (the built plug-ins), uri and mono_uri (the LV2 URIs),
# version (the project's), scratch (an empty temporary folder).

# The Standalone's ID on the desktop: its menu entry, icons and AppStream metainfo carry it.
app_id=com.quenmaraudio.VEKObelonTubeCompressor

fail() {
    echo "FAIL: $*"
    exit 1
}

# Every file (and link) below the given folders, as absolute paths, sorted.
files_below() {
    local folder
    for folder in "$@"; do
        [ -d "$folder" ] && find "$folder" \( -type f -o -type l \)
    done | LC_ALL=C sort
}

# What an install must hold: <prefix> <VST3 folder> <LV2 folder> <VST3 presets folder>. The bundles
# hold what the build's bundles hold, the presets folder what the build's "VST3 Presets" holds;
# the rest is fixed.
expected_files() {
    local prefix="$1" vst3_folder="$2" lv2_folder="$3" presets_folder="$4"
    local vst3_bundle lv2_bundle lv2_mono_bundle
    vst3_bundle="$(dirname "$(dirname "$(dirname "$vst3_binary")")")"
    lv2_bundle="$(dirname "$lv2_binary")"
    lv2_mono_bundle="$(dirname "$lv2_mono_binary")"
    {
        (cd "$(dirname "$vst3_bundle")" && find "$(basename "$vst3_bundle")" -type f) | sed "s|^|$vst3_folder/|"
        (cd "$(dirname "$lv2_bundle")" && find "$(basename "$lv2_bundle")" -type f) | sed "s|^|$lv2_folder/|"
        (cd "$(dirname "$lv2_mono_bundle")" && find "$(basename "$lv2_mono_bundle")" -type f) |
            sed "s|^|$lv2_folder/|"
        (cd "$build/VST3 Presets" && find . -type f) | sed "s|^\.|$presets_folder|"
        local size
        echo "$prefix/bin/obelon-render"
        echo "$prefix/bin/vek-obelon-tube-compressor"
        echo "$prefix/share/applications/$app_id.desktop"
        for size in 16 24 32 48 64 128 256; do
            echo "$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png"
        done
        echo "$prefix/share/metainfo/$app_id.metainfo.xml"
        echo "$prefix/share/man/man1/obelon-render.1.gz"
        echo "$prefix/share/man/man1/vek-obelon-tube-compressor.1.gz"
        echo "$prefix/share/doc/vek-obelon-tube-compressor/changelog.gz"
        echo "$prefix/share/doc/vek-obelon-tube-compressor/copyright"
    } | LC_ALL=C sort
}

expect_same_lists() { # <what> <expected> <actual>
    if [ "$2" != "$3" ]; then
        echo "$1: expected (<) and found (>):"
        diff <(echo "$2") <(echo "$3") || true
        fail "$1 differs"
    fi
}

# lv2info and JUCE's own VST3 and LV2 hosts load the copies given, not the build's, and their
# factory presets. <installed VST3 .so> <installed LV2 .so> <installed mono LV2 .so>
# <installed VST3 presets folder of the plug-in> <home folder for the hosts>
check_plugins_load() {
    local vst3="$1" lv2="$2" lv2_mono="$3" vst3_presets="$4" home="$5" lv2_folder
    lv2_folder="$(dirname "$(dirname "$lv2")")"
    [ "$(dirname "$(dirname "$lv2_mono")")" = "$lv2_folder" ] || fail "the two LV2 bundles are apart"

    local binary this_uri name channels lilv bundle
    while IFS='|' read -r binary this_uri name channels; do
        lilv="$("$repo/scripts/check-lv2-bundle.sh" "$lv2_folder" "$this_uri" "$name" "$channels" 2 "$version")" ||
            { echo "$lilv"; fail "lv2info: $this_uri"; }
        bundle="$(sed -n 's|^\tBundle: *file://||p' <<<"$lilv" | sed 's/%20/ /g')"
        [ "$bundle" = "$(dirname "$binary")/" ] || fail "lv2info read $bundle, not the installed bundle"
        echo "lv2info: the installed bundle $bundle reads"
    done <<BUNDLES
$lv2|$uri|VEK Obelon Tube Compressor|2
$lv2_mono|$mono_uri|VEK Obelon Tube Compressor (Mono)|1
BUNDLES

    HOME="$home" OBELON_VST3_BINARY="$vst3" OBELON_LV2_BINARY="$lv2" OBELON_LV2_MONO_BINARY="$lv2_mono" \
        OBELON_VST3_PRESETS="$vst3_presets" "$host_tests" --gtest_brief=1 \
        --gtest_filter='Vst3Host.*:Lv2Host.*:BuiltFormats/RealHost.ProcessesLikeTheProcessorItself/*:Vst3Presets.*:BothLv2s/*' ||
        fail "the hosts did not load the installed plug-ins"
    echo "JUCE's VST3 and LV2 hosts: the installed plug-ins (VST3, LV2, mono LV2) and their presets load and play like the processor"
}

# The host tests load what OBELON_VST3_BINARY and OBELON_LV2_BINARY name, not the build's copies:
# pointed at nothing, they must find nothing.
check_hosts_follow_the_variables() {
    if HOME="$scratch" OBELON_VST3_BINARY=/nonexistent/a.vst3/Contents/x/a.so \
        OBELON_LV2_BINARY=/nonexistent/a.lv2/a.so OBELON_LV2_MONO_BINARY=/nonexistent/b.lv2/b.so \
        "$host_tests" --gtest_brief=1 \
        --gtest_filter='Vst3Host.*:Lv2Host.*' >"$scratch/hosts.log" 2>&1; then
        fail "the host tests passed with no plug-in at the given paths: they test the build's copies"
    fi
}

# The installed renderer renders the built-in demo. <obelon-render>
check_renderer_runs() {
    local work="$scratch/render"
    mkdir -p "$work"
    (cd "$work" && "$1" >render.log) || { cat "$work/render.log"; fail "$1 failed"; }
    [ -s "$work/obelon-demo.wav" ] || fail "$1 wrote no demo"
    echo "$1 rendered the demo ($(stat -c %s "$work/obelon-demo.wav") bytes)"
    rm -rf "$work"
}

# The menu entry and the AppStream metainfo that software centres read, installed under
# <prefix>: each valid, and the metainfo's launchable the menu entry installed beside it.
check_desktop_files() { # <prefix>
    local desktop="$1/share/applications/$app_id.desktop" metainfo="$1/share/metainfo/$app_id.metainfo.xml"
    desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
    echo "desktop-file-validate: $(basename "$desktop") passes"
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate: $metainfo"
    appstreamcli validate-tree --no-net "$1" || fail "appstreamcli validate-tree: $1"
    echo "appstreamcli validate and validate-tree: $(basename "$metainfo") passes"
}
