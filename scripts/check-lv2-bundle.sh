#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads a built LV2 bundle with Debian's lilv tools, as an LV2 host would: the stereo or the mono one.
# Debian has no lv2lint; the checks it would make of what we correct are here: every Turtle file
# parses (sordi), the plug-in is a compressor, the maintainer's mailbox is a mailto: IRI, and every
# preset has a name, applies to this plug-in and holds a state.
# With "sidechain" last, the sidechain edition: a key input port per channel, and the Key parameter.
# Usage: check-lv2-bundle.sh <folder holding the .lv2 bundles> <plug-in URI> <plug-in name> <channels>
#                            <how many plug-ins of ours the folder holds> <version (major.minor.micro)>
#                            [sidechain]
set -euo pipefail

uri="$2" name="$3" channels="$4" ours_expected="$5" version="$6" edition="${7:-plain}"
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
expect "Class:             Compressor Plugin\$" 1
expect "Author:            Quenmar Audio International" 1
expect "Author Email:      mailto:support@quenmar-audio.example\$" 1
expect "Symbol:      audio_in_[0-9]*$" "$channels"
expect "Symbol:      audio_out_[0-9]*$" "$channels"
expect "Symbol:      sidechain_in_[0-9]*$" "$([ "$edition" = sidechain ] && echo "$channels" || echo 0)"
# The port table, index by index: hosts keep sessions by these, so it never changes. The main input,
# the key (sidechain edition), the output, then JUCE's own ports.
ports="$(grep -E '^[[:space:]]*Port [0-9]+:|Symbol:' <<<"$info" | paste - - | sed -E 's/^[[:space:]]*Port ([0-9]+):[[:space:]]*Symbol:[[:space:]]*/\1 /')"
expected_ports=""
index=0
for kind in audio_in $([ "$edition" = sidechain ] && echo sidechain_in) audio_out; do
    for ((channel = 1; channel <= channels; channel++)); do
        expected_ports+="$index ${kind}_$channel"$'\n'
        index=$((index + 1))
    done
done
for symbol in in out latency freeWheeling enabled; do
    expected_ports+="$index $symbol"$'\n'
    index=$((index + 1))
done
[ "$ports" = "${expected_ports%$'\n'}" ] ||
    { echo "the ports are:"; echo "$ports"; echo "expected:"; echo "$expected_ports"; exit 1; }
echo "Ports:       $(tr '\n' ',' <<<"$ports" | sed 's/,$//')"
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
parameters="threshold|Threshold|-60|0|-12|db
ratio|Ratio|1|20|2.1|:1
attack|Attack|0.1|100|1.2|ms
release|Release|10|500|175|ms
makeup|Makeup|-50|50|0|db
mix|Mix|0|1|1|coef
normalMode|Normal Mode|0|1|1|
bypass|Bypass|0|1|0|"
[ "$edition" = sidechain ] && parameters+=$'\n'"key|Key|0|1|0|"
writable="$(grep -c "^<$uri> <http://lv2plug.in/ns/ext/patch#writable> " <<<"$triples" || true)"
[ "$writable" -eq "$(wc -l <<<"$parameters")" ] ||
    { echo "expected $(wc -l <<<"$parameters") writable parameters, found $writable"; exit 1; }

# id | label | minimum | maximum | default | unit (an IRI in LV2's units, or a unit's own symbol)
units="http://lv2plug.in/ns/extensions/units#"
while IFS='|' read -r id label minimum maximum default unit; do
    parameter="<$uri:$id>"
    expect_triple "<$uri> <http://lv2plug.in/ns/ext/patch#writable> $parameter ."
    expect_triple "$parameter <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <${lv2}Parameter> ."
    expect_triple "$parameter <http://www.w3.org/2000/01/rdf-schema#label> \"$label\" ."
    expect_triple "$parameter <${lv2}minimum> \"$minimum\"^^"
    expect_triple "$parameter <${lv2}maximum> \"$maximum\"^^"
    expect_triple "$parameter <${lv2}default> \"$default\"^^"
    case "$unit" in
        "") ! grep -Fq "$parameter <${units}unit>" <<<"$triples" || { echo "$id has a unit"; exit 1; } ;;
        :*)
            node="$(sed -n "s|^$parameter <${units}unit> \(_:[^ ]*\) \.$|\1|p" <<<"$triples")"
            [ -n "$node" ] || { echo "$id has no unit of its own"; exit 1; }
            expect_triple "$node <${units}symbol> \"$unit\"" ;;
        *) expect_triple "$parameter <${units}unit> <${units}$unit> ." ;;
    esac
    echo "Parameter:   $id \"$label\" $minimum to $maximum, default $default${unit:+, unit $unit}"
done <<<"$parameters"
# The factory presets, as lv2info lists them: each by its name, and no nameless entry.
presets="$(sed -n '/^\tPresets:/,/^$/p' <<<"$info" | sed '1d;$d' | sed 's/^[[:space:]]*//')"
while read -r preset; do
    [ -n "$preset" ] || { echo "lv2info lists a preset without a name"; exit 1; }
done <<<"$presets"
expected_presets="Vocal|Bass|Acoustic Guitar|Drum Bus|Room Crush|Mix Bus Glue|Gentle Levelling|Smash"
[ "$(sort <<<"$presets")" = "$(tr '|' '\n' <<<"$expected_presets" | sort)" ] ||
    { echo "lv2info lists the presets:"; echo "$presets"; echo "expected: $expected_presets"; exit 1; }
echo "Presets:     $(tr '\n' '|' <<<"$presets" | sed 's/|$//')"

# Every Turtle file of the bundle is valid, and every preset in it applies to this plug-in, has a
# label and holds the processor's state under the key JUCE's wrapper reads.
all_triples=""
for ttl in "$bundle"*.ttl; do
    parsed="$(sordi -o ntriples "$ttl" "file://${ttl// /%20}")" || { echo "sordi cannot read $ttl"; exit 1; }
    all_triples+="$parsed"$'\n'
done
pset="http://lv2plug.in/ns/ext/presets#"
preset_uris="$(sed -n "s|^<\([^>]*\)> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <${pset}Preset> \.$|\1|p" <<<"$all_triples" | sort -u)"
[ "$(wc -l <<<"$preset_uris")" -eq 8 ] || { echo "the bundle holds these presets:"; echo "$preset_uris"; exit 1; }
while read -r preset; do
    grep -Fq "<$preset> <${lv2}appliesTo> <$uri> ." <<<"$all_triples" || { echo "$preset does not apply to $uri"; exit 1; }
    grep -Eq "^<$preset> <http://www.w3.org/2000/01/rdf-schema#label> \"[^\"]+\" \.$" <<<"$all_triples" ||
        { echo "$preset has no name"; exit 1; }
    state="$(sed -n "s|^<$preset> <http://lv2plug.in/ns/ext/state#state> \(_:[^ ]*\) \.$|\1|p" <<<"$all_triples")"
    grep -Eq "^$state <$uri:StateString> \"[0-9]+\.[^\"]+\" \.$" <<<"$all_triples" ||
        { echo "$preset holds no state string"; exit 1; }
done <<<"$preset_uris"
echo "Turtle:      every file parses; 8 presets, each named, applying to $uri, with a state"
echo "LV2 bundle OK"
