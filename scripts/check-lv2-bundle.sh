#!/usr/bin/env bash
# Reads the built LV2 bundle with Debian's lilv tools, as an LV2 host would.
# Usage: check-lv2-bundle.sh <folder holding the .lv2 bundle> <plug-in URI>
set -euo pipefail

export LV2_PATH="$1"
uri="$2"

lv2ls | grep -Fxq "$uri" || { echo "lv2ls does not list $uri"; lv2ls; exit 1; }
info="$(lv2info "$uri")"
echo "$info"

expect() {
    local count
    count="$(grep -c -- "$1" <<<"$info" || true)"
    [ "$count" -eq "$2" ] || { echo "expected $2 line(s) matching '$1', found $count"; exit 1; }
}

[[ "$uri" == https://* ]] || { echo "URI is not absolute: $uri"; exit 1; }
expect "Name:              VEK Obelon Tube Compressor" 1
expect "Author:            Quenmar Audio International" 1
expect "Symbol:      audio_in_[12]$" 2
expect "Symbol:      audio_out_[12]$" 2
expect "Has latency:       yes" 1
expect "Designation: http://lv2plug.in/ns/lv2core#latency" 1
echo "LV2 bundle OK"
