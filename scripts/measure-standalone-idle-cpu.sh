#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures what the Standalone costs while it sits idle: no audio and the needle at rest. Starts it
# with a private home (no sound card: no audio device runs), waits until its window shows and has
# settled, then reads the CPU time and the wake-ups of every thread from /proc over a stretch of
# seconds. CPU time is in clock ticks (1/100 s on Linux), as the kernel counts them.
# Run it under an X server, for example:
#   scripts/with-xvfb.sh scripts/measure-standalone-idle-cpu.sh build-release/.../vek-obelon-tube-compressor 20
# Usage: measure-standalone-idle-cpu.sh <standalone executable> [seconds, default 20]
set -euo pipefail

app="$1"
seconds="${2:-20}"
settle_seconds=3

[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run it under scripts/with-xvfb.sh" >&2; exit 1; }

home="$(mktemp -d)"
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT

HOME="$home" "$app" >"$home/standalone.log" 2>&1 &
app_pid=$!

"$(dirname "$0")/find-standalone-window.sh" >/dev/null || { echo "no window appeared" >&2; exit 1; }
sleep "$settle_seconds"

# One line per thread: id, CPU ticks (user + system), CPU time in microseconds (the scheduler's own
# count, finer than the ticks), voluntary context switches (wake-ups), name.
snapshot() {
    for task in /proc/"$app_pid"/task/*; do
        local stat rest name switches runtime
        stat="$(cat "$task/stat" 2>/dev/null)" || continue
        name="${stat#*(}"
        name="${name%)*}"
        rest="${stat##*) }"
        switches="$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null || echo 0)"
        runtime="$(awk '{ printf "%d", $1 / 1000 }' "$task/schedstat" 2>/dev/null || echo 0)"
        # After the name: field 1 is the state, 12 and 13 are utime and stime.
        awk -v id="${task##*/}" -v name="$name" -v sw="$switches" -v us="$runtime" \
            '{ printf "%s %d %d %d %s\n", id, $12 + $13, us, sw, name }' <<<"$rest"
    done
}
process_ticks() {
    local rest
    rest="$(cat /proc/"$app_pid"/stat)"
    rest="${rest##*) }"
    awk '{ print $12 + $13 }' <<<"$rest"
}

before="$(snapshot)"
ticks_before="$(process_ticks)"
sleep "$seconds"
after="$(snapshot)"
ticks_after="$(process_ticks)"

echo "Standalone at rest for ${seconds} s: CPU ticks (1/$(getconf CLK_TCK) s), CPU time and wake-ups per thread"
printf '%-24s %8s %10s %10s\n' thread ticks "CPU ms" wake-ups
# Threads that lived through the whole stretch.
total_us=0
while read -r id ticks0 us0 switches0 name0; do
    line="$(grep -E "^$id " <<<"$after" || true)"
    [ -n "$line" ] || continue
    read -r _ ticks1 us1 switches1 _ <<<"$line"
    total_us=$((total_us + us1 - us0))
    printf '%-24s %8d %10d %10d\n' "$name0" $((ticks1 - ticks0)) $(((us1 - us0) / 1000)) $((switches1 - switches0))
done <<<"$before"
echo "total: $((ticks_after - ticks_before)) ticks, $((total_us / 1000)) ms of CPU"
