#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Waits up to 10 s for the Standalone's main window to show on $DISPLAY and prints its X window ID;
# fails when none appears. Used by the window test and the idle measurement.
set -uo pipefail

for _ in $(seq 100); do
    window="$(xdotool search --onlyvisible --name '^VEK Obelon Tube Compressor$' 2>/dev/null | head -n1)"
    if [ -n "$window" ]; then
        echo "$window"
        exit 0
    fi
    sleep 0.1
done
exit 1
