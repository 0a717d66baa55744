#!/usr/bin/env bash
# Installs the Debian packages needed to build, test, package and benchmark the plug-in.
# Run as root, or as a user with sudo; otherwise it says what to run as root.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    juce-modules-source libflac-dev libebur128-dev libxsimd-dev
    googletest libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev
    lilv-utils sordi
    xvfb x11-utils xdotool imagemagick
    dpkg-dev lintian desktop-file-utils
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
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
