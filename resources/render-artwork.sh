#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates every bitmap in this folder from the sources in artwork-src/,
# then checks the results are exactly what the editor expects.
#   usage: resources/render-artwork.sh [--preview OUT.png]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
src="$here/artwork-src"
# Debian's own interpreter: it is the one python3-pil and python3-numpy install into.
py=/usr/bin/python3
export PYTHONDONTWRITEBYTECODE=1

need=()
"$py" -c 'import PIL, numpy' 2>/dev/null || need+=(python3-pil python3-numpy)
command -v fc-match >/dev/null || need+=(fontconfig)
families="$(fc-list : family 2>/dev/null || true)"
[[ "$families" == *"URW Gothic"* ]] || need+=(fonts-urw-base35)
[[ "$families" == *"DejaVu Sans"* ]] || need+=(fonts-dejavu-core)
if ((${#need[@]})); then
  echo "installing ${need[*]}" >&2
  apt-get update -qq && apt-get install -y -qq "${need[@]}" >/dev/null
fi

cd "$src"
run() { echo "  $1" >&2; "$py" "$@"; }

run draw_panel.py "$here/panel_background.png"
run draw_meter_housing.py 986 989 "$here/meter_frame.png"
run draw_meter_needle.py 17 321 "$here/needle.png"
run draw_knob_cap.py 449 449 "$here/knob_threshold.png"
run draw_knob_cap.py 450 449 "$here/knob_mix.png"
# The editor loads these three as separate resources but they are one knob.
cp "$here/knob_mix.png" "$here/knob_ratio.png"
cp "$here/knob_mix.png" "$here/knob_makeup.png"
run draw_jewel_lamp.py chartreuse 106 107 "$here/lamp_hd.png"
run draw_jewel_lamp.py green 106 106 "$here/lamp_normal.png"
run draw_jewel_lamp.py violet 106 106 "$here/lamp_hyper.png"
run draw_jewel_lamp.py red 106 106 "$here/lamp_power.png"
run draw_toggle_lever.py down 47 107 "$here/switch_off.png"
run draw_toggle_lever.py up 46 118 "$here/switch_on.png"

"$py" check_artwork.py "$here"

# The Standalone application's icons, from the finished panel and knob.
mkdir -p "$here/icons"
run draw_app_icon.py "$here" "$here/icons"

if [[ "${1:-}" == "--preview" && -n "${2:-}" ]]; then
  "$py" preview_composite.py "$here" "$2" "${3:-0}"
  echo "preview written to $2" >&2
fi
