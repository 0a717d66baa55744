#!/usr/bin/env bash
# Runs a command inside a private Xvfb server, for tests that open real desktop windows.
# Xvfb picks a free display itself, so parallel runs never collide.
# Usage: with-xvfb.sh <command> [arguments...]
set -euo pipefail

display_file="$(mktemp)"
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -f "$display_file"' EXIT

for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
done
[ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }

export DISPLAY=":$(head -n1 "$display_file")"

# JUCE uses these atoms only if they exist, and then sends some of its requests with atom 0 all
# the same, which X refuses by ending the program. A window manager would create them; without
# one, setting and removing a property of each name creates them (-noreset keeps them).
for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW WM_CHANGE_STATE WM_STATE _NET_WM_PING \
    _NET_WM_WINDOW_TYPE _NET_WM_STATE _NET_WM_STATE_HIDDEN; do
    xprop -root -f "$atom" 8s -set "$atom" "" && xprop -root -remove "$atom"
done

"$@"
