#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The product's licence is stated alike wherever it is stated: GPL-3.0-or-later, which Debian's
# copyright format calls GPL-3+.
#  - LICENSE is the GPL version 3 as the FSF publishes it: byte for byte Debian's copy;
#  - packaging/copyright puts our files (Files: *) under GPL-3+, whose License paragraph allows
#    any later version and points at Debian's copy of the text;
#  - the AppStream metainfo's project licence, and every SPDX line in our files, name
#    GPL-3.0-or-later; the README's licence section names it and links LICENSE.
# (Whether every source file carries its SPDX line is the SourcesCarrySpdxLine test.)
# Usage: check-licence.sh <source folder>
set -euo pipefail

repo="$1"
spdx=GPL-3.0-or-later
debian=GPL-3+
text=/usr/share/common-licenses/GPL-3

fail() {
    echo "FAIL: $*"
    exit 1
}

cmp -s "$repo/LICENSE" "$text" || fail "LICENSE is not $text"
echo "LICENSE: the GPL version 3, as $text"

# The copyright file's paragraph that starts with <first line>.
paragraph() {
    awk -v first="$1" 'BEGIN { RS = "" } index($0, first "\n") == 1 { print; exit }' \
        "$repo/packaging/copyright"
}
ours="$(paragraph "Files: *")"
[ "$(sed -n 's/^License: //p' <<<"$ours")" = "$debian" ] ||
    fail "packaging/copyright does not put Files: * under $debian:"$'\n'"$ours"
terms="$(paragraph "License: $debian" | sed 's/^ //' | tr '\n' ' ')"
grep -Fq "either version 3 of the License, or (at your option) any later version" <<<"$terms" ||
    fail "packaging/copyright: the License: $debian paragraph does not allow later versions: $terms"
grep -Fq "$text" <<<"$terms" || fail "packaging/copyright: the License: $debian paragraph does not name $text"
echo "packaging/copyright: our files under $debian, any later version, the text in $text"

project_licence="$(xmllint --xpath 'string(/component/project_license)' "$repo/packaging/standalone.metainfo.xml.in")"
[ "$project_licence" = "$spdx" ] || fail "the metainfo's project_license is $project_licence"
echo "AppStream metainfo: project_license $spdx"

named="$({ git -C "$repo" grep -h -E -o '^(//|#) SPDX-License-Identifier: .*$' || true; } | sed 's/.*: //' | sort | uniq -c)"
others="$(grep -v " $spdx$" <<<"$named" || true)"
[ -z "$others" ] || fail "SPDX lines naming another licence: $others"
echo "SPDX lines: $(awk '{ n += $1 } END { print n + 0 }' <<<"$named") naming $spdx, none another"

readme="$(sed -n '/^## Licence$/,/^## /p' "$repo/README.md")"
grep -Fq "\`$spdx\`" <<<"$readme" || fail "the README's licence section does not name $spdx"
grep -Fq "](LICENSE)" <<<"$readme" || fail "the README's licence section does not link LICENSE"
echo "README: the licence section names $spdx and links LICENSE"
