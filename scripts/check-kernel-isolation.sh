#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when an AVX2 or AVX-512 kernel object defines anything the linker could merge with another
# object's copy (weak or COMDAT symbols): that copy, compiled with AVX2 or AVX-512, could then run on a
# CPU without it.
# Usage: check-kernel-isolation.sh <object files of the kernel library>
set -euo pipefail

# CTest passes CMake's list of objects as one argument, separated by semicolons.
IFS=';' read -r -a objects <<<"$*"
avx2=()
for object in "${objects[@]}"; do
    [[ "$object" == *KernelsAvx2* || "$object" == *KernelsAvx512* ]] && avx2+=("$object")
done
[ "${#avx2[@]}" -gt 0 ] || { echo "no AVX2 kernel object among: ${objects[*]}"; exit 1; }

status=0
for object in "${avx2[@]}"; do
    # The C++ runtime's personality reference is data, not code: the one shared symbol allowed.
    shared="$(nm "$object" | awk '$2 ~ /^[WVu]$/ && $3 != "DW.ref.__gxx_personality_v0" { print $3 }' | c++filt)"
    exported="$(nm "$object" | awk '$2 == "T" { print $3 }' | c++filt)"

    echo "AVX2 or AVX-512 kernel object: $object"
    echo "Exported: $exported"
    if [ -n "$shared" ]; then
        echo "Symbols that could be merged with another object's copy:"
        echo "$shared"
        status=1
    else
        echo "No shared code"
    fi
done
exit "$status"
