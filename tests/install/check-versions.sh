#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every place a release shows its version, against the project's (project(... VERSION) in
# CMakeLists.txt), so that a version bump cannot leave one behind. Read from an install of the build
# into a temporary prefix, as a user gets them: the changelog's top entry, the AppStream metainfo's
# release (and its date, the changelog's), the manual pages' headers, the LV2 bundle
# (doap:revision, lv2:minorVersion, lv2:microVersion), the VST3 as JUCE's VST3 host scans it, the
# sidechain edition's LV2 bundles and VST3 alike, and obelon-render --version; and the Debian package's version, as CPack reads it from the build.
# Every place is listed with what it shows; any that shows another version fails the test.
# Usage: check-versions.sh <source folder> <build folder> <ObelonHostTests> <VST3 .so> <LV2 .so> <LV2 URI>
#                          <mono LV2 .so> <mono LV2 URI> <version> <sidechain edition's VST3 .so>
#                          <its LV2 .so> <its LV2 URI> <its mono LV2 .so> <its mono LV2 URI>
set -euo pipefail

repo="$1" build="$2" host_tests="$3" vst3_binary="$4" lv2_binary="$5" uri="$6" version="$9"
sc_vst3_binary="${10}" sc_lv2_binary="${11}" sc_uri="${12}" sc_lv2_mono_binary="${13}" sc_mono_uri="${14}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
source "$repo/tests/install/install-checks.sh"

name="VEK Obelon Tube Compressor"
prefix="$scratch/usr"
cmake --install "$build" --prefix "$prefix" >/dev/null

differing=0
compare() { # <place> <what it shows> [<what it must show>, by default the project's version]
    local expected="${3:-$version}"
    if [ "$2" = "$expected" ]; then
        printf '  %-46s %s\n' "$1" "$2"
    else
        printf '  %-46s %s  DIFFERS: expected %s\n' "$1" "${2:-(nothing)}" "$expected"
        differing=$((differing + 1))
    fi
}

echo "The project's version: $version"

changelog="$scratch/changelog"
zcat "$prefix/share/doc/vek-obelon-tube-compressor/changelog.gz" >"$changelog"
compare "changelog, top entry" "$(dpkg-parsechangelog -l "$changelog" -S Version)"
released="$(date -u -d "@$(dpkg-parsechangelog -l "$changelog" -S Timestamp)" +%F)"

metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
release() { xmllint --xpath "string(/component/releases/release[1]/@$1)" "$metainfo"; }
compare "AppStream metainfo, newest release" "$(release version)"
compare "AppStream metainfo, its date" "$(release date)" "$released"

