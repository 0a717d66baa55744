#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command inside a private Xvfb server, for tests that open real desktop windows.
# The display is a free one far above :0: JUCE connects to :0 when DISPLAY is unset, so tests
# running beside this one would attach to a server on :0 and die with it.
# The screen is 1280 x 1024 unless XVFB_SCREEN says otherwise (WIDTHxHEIGHTxDEPTH).
# Usage: with-xvfb.sh <command> [arguments...]
set -euo pipefail

xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT

for _ in $(seq 20); do
    display=$((200 + RANDOM % 500))
    [ -e "/tmp/.X${display}-lock" ] && continue
    Xvfb ":$display" -noreset -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 100); do
        xdpyinfo -display ":$display" >/dev/null 2>&1 && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    xdpyinfo -display ":$display" >/dev/null 2>&1 && break
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done
[ -n "$xvfb_pid" ] || { echo "Xvfb did not start" >&2; exit 1; }

export DISPLAY=":$display"

# JUCE uses these atoms only if they exist, and then sends some of its requests with atom 0 all
# the same, which X refuses by ending the program. A window manager would create them; without
# one, setting and removing a property of each name creates them (-noreset keeps them).
for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW WM_CHANGE_STATE WM_STATE _NET_WM_PING \
    _NET_WM_WINDOW_TYPE _NET_WM_STATE _NET_WM_STATE_HIDDEN; do
    xprop -root -f "$atom" 8s -set "$atom" "" && xprop -root -remove "$atom"
done

"$@"
