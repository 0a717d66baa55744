#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a libFuzzer target so that every run of the same commit tries the same inputs, given a fixed
# -seed and -runs among the options:
# - from the committed corpus alone, with an emptied folder for what it finds (-reload=0: no
#   rereading that folder on a timer);
# - without address space randomisation: the sanitizers' checks (UBSan's cache of dynamic types,
#   say) take other branches for other addresses, and libFuzzer would steer by that coverage.
# Usage: run-seeded.sh <fuzz target> <folder for new inputs> <committed corpus> <libFuzzer options...>
set -euo pipefail
target="$1" found="$2" corpus="$3"
shift 3
rm -rf "$found"
mkdir -p "$found"
exec setarch "$(uname -m)" --addr-no-randomize "$target" -reload=0 "$@" "$found" "$corpus"
