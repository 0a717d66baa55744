#!/usr/bin/env bash
# Reads a built LV2 bundle with Debian's lilv tools, as an LV2 host would: the stereo or the mono one.
# Usage: check-lv2-bundle.sh <folder holding the .lv2 bundles> <plug-in URI> <plug-in name> <channels>
#                            <how many plug-ins of ours the folder holds>
set -euo pipefail

uri="$2" name="$3" channels="$4" ours_expected="$5"
# lilv knows the plug-in classes from LV2's own core bundle (Debian's lv2-dev); alone, without any
# other plug-in a system may have installed, it goes beside the folder under test.
specs="$(mktemp -d)"
trap 'rm -rf "$specs"' EXIT
ln -s /usr/lib/lv2/core.lv2 "$specs/core.lv2"
export LV2_PATH="$1:$specs"

listed="$(lv2ls)"
grep -Fxq "$uri" <<<"$listed" || { echo "lv2ls does not list $uri"; echo "$listed"; exit 1; }
# Ours: the plug-ins under the same folder of URIs (the stereo and the mono one).
ours="$(grep -Fc "${uri%/*}/" <<<"$listed" || true)"
[ "$ours" -eq "$ours_expected" ] || { echo "lv2ls lists $ours plug-ins of ours, not $ours_expected:"; echo "$listed"; exit 1; }
echo "lv2ls: $ours plug-ins of ours"
info="$(lv2info "$uri")"
echo "$info"

expect() {
    local count
    count="$(grep -c -- "$1" <<<"$info" || true)"
    [ "$count" -eq "$2" ] || { echo "expected $2 line(s) matching '$1', found $count"; exit 1; }
}

[[ "$uri" == https://* ]] || { echo "URI is not absolute: $uri"; exit 1; }
expect "Name:              $name\$" 1
expect "Author:            Quenmar Audio International" 1
expect "Symbol:      audio_in_[0-9]*$" "$channels"
expect "Symbol:      audio_out_[0-9]*$" "$channels"
expect "Has latency:       yes" 1
expect "Designation: http://lv2plug.in/ns/lv2core#latency" 1

# lv2info does not list JUCE's LV2 parameters: they are lv2:Parameter resources in dsp.ttl that
# hosts write with patch messages. sordi (Debian's sord) reads that file as N-Triples.
bundle="$(sed -n 's|^\tBundle: *file://||p' <<<"$info" | sed 's/%20/ /g')"
triples="$(sordi -o ntriples "${bundle}dsp.ttl" "file://${bundle// /%20}dsp.ttl")"
lv2="http://lv2plug.in/ns/lv2core#"

expect_triple() {
    grep -Fq -- "$1" <<<"$triples" || { echo "dsp.ttl lacks: $1"; exit 1; }
}

# Version 1.0.0: the release's revision text, and LV2's minor and micro version numbers.
release="$(sed -n "s|^<$uri> <http://usefulinc.com/ns/doap#release> \\(_:[^ ]*\\) \\.$|\\1|p" <<<"$triples")"
[ -n "$release" ] || { echo "dsp.ttl has no doap:release for $uri"; exit 1; }
expect_triple "$release <http://usefulinc.com/ns/doap#revision> \"1.0.0\" ."
expect_triple "<$uri> <${lv2}minorVersion> \"0\"^^"
expect_triple "<$uri> <${lv2}microVersion> \"0\"^^"
writable="$(grep -c "^<$uri> <http://lv2plug.in/ns/ext/patch#writable> " <<<"$triples" || true)"
[ "$writable" -eq 8 ] || { echo "expected 8 writable parameters, found $writable"; exit 1; }

# id | label | minimum | maximum | default
while IFS='|' read -r id label minimum maximum default; do
    parameter="<$uri:$id>"
    expect_triple "<$uri> <http://lv2plug.in/ns/ext/patch#writable> $parameter ."
    expect_triple "$parameter <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <${lv2}Parameter> ."
    expect_triple "$parameter <http://www.w3.org/2000/01/rdf-schema#label> \"$label\" ."
    expect_triple "$parameter <${lv2}minimum> \"$minimum\"^^"
    expect_triple "$parameter <${lv2}maximum> \"$maximum\"^^"
    expect_triple "$parameter <${lv2}default> \"$default\"^^"
    echo "Parameter:   $id \"$label\" $minimum to $maximum, default $default"
done <<'PARAMETERS'
threshold|Threshold|-60|0|-12
ratio|Ratio|1|20|2.1
attack|Attack|0.1|100|1.2
release|Release|10|500|175
makeup|Makeup|-50|50|0
mix|Mix|0|1|1
normalMode|Normal Mode|0|1|1
bypass|Bypass|0|1|0
PARAMETERS
echo "LV2 bundle OK"
