#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Keeps docs/DEVELOPERS.md true to the tree: every unit of source/ (a .h with its .cpp) appears in
# its table of units, and every scripts/ or tests/ script that the docs or the CMake files name
# exists. Usage: check-docs.sh [source folder]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
docs="$root/docs/DEVELOPERS.md"
status=0

while read -r unit; do
    grep -q "\`$unit\`\|\`$unit\.h\`" "$docs" || { echo "docs/DEVELOPERS.md does not list source/$unit"; status=1; }
done < <(find "$root/source" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%f\n' |
    sed 's/\.[^.]*$//' | sort -u)

while read -r script; do
    [ -e "$root/$script" ] || { echo "a document names $script, which does not exist"; status=1; }
done < <(cat "$docs" "$root/README.md" "$root"/cmake/*.cmake "$root/CMakeLists.txt" |
    grep -oE '\b(scripts|tests)/[A-Za-z0-9_./-]+\.(sh|py)\b' | sort -u)

[ "$status" -eq 0 ] && echo "docs/DEVELOPERS.md lists every unit of source/, and every script named exists"
exit "$status"