# .TH <title> <section> "<date>" "<source: the product and its version>" "<manual>"
for page in "$prefix"/share/man/man1/*.1.gz; do
    source_field="$(zcat "$page" | sed -En '1s/^\.TH [^ ]+ [0-9]+ "[^"]*" "([^"]*)".*$/\1/p')"
    compare "manual page $(basename "$page" .gz), .TH" "${source_field##* }"
done

# The package's version as CPack composes it: [epoch:]version[-release].
cat >"$scratch/package-version.cmake" <<CMAKE
include("$build/CPackConfig.cmake")
set(version "\${CPACK_PACKAGE_VERSION}")
if(CPACK_DEBIAN_PACKAGE_VERSION)
    set(version "\${CPACK_DEBIAN_PACKAGE_VERSION}")
endif()
if(CPACK_DEBIAN_PACKAGE_RELEASE)
    string(APPEND version "-\${CPACK_DEBIAN_PACKAGE_RELEASE}")
endif()
if(CPACK_DEBIAN_PACKAGE_EPOCH)
    string(PREPEND version "\${CPACK_DEBIAN_PACKAGE_EPOCH}:")
endif()
message("\${version}")
CMAKE
compare "Debian package (CPackConfig.cmake)" "$(cmake -P "$scratch/package-version.cmake" 2>&1)"

# An LV2 plug-in's major version is its URI; JUCE writes the version's last two parts as its minor
# and micro versions. check-lv2-bundle.sh reads them (and fails on a difference, which is shown here).
# The folder holds four of ours: the plain and the sidechain edition's stereo and mono LV2.
lv2="$("$repo/scripts/check-lv2-bundle.sh" "$prefix/lib/lv2" "$uri" "VEK Obelon Tube Compressor" 2 4 "$version" 2>&1)" || true
read -r revision minor micro < <(sed -n 's/^Version: .*: //p' <<<"$lv2") || true
compare "LV2 dsp.ttl, doap:revision" "${revision:-}"
compare "LV2, lv2:minorVersion.microVersion" "${minor:-}.${micro:-}" "$(cut -d. -f2- <<<"$version")"

# The sidechain edition's LV2s, read from their Turtle files as check-lv2-bundle.sh reads the plain
# one's (a value stated differently in two places shows as both, joined by '/').
ntriples() { # <Turtle file>
    sordi -o ntriples "$1" "file://${1// /%20}" 2>/dev/null || true
}
literals() { # <triples> <subject> <predicate>
    sed -n "s|^$2 <$3> \"\([^\"]*\)\".*|\1|p" <<<"$1" | sort -u | paste -sd /
}
lv2core="http://lv2plug.in/ns/lv2core#"
while IFS='|' read -r bundle this_uri label; do
    dsp="$(ntriples "$prefix/lib/lv2/$bundle/dsp.ttl")"
    both="$dsp"$'\n'"$(ntriples "$prefix/lib/lv2/$bundle/manifest.ttl")"
    release="$(sed -n "s|^<$this_uri> <http://usefulinc.com/ns/doap#release> \(_:[^ ]*\) \.$|\1|p" <<<"$dsp")"
    compare "$label dsp.ttl, doap:revision" "$([ -z "$release" ] || literals "$dsp" "$release" http://usefulinc.com/ns/doap#revision)"
    compare "$label, lv2:minorVersion.microVersion" \
        "$(literals "$both" "<$this_uri>" "${lv2core}minorVersion").$(literals "$both" "<$this_uri>" "${lv2core}microVersion")" \
        "$(cut -d. -f2- <<<"$version")"
done <<BUNDLES
VEK Obelon Tube Compressor SC.lv2|$sc_uri|LV2 SC
VEK Obelon Tube Compressor SC Mono.lv2|$sc_mono_uri|LV2 SC Mono
BUNDLES

# JUCE's VST3 host reads the version from each edition's class info; the test compares it with the
# version ObelonHostTests was built with, which is this one.
vst3="$prefix/lib/vst3/$name.vst3/Contents/$(basename "$(dirname "$vst3_binary")")/$name.so"
sc_vst3="$prefix/lib/vst3/VEK Obelon Tube Compressor SC.vst3/Contents/$(basename "$(dirname "$sc_vst3_binary")")/VEK Obelon Tube Compressor SC.so"
mkdir -p "$scratch/home"
if HOME="$scratch/home" OBELON_VST3_BINARY="$vst3" OBELON_SC_VST3_BINARY="$sc_vst3" "$host_tests" --gtest_brief=1 \
    --gtest_filter=Vst3Host.ScanFindsTheProductWithItsCodesVersionAndCategory >"$scratch/vst3.log" 2>&1; then
    compare "VST3 and VST3 SC, scanned by JUCE's host" "$version"
else
    cat "$scratch/vst3.log"
    compare "VST3 and VST3 SC, scanned by JUCE's host" \
        "$(sed -n '/^ *description.version$/{n;s/^ *Which is: //p}' "$scratch/vst3.log" | sort -u | paste -sd /)"
fi

# The renderer's --version came later than the rest: a renderer whose --help does not offer it yet
# is named, not failed. One that offers it must print "obelon-render <version> ...".
renderer="$prefix/bin/obelon-render"
if grep -q -- '--version' <<<"$("$renderer" --help 2>/dev/null || true)"; then
    compare "obelon-render --version" "$("$renderer" --version 2>/dev/null | sed -n '1s/^obelon-render \([^ ]*\).*$/\1/p')"
else
    printf '  %-46s %s\n' "obelon-render --version" "not compared: this renderer has no --version"
fi

[ "$differing" -eq 0 ] || fail "$differing place(s) show another version than the project's $version"
echo "Every place shows version $version"
