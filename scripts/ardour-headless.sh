# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# What the Ardour tests share (sourced by scripts/test-ardour.sh and scripts/test-ardour-sidechain.sh):
# Debian's Ardour 7.3 run headless by ardour7-lua, in a private home inside the test's output folder
# that holds the bundles under test, and each step under a time limit, so that a host that hangs
# fails the test instead of blocking it.

# Far longer than a step takes (a few seconds each); a step still running then has hung.
step_seconds=90

# <output folder> <VST3 bundle> <LV2 bundle>...: makes the output folder anew and a home in it
# holding the bundles; sets `out` (the folder, absolute), `home`, and the environment Ardour reads.
ardour_private_home() {
    command -v ardour7-lua >/dev/null || { echo "FAILED: ardour7-lua is missing (Debian's ardour package)"; exit 1; }
    local vst3="$2"
    out="$1"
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
    shift 2
    ln -s "$@" "$home/.lv2/"
}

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

# <VST3 bundle's name in the home>: Ardour's scanner indexes it, as Ardour does before it lists it.
scan_vst3() {
    step scan-vst3 "$step_seconds" env LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f \
        "$home/.vst3/$1"
}
