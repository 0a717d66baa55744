#!/usr/bin/env bash
# The Debian package, checked from the outside: cpack builds it; dpkg-deb lists exactly the
# expected files under /usr and a version, maintainer and dependencies (worked out from the
# binaries); unpacked into a temporary folder, lv2info and JUCE's hosts load its plug-ins and its
# renderer runs; its desktop entry validates; lintian reports no errors.
# Usage: check-package.sh <source folder> <build folder> <ObelonHostTests> <VST3 .so> <LV2 .so> <LV2 URI> <version>
set -euo pipefail

repo="$1" build="$2" host_tests="$3" vst3_binary="$4" lv2_binary="$5" uri="$6" version="$7"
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
expect_same_lists "dpkg-deb -c" "$(expected_files /usr /usr/lib/vst3 /usr/lib/lv2)" "$listed"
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

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
mkdir -p "$scratch/home"
check_plugins_load "$root/usr/lib/vst3/$name.vst3/Contents/$(basename "$(dirname "$vst3_binary")")/$name.so" \
    "$root/usr/lib/lv2/$name.lv2/$(basename "$lv2_binary")" "$scratch/home"
check_renderer_runs "$root/usr/bin/obelon-render"
check_desktop_entry "$root/usr/share/applications/com.QuenmarAudio.VEKObelonTubeCompressor.desktop"

lintian --fail-on error --display-level '>=warning' "$deb" | tee "$scratch/lintian.log" ||
    fail "lintian reports errors"
echo "lintian: no errors"
