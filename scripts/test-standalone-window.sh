#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Drives the Standalone build in a real X window under Xvfb, as a person would: looks at the panel,
# clicks HD, picks 1.50x from the size menu, opens ABOUT and closes it with Escape. The screenshots
# stay in the output folder.
# Usage: test-standalone-window.sh <standalone executable> <output folder>
set -euo pipefail

app="$1"
out="$2"
mkdir -p "$out"
rm -f "$out"/*.png

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY="$display"

fail() { echo "FAIL: $*"; exit 1; }

for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# A private home: the standalone wrapper keeps its settings there.
home="$(mktemp -d)"
HOME="$home" "$app" >"$out/standalone.log" 2>&1 &
app_pid=$!

window="$("$(dirname "$0")/find-standalone-window.sh")" || fail "no window appeared"

geometry() { # prints x y width height of the window
    xdotool getwindowgeometry --shell "$window" | awk -F= '/^(X|Y|WIDTH|HEIGHT)=/ { printf "%s ", $2 }'
}

shot() { sleep 0.7; import -window root "$out/$1.png"; }

# Brightness (0..255) around a screen point, averaged over 5 x 5 pixels.
brightness() {
    convert "$out/$1.png" -crop 5x5+$(($2 - 2))+$(($3 - 2)) -resize 1x1\! -colorspace Gray -format '%[fx:int(255*p{0,0}.intensity)]' info:
}

sleep 1.5
read -r wx wy ww wh <<<"$(geometry)"
# The editor is 900 x 300 at 1.00x, inside a one-pixel border, below the title bar (and the
# wrapper's notice about muted input).
border=$(((ww - 900) / 2))
chrome=$((wh - 300))
ex=$((wx + border))
ey=$((wy + wh - border - 300))
echo "window ${ww}x${wh} at ${wx},${wy}; editor at ${ex},${ey}"

shot 1-opened
normal_on=$(brightness 1-opened $((ex + 634)) $((ey + 257)))
hd_off=$(brightness 1-opened $((ex + 694)) $((ey + 257)))
echo "NORMAL lamp $normal_on, HD lamp $hd_off"
[ "$normal_on" -gt 150 ] || fail "NORMAL is not lit at start"
[ "$hd_off" -lt 110 ] || fail "HD is lit at start"

xdotool mousemove $((ex + 694)) $((ey + 257)) click 1
shot 2-hd-clicked
normal_off=$(brightness 2-hd-clicked $((ex + 634)) $((ey + 257)))
hd_on=$(brightness 2-hd-clicked $((ex + 694)) $((ey + 257)))
echo "after clicking HD: NORMAL lamp $normal_off, HD lamp $hd_on"
[ "$hd_on" -gt 150 ] || fail "HD did not light"
[ "$normal_off" -lt 110 ] || fail "NORMAL stayed lit"

# The size button sits at the top right; its menu lists 1.00x to 2.00x.
xdotool mousemove $((ex + 840)) $((ey + 15)) click 1
shot 3-size-menu
xdotool key Down Down Down Return
shot 4-one-and-a-half
read -r wx wy ww wh <<<"$(geometry)"
content_w=$((ww - 2 * border))
content_h=$((wh - chrome))
echo "after 1.50x: window ${ww}x${wh}, content ${content_w}x${content_h}"
[ "$content_w" -eq 1350 ] && [ "$content_h" -eq 450 ] || fail "content is ${content_w}x${content_h}, not 1350x450"

ex=$((wx + border))
ey=$((wy + wh - border - 450))
centre_x=$((ex + 675))
centre_y=$((ey + 140))
face=$(brightness 4-one-and-a-half "$centre_x" "$centre_y")

visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }

windows_before=$(visible_windows)
xdotool mousemove $((ex + 60)) $((ey + 20)) click 1
shot 5-about
about=$(brightness 5-about "$centre_x" "$centre_y")
windows_open=$(visible_windows)
xdotool key Escape
sleep 0.7
windows_after=$(visible_windows)
# On an idle X server without a window manager, JUCE can leave the expose event of the closed box
# in Xlib's queue until the next X event arrives, and the box's pixels stay on screen until then.
# A pointer move over the title bar is such an event; it clicks nothing.
xdotool mousemove $((wx + ww / 2)) $((wy + 8))
shot 6-about-closed
closed=$(brightness 6-about-closed "$centre_x" "$centre_y")
echo "meter face $face, with the about box $about, after Escape $closed;" \
    "visible windows $windows_before, $windows_open with the box, $windows_after after Escape"
[ "$about" -lt 40 ] && [ "$windows_open" -eq $((windows_before + 1)) ] ||
    fail "the about box did not open over the window"
[ "$windows_after" -eq "$windows_before" ] && [ "$closed" -gt 150 ] || fail "Escape did not close the about box"

echo "standalone window OK; screenshots in $out"
