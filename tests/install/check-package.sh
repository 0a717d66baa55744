#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, checked from the outside: cpack builds it; dpkg-deb lists exactly the
# expected files under /usr and a version, maintainer and dependencies (worked out from the
# binaries); unpacked into a temporary folder, lv2info and JUCE's hosts load its plug-ins, the
# sidechain edition's open and read as such, and its renderer runs; its desktop entry and AppStream metainfo validate; lintian reports no errors and
# no warnings.
# The optional libraries (cmake/Packaging.cmake; separated by spaces or semicolons) are those the
# programs open only when a feature is used: their packages must be recommended, not depended on.
# Usage: check-package.sh <source folder> <build folder> <ObelonHostTests> <VST3 .so> <LV2 .so> <LV2 URI>
#                         <mono LV2 .so> <mono LV2 URI> <version> <sidechain edition's VST3 .so>
#                         <its LV2 .so> <its LV2 URI> <its mono LV2 .so> <its mono LV2 URI> [<optional libraries>]
set -euo pipefail

repo="$1" build="$2" host_tests="$3" vst3_binary="$4" lv2_binary="$5" uri="$6" lv2_mono_binary="$7" mono_uri="$8"
version="$9" sc_vst3_binary="${10}" sc_lv2_binary="${11}" sc_uri="${12}" sc_lv2_mono_binary="${13}" sc_mono_uri="${14}"
optional="$(tr '; ' '\n\n' <<<"${15:-}" | sed '/^$/d')"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
source "$repo/tests/install/install-checks.sh"

name="VEK Obelon Tube Compressor"

cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" ||
    { cat "$scratch/cpack.log"; fail "cpack"; }
deb="$(find "$scratch/package" -maxdepth 1 -name '*.deb')"
[ -f "$deb" ] || fail "cpack made no .deb"
echo "cpack: $(basename "$deb")"

dpkg-deb -c "$deb" >"$scratch/contents"
listed="$(sed -En 's/^-([^ ]+ +){5}\.//p' "$scratch/contents" | LC_ALL=C sort)"
expect_same_lists "dpkg-deb -c" "$(expected_files /usr /usr/lib/vst3 /usr/lib/lv2 /usr/share/vst3/presets)" "$listed"
echo "dpkg-deb -c: the expected $(wc -l <<<"$listed") files under /usr"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vek-obelon-tube-compressor ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), not $version"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
depends="$(field Depends)"
for library in libc6 libstdc++6 libfreetype6 libflac12 libebur128-1; do
    grep -q "\\b$library\\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done
echo "dpkg-deb -f: version $version, Depends: $depends"

# What the binaries load at run time, linked or opened with dlopen (JUCE names those libraries as
# strings), must come from a package the package depends on; an optional library's from one it
# recommends instead.
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
recommends="$(field Recommends)"
packages_in() { tr ',|' '\n\n' <<<"$1" | sed -E 's/\(.*//; s/^ +//; s/ +$//' | sort -u; }
depended="$(packages_in "$depends")"
recommended="$(packages_in "$recommends")"
loaded="$(find "$root/usr" -type f -exec sh -c 'file -b "$1" | grep -q "^ELF"' _ {} \; -print0 |
    xargs -0 strings -a | grep -E '^lib[A-Za-z0-9_+-]+\.so(\.[0-9]+)+$' | sort -u)" ||
    fail "the binaries name no libraries"
while read -r library; do
    provider="$(dpkg -S "/lib/$multiarch/$library" "/usr/lib/$multiarch/$library" 2>/dev/null |
        head -n 1 | cut -d: -f1 || true)"
    [ -n "$provider" ] || fail "no installed package provides $library, which the binaries load"
    if grep -Fqx "$library" <<<"$optional"; then
        grep -Fqx "$provider" <<<"$recommended" ||
            fail "Recommends lacks $provider, which provides $library (loaded optionally): $recommends"
        ! grep -Fqx "$provider" <<<"$depended" ||
            fail "Depends has $provider, which provides $library, loaded only when it is used: $depends"
    else
        grep -Fqx "$provider" <<<"$depended" || fail "Depends lacks $provider, which provides $library: $depends"
    fi
done <<<"$loaded"
while read -r library; do
    [ -z "$library" ] || grep -Fqx "$library" <<<"$loaded" ||
        fail "$library is listed as loaded optionally, but no binary loads it"
done <<<"$optional"
echo "every library the binaries load comes from a package in Depends; loaded optionally:" \
    "${optional//$'\n'/ }, from Recommends: $recommends"

mkdir -p "$scratch/home"
check_plugins_load "$root/usr/lib/vst3/$name.vst3/Contents/$(basename "$(dirname "$vst3_binary")")/$name.so" \
    "$root/usr/lib/lv2/$name.lv2/$(basename "$lv2_binary")" \
    "$root/usr/lib/lv2/$name Mono.lv2/$(basename "$lv2_mono_binary")" \
    "$root/usr/share/vst3/presets/Quenmar Audio International/$name" "$scratch/home"
check_edition_loads "$root/usr/lib/vst3" "$root/usr/lib/lv2" "$root/usr/share/vst3/presets"
check_renderer_runs "$root/usr/bin/obelon-render"
check_desktop_files "$root/usr"

lintian --fail-on error,warning --display-level '>=warning' "$deb" | tee "$scratch/lintian.log" ||
    fail "lintian reports errors or warnings"
echo "lintian: no errors, no warnings"
