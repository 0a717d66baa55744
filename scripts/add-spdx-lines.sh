#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence's SPDX identifier at the top of every source file of ours that git tracks:
#   C++ sources and headers    // SPDX-License-Identifier: GPL-3.0-or-later   the first line
#   CMake files                # SPDX-License-Identifier: GPL-3.0-or-later    the first line
#   shell and Python scripts   # SPDX-License-Identifier: GPL-3.0-or-later    after the #! line,
#                              or the shellcheck directive that stands in for it, and after a
#                              Python encoding line (which must stay on line 1 or 2)
# A file that already names an identifier near its top is left alone, so a second run changes
# nothing. JUCE is not part of this repository; data (images, fuzz corpus, golden files, the
# packaging templates and texts) and the hidden folders (.ci) are not touched.
# With --check nothing changes: it lists the files that lack the line where it belongs and fails
# if there are any (the SourcesCarrySpdxLine test).
# Usage: add-spdx-lines.sh [--check]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
licence="GPL-3.0-or-later"
check=false
case "${1:-}" in
    "") ;;
    --check) check=true ;;
    *) echo "Usage: $0 [--check]" >&2; exit 2 ;;
esac

# How far down an existing identifier still counts as this file's own (a shebang, a directive and
# an encoding line come before it).
readonly kHeaderLines=4

# The comment that carries the identifier in <file>, or nothing when the file is not one of ours.
comment_of() {
    case "$1" in
        .*) ;;
        *.cpp | *.h) echo "//" ;;
        *.sh | *.py | *.cmake | CMakeLists.txt | */CMakeLists.txt) echo "#" ;;
    esac
}

# How many lines must stay above the identifier in <file>.
lines_before() {
    local file="$1" first second
    first="$(sed -n 1p "$file")"
    second="$(sed -n 2p "$file")"
    case "$file" in
        *.sh | *.py) ;;
        *) echo 0; return ;;
    esac
    if [[ "$first" == "#!"* || "$first" == "# shellcheck shell="* ]]; then
        if [[ "$file" == *.py && "$second" =~ ^[[:space:]]*#.*coding[:=] ]]; then echo 2; else echo 1; fi
    elif [[ "$file" == *.py && "$first" =~ ^[[:space:]]*#.*coding[:=] ]]; then
        echo 1
    else
        echo 0
    fi
}

missing=0
added=0
while IFS= read -r file; do
    comment="$(comment_of "$file")"
    path="$root/$file"
    if [ -z "$comment" ] || [ -L "$path" ]; then continue; fi
    line="$comment SPDX-License-Identifier: $licence"
    before="$(lines_before "$path")"
    [ "$(sed -n "$((before + 1))p" "$path")" = "$line" ] && continue

    if $check; then
        echo "$file: line $((before + 1)) is not '$line'"
        missing=$((missing + 1))
    elif ! grep -Eq "^(//|#) ?SPDX-License-Identifier:" <<<"$(head -n "$kHeaderLines" "$path")"; then
        # A new file renamed over the old one: bash goes on reading this very script from the old.
        new="$(mktemp "$path.XXXXXX")"
        {
            head -n "$before" "$path"
            echo "$line"
            tail -n "+$((before + 1))" "$path"
        } >"$new"
        chmod --reference="$path" "$new"
        mv "$new" "$path"
        added=$((added + 1))
    else
        echo "$file: names another SPDX identifier, or names it elsewhere: left for a person to settle" >&2
    fi
done < <(git -C "$root" ls-files)

if $check; then
    [ "$missing" -eq 0 ] || { echo "$missing source file(s) without the SPDX line: run scripts/add-spdx-lines.sh"; exit 1; }
    echo "Every source file carries the SPDX line for $licence"
else
    echo "Added the SPDX line to $added file(s)"
fi
