#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/install-dependencies.sh run by a user who is not root and has no sudo, with packages
# missing: it must fail and say what to run as root, without trying to install anything itself.
# dpkg-query and id are stand-ins (nothing installed, user 1000); PATH holds no sudo.
# Usage: check-install-dependencies.sh <scripts/install-dependencies.sh>
set -euo pipefail

script="$1"
bin="$(mktemp -d)"
trap 'rm -rf "$bin"' EXIT
for tool in bash grep cat; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
printf '#!/bin/sh\necho 1000\n' >"$bin/id"
printf '#!/bin/sh\necho "apt-get $*" >>"%s/apt-get.log"\n' "$bin" >"$bin/apt-get"
chmod +x "$bin/dpkg-query" "$bin/id" "$bin/apt-get"

status=0
output="$(PATH="$bin" "$script" 2>&1)" || status=$?
echo "$output"

fail() { echo "FAIL: $*"; exit 1; }
[ "$status" -ne 0 ] || fail "exit status 0 although nothing could be installed"
[ ! -e "$bin/apt-get.log" ] || fail "it ran apt-get as a user: $(cat "$bin/apt-get.log")"
grep -q "as root" <<<"$output" || fail "it does not say to run as root"
grep -Fq "apt-get update && apt-get install -y --no-install-recommends build-essential cmake" <<<"$output" ||
    fail "it does not give the command with the missing packages"
echo "install-dependencies.sh without root or sudo: says what to run as root, exit $status"
