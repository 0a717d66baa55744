#!/usr/bin/env bash
# Reads the built LV2 bundle with Debian's lilv tools, as an LV2 host would.
# Usage: check-lv2-bundle.sh <folder holding the .lv2 bundle> <plug-in URI> <version (major.minor.micro)>
set -euo pipefail

export LV2_PATH="$1"
uri="$2"
version="$3"

lv2ls | grep -Fxq "$uri" || { echo "lv2ls does not list $uri"; lv2ls; exit 1; }
info="$(lv2info "$uri")"
echo "$info"

expect() {
    local count
    count="$(grep -c -- "$1" <<<"$info" || true)"
    [ "$count" -eq "$2" ] || { echo "expected $2 line(s) matching '$1', found $count"; exit 1; }
}

[[ "$uri" == https://* ]] || { echo "URI is not absolute: $uri"; exit 1; }
expect "Name:              VEK Obelon Tube Compressor" 1
expect "Author:            Quenmar Audio International" 1
expect "Symbol:      audio_in_[12]$" 2
expect "Symbol:      audio_out_[12]$" 2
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

# The version: the release's revision text, and LV2's minor and micro version numbers, which JUCE
# takes from the version's last two parts (an LV2 plug-in's major version is its URI). Hosts may
# read the numbers from either file of the bundle, so every statement of them must agree.
[[ "$version" =~ ^[0-9]+\.([0-9]+)\.([0-9]+)$ ]] || { echo "version $version is not major.minor.micro"; exit 1; }
expected="$version ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
release="$(sed -n "s|^<$uri> <http://usefulinc.com/ns/doap#release> \\(_:[^ ]*\\) \\.$|\\1|p" <<<"$triples")"
[ -n "$release" ] || { echo "dsp.ttl has no doap:release for $uri"; exit 1; }
manifest="$(sordi -o ntriples "${bundle}manifest.ttl" "file://${bundle// /%20}manifest.ttl")"
values() { # <triples> <subject> <predicate>: the literal values, different ones joined by '/'
    sed -n "s|^$2 <$3> \"\\([^\"]*\\)\".*|\\1|p" <<<"$1" | sort -u | paste -sd /
}
found="$(values "$triples" "$release" http://usefulinc.com/ns/doap#revision)"
for number in minorVersion microVersion; do
    found+=" $(values "$triples"$'\n'"$manifest" "<$uri>" "$lv2$number")"
done
echo "Version:     doap:revision, lv2:minorVersion, lv2:microVersion: $found"
[ "$found" = "$expected" ] || { echo "the bundle's version is $found, not $expected"; exit 1; }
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
