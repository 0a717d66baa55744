#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Standalone application on JACK, with a server of the test's own: jackd with its dummy driver
# (no sound card needed), under a server name nothing else on the machine uses.
#  1. The binary does not link libjack (JUCE opens it when JACK is chosen), so the Standalone
#     starts where JACK is not installed.
#  2. Asked for JACK while no server runs, the Standalone still starts (on ALSA, or with no device)
#     and shows its window.
#  3. With the server running, the Standalone registers its ports; ObelonJackProbe plays a sine
#     through them and records what comes back; ObelonStandaloneJackCheck compares the recording
#     with the processor's own output on the same input.
# Each Standalone runs in a private home holding the settings ObelonStandaloneJackCheck writes
# (JACK, the input unmuted). Run it inside scripts/with-xvfb.sh. The recordings and the logs stay
# in the output folder.
# Usage: test-standalone-jack.sh <standalone> <ObelonJackProbe> <ObelonStandaloneJackCheck> <plug-in name> <output folder>
set -euo pipefail

app="$1" probe="$2" checker="$3" name="$4" out="$5"

# The server's rate and period: the probe checks that it gets them, the checker runs the processor
# in blocks of the period. 1024 frames (21 ms) leave a busy machine without realtime scheduling room
# to meet each cycle's deadline.
rate=48000
period=1024
# Deadlines for what is polled: far longer than anything takes on an idle machine.
server_deadline_seconds=30
window_deadline_seconds=60
stop_deadline_seconds=10

mkdir -p "$out"
rm -f "$out"/*.f32 "$out"/*.log
scratch="$(mktemp -d)"
app_pid=""
jackd_pid=""

stop() { # <pid>: asks the process to end, and ends it if it has not within the deadline
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || true
    local deadline=$((SECONDS + stop_deadline_seconds))
    while kill -0 "$1" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
cleanup() {
    stop "$app_pid"
    stop "$jackd_pid"
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "FAIL: $*"
    exit 1
}

standalone_log() { echo "$out/standalone-$1.log"; }

start_standalone() { # <label>: a Standalone in a home of its own, asked for JACK, input unmuted
    local home="$scratch/home-$1"
    mkdir -p "$home"
    HOME="$home" "$checker" settings
    HOME="$home" "$app" >"$(standalone_log "$1")" 2>&1 &
    app_pid=$!
}

wait_for_window() { # <label>
    local deadline=$((SECONDS + window_deadline_seconds))
    until xdotool search --onlyvisible --name "^$name\$" >/dev/null 2>&1; do
        kill -0 "$app_pid" 2>/dev/null || { cat "$(standalone_log "$1")"; fail "the Standalone ended ($1)"; }
        [ "$SECONDS" -lt "$deadline" ] ||
            { cat "$(standalone_log "$1")"; fail "no window within $window_deadline_seconds s ($1)"; }
        sleep 0.1
    done
}

check_still_running() { # <label>: still there, and no JUCE assertion in its log (Debug builds log them)
    kill -0 "$app_pid" 2>/dev/null || { cat "$(standalone_log "$1")"; fail "the Standalone ended ($1)"; }
    local assertions
    assertions="$(grep "JUCE Assertion failure" "$(standalone_log "$1")" || true)"
    # JUCE 8 opens the ALSA sequencer for MIDI when it starts, and asserts where there is none (a
    # container has no /dev/snd/seq): that one is the machine's doing, not the Standalone's.
    [ -e /dev/snd/seq ] || assertions="$(grep -v "juce_Midi_linux\.cpp" <<<"$assertions" || true)"
    [ -z "$assertions" ] || { echo "$assertions"; fail "JUCE assertions in the Standalone ($1)"; }
}

# 1. -----------------------------------------------------------------------------------------------
needed="$(readelf -d "$app" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')"
[ -n "$needed" ] || fail "readelf lists no needed libraries for $app"
! grep -q '^libjack' <<<"$needed" || fail "the Standalone links libjack: it would not start without JACK"
echo "the Standalone does not link libjack"

# A server name of the test's own (libjack reads it from the environment): no server or client
# already on the machine takes part, and runs of the test beside each other do not meet.
export JACK_DEFAULT_SERVER="obelon-test-$$-$RANDOM"

# 2. -----------------------------------------------------------------------------------------------
start_standalone without-server
wait_for_window without-server
check_still_running without-server
stop "$app_pid"
app_pid=""
echo "without a JACK server: the Standalone started and showed its window"

# 3. -----------------------------------------------------------------------------------------------
jackd --name "$JACK_DEFAULT_SERVER" --no-realtime --timeout 5000 \
    -d dummy --rate "$rate" --period "$period" --capture 2 --playback 2 >"$out/jackd.log" 2>&1 &
jackd_pid=$!
jack_wait --server "$JACK_DEFAULT_SERVER" --wait --timeout "$server_deadline_seconds" >/dev/null ||
    { cat "$out/jackd.log"; fail "the JACK server did not start"; }
echo "JACK server $JACK_DEFAULT_SERVER: dummy driver, $rate Hz, $period frames per period"

start_standalone with-server
"$probe" "$name" "$rate" "$period" "$out" || { cat "$(standalone_log with-server)"; fail "the probe's take"; }
"$checker" compare "$out" "$rate" "$period" || fail "the recording is not the compressor's output"
check_still_running with-server

echo "Standalone on JACK OK; the take and the logs are in $out"
