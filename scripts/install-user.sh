#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what scripts/build-plugin.sh built, for the current user and without root: the plug-ins
# of both editions (the plain one and the sidechain edition, SC) into ~/.vst3 and ~/.lv2, their VST3
# presets into ~/.vst3/presets, the Standalone application and obelon-render into ~/.local/bin, the
# menu entry, icons, AppStream metainfo and manual pages under ~/.local/share. It writes down
# every file and folder it adds, so that scripts/uninstall-user.sh removes exactly those. Running
# it again updates the installed copy. BUILD_DIR chooses the build folder (default build-release).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-release}"
prefix="$HOME/.local"
record="$prefix/share/vek-obelon-tube-compressor/installed-files"

if [ ! -f "$build/cmake_install.cmake" ]; then
    echo "No build in $build: run scripts/build-plugin.sh first." >&2
    exit 1
fi

# A trial install into an empty folder shows every file and folder the real one will write;
# the folders that do not exist yet are the ones this install adds.
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" --strip >/dev/null

# An earlier install's folders stay ours, to go once empty; its files are ours to replace.
previous=()
[ -f "$record" ] && mapfile -t previous <"$record"
entries=()
declare -A recorded
for entry in "${previous[@]}"; do
    case "$entry" in
        folder\ *) entries+=("$entry") ;;
        file\ *) recorded["${entry#file }"]=1 ;;
    esac
done
while IFS= read -r folder; do
    [ -d "$folder" ] || entries+=("folder $folder")
done < <(cd "$stage" && find . -mindepth 1 -type d | sed 's/^\.//'; dirname "$record")

# A file already there that no earlier install wrote down is the user's (a preset saved from a host
# under a factory preset's name, say): it stays as it is, ours is not installed in its place, and it
# is never written down, so the uninstall leaves it too. One that holds exactly what we would write
# is taken as ours.
declare -A writes
kept=()
while IFS= read -r file; do
    if { [ -e "$file" ] || [ -L "$file" ]; } && [ -z "${recorded["$file"]:-}" ] && ! cmp -s "$stage$file" "$file"; then
        kept+=("$file")
        continue
    fi
    entries+=("file $file")
    writes["$file"]=1
done < <(cd "$stage" && find . -type f -o -type l | sed 's/^\.//')
entries+=("file $record")

# The trial tree is the install, stripped as the Debian package is (the symbols only help a
# debugger). Each file is copied beside its place and renamed over it, so that a program that is
# running keeps its old file.
while IFS= read -r folder; do
    mkdir -p "$folder"
done < <(cd "$stage" && find . -mindepth 1 -type d | sed 's/^\.//')
for file in "${!writes[@]}"; do
    cp -a "$stage$file" "$file.obelon-install" && mv -fT "$file.obelon-install" "$file"
done
mkdir -p "$(dirname "$record")"

# A file an earlier install wrote that this one does not (renamed since, say) is ours and goes:
# left, it would show the earlier version's menu entry beside this one's.
for file in "${!recorded[@]}"; do
    [ -n "${writes["$file"]:-}" ] || [ "$file" = "$record" ] || rm -f -- "$file"
done

# Files first, then folders deepest first: the order in which they can be removed.
printf '%s\n' "${entries[@]}" | sort -u | { grep '^file ' || true; } >"$record.new"
printf '%s\n' "${entries[@]}" | sort -u -r | { grep '^folder ' || true; } >>"$record.new"
mv "$record.new" "$record"

cat <<DONE

Installed for $(id -un):
  VST3:        $HOME/.vst3/VEK Obelon Tube Compressor.vst3
  LV2:         $HOME/.lv2/VEK Obelon Tube Compressor.lv2 (stereo)
               $HOME/.lv2/VEK Obelon Tube Compressor Mono.lv2 (mono)
  Sidechain:   $HOME/.vst3/VEK Obelon Tube Compressor SC.vst3
               $HOME/.lv2/VEK Obelon Tube Compressor SC.lv2 (stereo)
               $HOME/.lv2/VEK Obelon Tube Compressor SC Mono.lv2 (mono)
  Presets:     inside every LV2 bundle, and for VST3 hosts in
               $HOME/.vst3/presets/Quenmar Audio International/VEK Obelon Tube Compressor
               $HOME/.vst3/presets/Quenmar Audio International/VEK Obelon Tube Compressor SC
  Standalone:  $prefix/bin/vek-obelon-tube-compressor (and in the applications menu)
  Renderer:    $prefix/bin/obelon-render (man obelon-render)
Hosts find the plug-ins at their next scan. Remove everything with scripts/uninstall-user.sh.
DONE

if [ ${#kept[@]} -gt 0 ]; then
    echo
    echo "Kept your own files, which this install did not write and leaves as they are (and so"
    echo "does scripts/uninstall-user.sh); ours of the same name are not installed:"
    printf '  %s\n' "${kept[@]}"
    echo "To install ours instead, move yours elsewhere and run this again."
fi

# The programs and their manual pages are found by name only through PATH (man finds ~/.local/share/man
# from ~/.local/bin there).
case ":$PATH:" in
    *":$prefix/bin:"*) ;;
    *)
        cat <<NOT_ON_PATH

Note: $prefix/bin is not on your PATH, so the commands obelon-render, vek-obelon-tube-compressor
and man obelon-render are not found by name. Add it, for example with this line in ~/.profile:
    export PATH="\$HOME/.local/bin:\$PATH"
(Debian's ~/.profile adds it by itself at your next login, now that the folder exists.)
NOT_ON_PATH
        ;;
esac
