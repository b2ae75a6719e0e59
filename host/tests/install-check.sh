#!/usr/bin/env bash
# The stand-alone program's own install: cmake --install of its component
# into a temporary prefix gives the program, the desktop entry, the document
# type and the icons; the entry is valid (when desktop-file-validate is
# there) and names the installed program; the program resolves no library
# in the build tree.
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
grep -q 'pattern="\*.Q0E"' "$prefix/share/mime/packages/tirn6-tirn8-editor.xml" || fail "the type has no .Q0E pattern"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
fi
if ldd "$program" | grep -F "$(cd "$build" && pwd)"; then
  fail "the installed program resolves libraries in the build tree"
fi
if ldd "$program" | grep -q "not found"; then
  fail "the installed program misses libraries"
fi
echo "install-check: clean"
