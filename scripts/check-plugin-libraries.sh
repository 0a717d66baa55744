#!/usr/bin/env bash
# Fails when a plug-in binary needs libFLAC at run time: only the renderer reads FLAC, and a host
# machine without libFLAC must still load the plug-ins.
# Usage: check-plugin-libraries.sh <plug-in .so>...
set -euo pipefail

for binary in "$@"; do
    needed="$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')"
    [ -n "$needed" ] || { echo "readelf lists no needed libraries for $binary"; exit 1; }
    echo "$(basename "$binary") needs: $(tr '\n' ' ' <<<"$needed")"
    if grep -q '^libFLAC' <<<"$needed"; then
        echo "FAIL: $binary needs libFLAC"
        exit 1
    fi
done
echo "no plug-in needs libFLAC"
