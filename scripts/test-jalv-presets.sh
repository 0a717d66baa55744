#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Both LV2s in jalv (Debian's 1.6.6) on a JACK server of the test's own (jackd's dummy driver, no
# sound card): presets chosen at run time from jalv's console must take effect.
#
# jalv 1.6.6's console command "preset URI" builds the preset's state from what lilv has read so
# far, and lilv reads a bundle's separate preset file only when a host asks it to, or with the
# plug-in's description when the manifest names it as the plug-in's data too, as ours does: so the
# test types "preset URI" straight after jalv starts, without its "presets" command (without that
# manifest entry the state was empty and nothing changed, as for Ardour's a-comp).
# A preset's state restores every setting at once, the mode among them; the mode sets
# the latency, which jalv hands on to JACK as its output ports' latency: so a preset in HD or
# HYPER (Drum Bus, Smash) shows as 6 frames there, and one in NORMAL (Vocal) as 4.
# Usage: test-jalv-presets.sh <LV2 bundle> <plug-in URI> <mono LV2 bundle> <mono plug-in URI> <output folder>
set -Eeuo pipefail

out="$5"
# Deadlines for what is polled; far longer than anything takes on an idle machine.
deadline_seconds=30

mkdir -p "$out"
out="$(cd "$out" && pwd)"
rm -f "$out"/*.log
scratch="$(mktemp -d)"
jackd_pid="" jalv_pid="" console=""

stop() { # <pid>
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || true
    local deadline=$((SECONDS + 10))
    while kill -0 "$1" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
cleanup() {
    [ -z "$console" ] || exec 3>&-
    stop "$jalv_pid"
    stop "$jackd_pid"
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
trap 'echo "FAILED: $BASH_COMMAND (line $LINENO)"' ERR

fail() {
    echo "FAILED: $*"
    exit 1
}

export JACK_DEFAULT_SERVER="obelon-jalv-$$-$RANDOM"
jackd --name "$JACK_DEFAULT_SERVER" --no-realtime --timeout 5000 -d dummy --rate 48000 --period 1024 \
    >"$out/jackd.log" 2>&1 &
jackd_pid=$!
jack_wait --server "$JACK_DEFAULT_SERVER" --wait --timeout "$deadline_seconds" >/dev/null 2>&1 ||
    { cat "$out/jackd.log"; fail "the JACK server did not start"; }

output_latency() { # <client>: the playback latency JACK reports for the client's first output, if any
    local ports
    ports="$(jack_lsp -l "$1:audio_out_1" 2>/dev/null)" || return 0
    sed -n 's/.*port playback latency = \[ \([0-9]*\) [0-9]* \].*/\1/p' <<<"$ports"
}

type_command() { # <client> <command>: types a line into jalv's console
    kill -0 "$jalv_pid" 2>/dev/null || { cat "$out/$1.log"; fail "jalv ended ($1)"; }
    echo "$2" >&3
}

await_latency() { # <client> <frames> <after what>
    local deadline=$((SECONDS + deadline_seconds)) now=""
    while [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$jalv_pid" 2>/dev/null || { cat "$out/$1.log"; fail "jalv ended ($1)"; }
        now="$(output_latency "$1")"
        [ "$now" = "$2" ] && { echo "  $3: latency $now"; return 0; }
        sleep 0.05
    done
    cat "$out/$1.log"
    fail "$1: after $3 the latency is ${now:-unknown}, not $2: the preset did not take effect"
}

run() { # <bundle> <URI> <client>
    local bundle uri="$2" client="$3"
    bundle="$(cd "$1" && pwd)"
    mkdir -p "$scratch/$client"
    ln -s "$bundle" "$scratch/$client/"
    console="$scratch/$client.console"
    mkfifo "$console"
    LV2_PATH="$scratch/$client" jalv -x -n "$client" "$uri" <"$console" >"$out/$client.log" 2>&1 &
    jalv_pid=$!
    exec 3>"$console"
    echo "$client ($uri):"
    await_latency "$client" 4 "started"
    for preset in drum-bus:6 vocal:4 smash:6; do
        type_command "$client" "preset $uri:preset-${preset%%:*}"
        await_latency "$client" "${preset##*:}" "preset ${preset%%:*}"
    done
    exec 3>&-
    console=""
    stop "$jalv_pid"
    jalv_pid=""
}

run "$1" "$2" obelon-stereo
run "$3" "$4" obelon-mono
echo "Presets chosen in jalv's console take effect in both LV2s; the logs are in $out"
