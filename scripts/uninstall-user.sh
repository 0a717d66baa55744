#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Removes what scripts/install-user.sh installed for the current user: exactly the files it
# wrote down, and the folders it added once they are empty. Nothing else is touched.
set -euo pipefail

record="$HOME/.local/share/vek-obelon-tube-compressor/installed-files"

if [ ! -f "$record" ]; then
    echo "Nothing to remove: $record does not exist."
    exit 0
fi

mapfile -t entries <"$record"
removed=0
for entry in "${entries[@]}"; do
    path="${entry#* }"
    case "$entry" in
        file\ *)
            if [ -e "$path" ] || [ -L "$path" ]; then
                rm -f -- "$path"
                removed=$((removed + 1))
            fi
            ;;
        folder\ *)
            # A folder the user has since put something else into stays.
            if [ -d "$path" ]; then
                rmdir --ignore-fail-on-non-empty -- "$path"
            fi
            ;;
    esac
done

echo "Removed the VEK Obelon Tube Compressor and its sidechain edition ($removed files) from $HOME."
