#!/usr/bin/env bash
# The stand-alone program's own install: cmake --install of its component
# into a temporary prefix gives the program, the desktop entry, the document
# type and the icons; the entry is valid (when desktop-file-validate is
# there) and names the installed program; the program resolves no library
# in the build tree. Then scripts/install and its --remove in a home of
# their own, after an install that failed half-way too.
#   install-check.sh <build dir>
set -euo pipefail
build="$1"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/tirn-install.XXXXXX")/prefix with space"
trap 'rm -rf "$(dirname "$prefix")"' EXIT

cmake --install "$build" --component standalone --prefix "$prefix" >/dev/null

fail() { echo "install-check: $*" >&2; exit 1; }
program="$prefix/bin/TIRN6_TIRN8 Editor"
entry="$prefix/share/applications/tirn6-tirn8-editor.desktop"
[ -x "$program" ] || fail "no program at $program"
[ -f "$entry" ] || fail "no desktop entry"
[ -f "$prefix/share/mime/packages/tirn6-tirn8-editor.xml" ] || fail "no document type"
for size in 16 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/tirn6-tirn8-editor.png"
  [ -s "$icon" ] || fail "no icon $icon"
done
grep -qx "Exec=\"$program\" %f" "$entry" || fail "the entry does not start the installed program: $(grep ^Exec= "$entry")"
grep -qx "MimeType=application/x-tirn6-tirn8-editor-document;" "$entry" || fail "the entry names no document type"
# The program opens only upper-case .Q0E paths: the type claims no other.
patterns="$(grep -o 'pattern="[^"]*"' "$prefix/share/mime/packages/tirn6-tirn8-editor.xml")"
[ "$patterns" = 'pattern="*.Q0E"' ] || fail "the type's patterns are not *.Q0E alone: $patterns"
grep -q 'case-sensitive="true"' "$prefix/share/mime/packages/tirn6-tirn8-editor.xml" || fail "the type's pattern ignores case"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
fi
if ldd "$program" | grep -F "$(cd "$build" && pwd)"; then
  fail "the installed program resolves libraries in the build tree"
fi
if ldd "$program" | grep -q "not found"; then
  fail "the installed program misses libraries"
fi

# scripts/install from this build tree, then --remove, in a home of its own:
# everything lands where it belongs, and the removal leaves the home as it
# was, a file of the user's own in ~/.vst3 kept.
source_root="$(cd "$(dirname "$0")/../.." && pwd)"
home="$(dirname "$prefix")/home with space"
mkdir -p "$home/.vst3" "$home/.local/share"
echo mine >"$home/.vst3/my own notes.txt"
listing() { (cd "$home" && find . | LC_ALL=C sort); }

# An install that fails half-way (a file of the user's stands where the
# program's folder goes, after the bundles landed) still leaves its list:
# --remove takes the bundles away again and leaves the user's file.
echo mine >"$home/.local/bin"
before="$(listing)"
if HOME="$home" bash "$source_root/scripts/install" --from "$build" >/dev/null 2>&1; then
  fail "scripts/install succeeded without room for the program"
fi
[ -d "$home/.vst3/TIRN6_TIRN8.vst3" ] || fail "the failed install wrote no bundle: it failed before the point it is meant to"
HOME="$home" bash "$source_root/scripts/install" --remove >/dev/null || fail "scripts/install --remove after a failed install failed"
after="$(listing)"
[ "$before" = "$after" ] ||
  fail "the home differs after a failed install and --remove: $(diff <(echo "$before") <(echo "$after") || true)"
rm "$home/.local/bin"

before="$(listing)"
HOME="$home" bash "$source_root/scripts/install" --from "$build" >/dev/null || fail "scripts/install --from failed"
for path in "bin/TIRN6_TIRN8 Editor" share/applications/tirn6-tirn8-editor.desktop \
  share/mime/packages/tirn6-tirn8-editor.xml share/icons/hicolor/256x256/apps/tirn6-tirn8-editor.png; do
  [ -e "$home/.local/$path" ] || fail "scripts/install wrote no ~/.local/$path"
done
[ -f "$home/.vst3/TIRN6_TIRN8.vst3/Contents/x86_64-linux/TIRN6_TIRN8.so" ] || fail "scripts/install wrote no plug-in bundle"
[ -d "$home/.vst3/corvel_vst_tirn6_tirn8_u.vst3" ] || fail "scripts/install wrote no service bundle"
HOME="$home" bash "$source_root/scripts/install" --remove >/dev/null || fail "scripts/install --remove failed"
after="$(listing)"
[ "$before" = "$after" ] || fail "the home differs after --remove: $(diff <(echo "$before") <(echo "$after") || true)"
[ "$(cat "$home/.vst3/my own notes.txt")" = mine ] || fail "--remove changed the user's own file"

echo "install-check: clean"
