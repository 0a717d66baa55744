#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lists what each plug-in binary exports (its defined dynamic symbols) and fails unless that is
# exactly its format's entry points. Then opens the stereo LV2 with RTLD_GLOBAL, as some hosts do,
# and the mono LV2 after it: the mono one's descriptor must still carry its own URI.
# Usage: check-plugin-exports.sh <VST3 .so> <its entry points, a,b,c> <LV2 .so> <its entry points>
#                                <mono LV2 .so> <its entry points> <mono LV2 URI>
set -euo pipefail

failed=0
check() {
    local binary="$1" expected actual
    expected="$(tr ',' '\n' <<<"$2" | LC_ALL=C sort)"
    actual="$(nm -D --defined-only "$binary" | awk '{ print $3 }' | sed 's/@.*//' | LC_ALL=C sort -u)"
    if [ "$actual" = "$expected" ]; then
        echo "$(basename "$binary") exports: $(tr '\n' ' ' <<<"$actual")"
    else
        echo "FAILED: $(basename "$binary") exports $(wc -l <<<"$actual") symbols, expected only: $(tr '\n' ' ' <<<"$expected")" >&2
        diff <(echo "$expected") <(echo "$actual") | head -20 >&2 || true
        failed=1
    fi
}

check "$1" "$2"
check "$3" "$4"
check "$5" "$6"

python3 - "$3" "$5" "$7" <<'PY' || failed=1
import ctypes, sys
stereo, mono, mono_uri = sys.argv[1:]

class Descriptor(ctypes.Structure):
    _fields_ = [("URI", ctypes.c_char_p)]

ctypes.CDLL(stereo, mode=ctypes.RTLD_GLOBAL)
entry = ctypes.CDLL(mono).lv2_descriptor
entry.restype = ctypes.POINTER(Descriptor)
entry.argtypes = [ctypes.c_uint32]
uri = entry(0).contents.URI.decode()
if uri != mono_uri:
    sys.exit(f"FAILED: with the stereo LV2 opened RTLD_GLOBAL, the mono LV2 says it is {uri}")
print(f"with the stereo LV2 opened RTLD_GLOBAL, the mono LV2 is still {uri}")
PY

exit "$failed"
