#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a plug-in binary needs a library only the renderer uses at run time: libFLAC (only the
# renderer reads FLAC) and libebur128 (only the renderer measures loudness). A host machine without
# them must still load the plug-ins.
# Usage: check-plugin-libraries.sh <plug-in .so>...
set -euo pipefail

renderer_only=(libFLAC libebur128)

for binary in "$@"; do
    needed="$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')"
    [ -n "$needed" ] || { echo "readelf lists no needed libraries for $binary"; exit 1; }
    echo "$(basename "$binary") needs: $(tr '\n' ' ' <<<"$needed")"
    for library in "${renderer_only[@]}"; do
        if grep -q "^$library" <<<"$needed"; then
            echo "FAIL: $binary needs $library"
            exit 1
        fi
    done
done
echo "no plug-in needs ${renderer_only[*]}"
