#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Drives the Standalone build in a real X window under Xvfb, as a person would: looks at the panel,
# clicks HD, picks 1.50x from the size menu, opens ABOUT and closes it with Escape. The screenshots
# stay in the output folder. Run it under an X server of its own, 1920 x 1080 so that the window
# fits at 1.50x: XVFB_SCREEN=1920x1080x24 scripts/with-xvfb.sh scripts/test-standalone-window.sh ...
# Usage: test-standalone-window.sh <standalone executable> <output folder>
set -euo pipefail

[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run it under scripts/with-xvfb.sh" >&2; exit 1; }

app="$1"
out="$2"
mkdir -p "$out"
rm -f "$out"/*.png

# A private home: the standalone wrapper keeps its settings there.
home="$(mktemp -d)"
app_pid=""
trap '[ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null; rm -rf "$home"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

HOME="$home" "$app" >"$out/standalone.log" 2>&1 &
app_pid=$!

window="$("$(dirname "$0")/find-standalone-window.sh")" || fail "no window appeared"

geometry() { # prints x y width height of the window
    xdotool getwindowgeometry --shell "$window" | awk -F= '/^(X|Y|WIDTH|HEIGHT)=/ { printf "%s ", $2 }'
}

# Every check polls: it takes a screenshot (or reads the window) again every 0.2 s until what it
# waits for shows, for up to 10 s, so that a busy machine only makes the test slower.
shot() { import -window root "$out/$1.png"; }

# Runs <command> every 0.2 s until it succeeds, for up to 10 s.
poll() {
    for _ in $(seq 50); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

# Brightness (0..255) around a screen point, averaged over 5 x 5 pixels.
brightness() {
    convert "$out/$1.png" -crop 5x5+$(($2 - 2))+$(($3 - 2)) -resize 1x1\! -colorspace Gray -format '%[fx:int(255*p{0,0}.intensity)]' info:
}

# The editor is 900 x 300 at 1.00x, inside a one-pixel border, below the title bar (and the
# wrapper's notice about muted input). Read again until the window has settled.
locate_editor() {
    read -r wx wy ww wh <<<"$(geometry)"
    border=$(((ww - 900) / 2))
    chrome=$((wh - 300))
    ex=$((wx + border))
    ey=$((wy + wh - border - 300))
}

# Screenshot <name> shows the lamp at <lit x> lit and the one at <dark x> dark.
lamps_show() {
    shot "$1"
    lit=$(brightness "$1" $((ex + $2)) $((ey + 257)))
    dark=$(brightness "$1" $((ex + $3)) $((ey + 257)))
    [ "$lit" -gt 150 ] && [ "$dark" -lt 110 ]
}

opened() { locate_editor && lamps_show 1-opened 634 694; }
poll opened || fail "NORMAL is not lit alone at start (NORMAL $lit, HD $dark)"
echo "window ${ww}x${wh} at ${wx},${wy}; editor at ${ex},${ey}; NORMAL lamp $lit, HD lamp $dark"

xdotool mousemove $((ex + 694)) $((ey + 257)) click 1
poll lamps_show 2-hd-clicked 694 634 || fail "HD did not light alone (HD $lit, NORMAL $dark)"
echo "after clicking HD: HD lamp $lit, NORMAL lamp $dark"

visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }
windows_are() { [ "$(visible_windows)" -eq "$1" ]; }

# The size button sits at the top right; its menu lists 1.00x to 2.00x.
windows_before=$(visible_windows)
xdotool mousemove $((ex + 840)) $((ey + 15)) click 1
poll windows_are $((windows_before + 1)) || fail "the size menu did not open"
shot 3-size-menu
xdotool key Down Down Down Return
content_is() {
    read -r wx wy ww wh <<<"$(geometry)"
    content_w=$((ww - 2 * border))
    content_h=$((wh - chrome))
    [ "$content_w" -eq "$1" ] && [ "$content_h" -eq "$2" ]
}
poll content_is 1350 450 || fail "content is ${content_w}x${content_h}, not 1350x450"
echo "after 1.50x: window ${ww}x${wh}, content ${content_w}x${content_h}"

ex=$((wx + border))
ey=$((wy + wh - border - 450))
centre_x=$((ex + 675))
centre_y=$((ey + 140))

# Screenshot <name> shows the meter's face <brighter|darker> than <level>.
face_is() {
    shot "$1"
    face=$(brightness "$1" "$centre_x" "$centre_y")
    if [ "$2" = brighter ]; then [ "$face" -gt "$3" ]; else [ "$face" -lt "$3" ]; fi
}
poll face_is 4-one-and-a-half brighter 150 || fail "the meter's face is not shown at 1.50x ($face)"

poll windows_are "$windows_before" || fail "the size menu did not close"
xdotool mousemove $((ex + 60)) $((ey + 20)) click 1
poll windows_are $((windows_before + 1)) || fail "the about box did not open"
poll face_is 5-about darker 40 || fail "the about box is not over the window ($face)"
about=$face

xdotool key Escape
poll windows_are "$windows_before" || fail "Escape did not close the about box"
# On an idle X server without a window manager, JUCE can leave the expose event of the closed box
# in Xlib's queue until the next X event arrives, and the box's pixels stay on screen until then.
# A pointer move over the title bar is such an event; it clicks nothing.
xdotool mousemove $((wx + ww / 2)) $((wy + 8))
poll face_is 6-about-closed brighter 150 || fail "the panel did not come back after Escape ($face)"
echo "meter face with the about box $about, after Escape $face; visible windows $windows_before"

echo "standalone window OK; screenshots in $out"
