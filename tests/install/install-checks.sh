# shellcheck shell=bash disable=SC2154 # the variables below come from the caller
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the install and package checks: what an installed copy must hold, and the checks that
# hosts load it and the renderer runs from it. Sourced; the caller sets `set -euo pipefail`, and
# these variables: repo (the source folder), build (the build folder), host_tests (ObelonHostTests),
# vst3_binary, lv2_binary and lv2_mono_binary (the built plug-ins), uri and mono_uri (the LV2 URIs),
# version (the project's), sc_vst3_binary, sc_lv2_binary, sc_lv2_mono_binary, sc_uri and sc_mono_uri
# (the sidechain edition's), scratch (an empty temporary folder).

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

# The files of a built bundle, as they are once installed into <folder>. <bundle>
bundle_files() {
    [ -d "$1" ] || fail "the build has no $(basename "$1")"
    (cd "$(dirname "$1")" && find "$(basename "$1")" -type f) | sed "s|^|$2/|"
}

# A VST3 bundle holds its binary in Contents/<architecture>-linux/. <binary>
vst3_bundle_of() {
    dirname "$(dirname "$(dirname "$1")")"
}

# What an install must hold: <prefix> <VST3 folder> <LV2 folder> <VST3 presets folder>. The bundles
# (both editions') hold what the build's bundles hold, the presets folder what the build's
# "VST3 Presets" holds; the rest is fixed.
expected_files() {
    local prefix="$1" vst3_folder="$2" lv2_folder="$3" presets_folder="$4" binary
    {
        for binary in "$vst3_binary" "$sc_vst3_binary"; do
            bundle_files "$(vst3_bundle_of "$binary")" "$vst3_folder"
        done
        for binary in "$lv2_binary" "$lv2_mono_binary" "$sc_lv2_binary" "$sc_lv2_mono_binary"; do
            bundle_files "$(dirname "$binary")" "$lv2_folder"
        done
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
        # Four of ours in the folder: the plain and the sidechain edition's stereo and mono LV2.
        lilv="$("$repo/scripts/check-lv2-bundle.sh" "$lv2_folder" "$this_uri" "$name" "$channels" 4 "$version")" ||
            { echo "$lilv"; fail "lv2info: $this_uri"; }
        bundle="$(sed -n 's|^\tBundle: *file://||p' <<<"$lilv" | sed 's/%20/ /g')"
        [ "$bundle" = "$(dirname "$binary")/" ] || fail "lv2info read $bundle, not the installed bundle"
        echo "lv2info: the installed bundle $bundle reads"
    done <<BUNDLES
$lv2|$uri|VEK Obelon Tube Compressor|2
$lv2_mono|$mono_uri|VEK Obelon Tube Compressor (Mono)|1
BUNDLES

    # The sidechain edition's installed copies too, so that no case of these that hosts it tests
    # the build's instead.
    local vst3_folder sc_name="VEK Obelon Tube Compressor SC"
    vst3_folder="$(dirname "$(vst3_bundle_of "$vst3")")"
    HOME="$home" OBELON_VST3_BINARY="$vst3" OBELON_LV2_BINARY="$lv2" OBELON_LV2_MONO_BINARY="$lv2_mono" \
        OBELON_SC_VST3_BINARY="$vst3_folder/$sc_name.vst3/Contents/$(basename "$(dirname "$sc_vst3_binary")")/$sc_name.so" \
        OBELON_SC_LV2_BINARY="$lv2_folder/$sc_name.lv2/$(basename "$sc_lv2_binary")" \
        OBELON_SC_LV2_MONO_BINARY="$lv2_folder/$sc_name Mono.lv2/$(basename "$sc_lv2_mono_binary")" \
        OBELON_VST3_PRESETS="$vst3_presets" "$host_tests" --gtest_brief=1 \
        --gtest_filter='Vst3Host.*:Lv2Host.*:BuiltFormats/RealHost.ProcessesLikeTheProcessorItself/*:Vst3Presets.*:BothLv2s/*:BuiltFormats/SidechainEdition.*:SidechainEditionVst3.*' ||
        fail "the hosts did not load the installed plug-ins"
    echo "JUCE's VST3 and LV2 hosts: the installed plug-ins of both editions and their presets load and play like the processor"
}

# The sidechain edition as installed, beside what JUCE's hosts check of it in check_plugins_load
# (the VST3's and the LV2s' names, codes and version, and their sound): lilv's own tools find each
# LV2 in the installed bundle with its key ports marked as a sidechain and the factory presets, and
# its VST3 presets are the plain edition's, under its own name.
# <VST3 folder> <LV2 folder> <VST3 presets folder> of the install
check_edition_loads() {
    local sc_name="VEK Obelon Tube Compressor SC" company="Quenmar Audio International"
    local vst3 lv2 lv2_mono presets="$3/$company/$sc_name" plain_presets="$3/$company/VEK Obelon Tube Compressor"
    vst3="$1/$sc_name.vst3/Contents/$(basename "$(dirname "$sc_vst3_binary")")/$sc_name.so"
    lv2="$2/$sc_name.lv2/$(basename "$sc_lv2_binary")"
    lv2_mono="$2/$sc_name Mono.lv2/$(basename "$sc_lv2_mono_binary")"
    [ -f "$vst3" ] || fail "the edition's VST3 is not installed: $vst3"
    local specs="$scratch/lv2-specs" lv2_folder="$2" binary this_uri name channels info bundle presets_listed
    mkdir -p "$specs"
    ln -sfn /usr/lib/lv2/core.lv2 "$specs/core.lv2"
    local plain_presets_listed
    plain_presets_listed="$(LV2_PATH="$lv2_folder:$specs" lv2info "$uri" 2>/dev/null |
        sed -n '/^\tPresets:/,/^$/p' | sed '1d;$d; s/^[[:space:]]*//' | LC_ALL=C sort)" || true
    while IFS='|' read -r binary this_uri name channels; do
        grep -Fxq "$this_uri" <<<"$(LV2_PATH="$lv2_folder:$specs" lv2ls)" || fail "lv2ls does not list $this_uri in $lv2_folder"
        info="$(LV2_PATH="$lv2_folder:$specs" lv2info "$this_uri" 2>&1)" || { echo "$info"; fail "lv2info: $this_uri"; }
        grep -Fxq $'\tName:              '"$name" <<<"$info" || { echo "$info"; fail "$this_uri is not named $name"; }
        bundle="$(sed -n 's|^\tBundle: *file://||p' <<<"$info" | sed 's/%20/ /g')"
        [ "$bundle" = "$(dirname "$binary")/" ] || fail "lv2info read $bundle, not the installed bundle of $this_uri"
        if [ "$(grep -c $'^\t\tSymbol:      audio_in_[0-9]*$' <<<"$info")" -ne "$channels" ] ||
            [ "$(grep -c $'^\t\tSymbol:      sidechain_in_[0-9]*$' <<<"$info")" -ne "$channels" ] ||
            [ "$(grep -c 'lv2core#isSideChain$' <<<"$info")" -ne "$channels" ]; then
            echo "$info"
            fail "$this_uri has not $channels audio and $channels sidechain inputs"
        fi
        presets_listed="$(sed -n '/^\tPresets:/,/^$/p' <<<"$info" | sed '1d;$d; s/^[[:space:]]*//' | LC_ALL=C sort)"
        if [ -z "$presets_listed" ] || [ "$presets_listed" != "$plain_presets_listed" ]; then
            fail "$this_uri lists the presets '${presets_listed//$'\n'/|}', the plain LV2 '${plain_presets_listed//$'\n'/|}'"
        fi
        echo "lv2info: $name in the installed bundle $bundle, with $channels sidechain input(s) and the factory presets"
    done <<BUNDLES
$lv2|$sc_uri|$sc_name|2
$lv2_mono|$sc_mono_uri|VEK Obelon Tube Compressor SC (Mono)|1
BUNDLES

    local names plain_names
    names="$(cd "$presets" 2>/dev/null && find . -type f | LC_ALL=C sort)" || true
    plain_names="$(cd "$plain_presets" 2>/dev/null && find . -type f | LC_ALL=C sort)" || true
    if [ -z "$names" ] || [ "$names" != "$plain_names" ]; then
        fail "the edition's VST3 presets in $presets are not the plain edition's: '${names//$'\n'/ }'"
    fi
    echo "the edition's $(wc -l <<<"$names") VST3 presets in $presets"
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
