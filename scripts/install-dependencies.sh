#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages needed to build, test, package and benchmark the plug-in.
# Run as root, or as a user with sudo; otherwise it says what to run as root.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    juce-modules-source libflac-dev libebur128-dev libxsimd-dev
    googletest libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev
    lilv-utils sordi liblilv-dev lv2-dev
    libjack-jackd2-dev jackd2 ardour jalv
    xvfb x11-utils xdotool imagemagick
    libx11-6 libxext6 libxcursor1 libxinerama1 libxrandr2 libxss1 file
    dpkg-dev lintian desktop-file-utils appstream libxml2-utils qemu-user
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "All build packages are installed."
    exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        cat >&2 <<NEEDS_ROOT
These Debian packages are missing: ${missing[*]}
Installing them needs root, and sudo is not available. Run this as root (for example after su -):

    apt-get update && apt-get install -y --no-install-recommends ${missing[*]}

then run this script again.
NEEDS_ROOT
        exit 1
    fi
    as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
# jackd2 asks whether to give the audio group realtime priority. The tests' JACK server runs
# without it, and the machine's limits are its administrator's to change: answer no, unasked.
if [[ " ${missing[*]} " == *" jackd2 "* ]]; then
    echo "jackd2 jackd/tweak_rt_limits boolean false" | "${as_root[@]}" debconf-set-selections
fi
# Through env: sudo would drop a variable set in front of it.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
