#!/usr/bin/env bash
# The layering check of scripts/test: clean on this tree, and on a tree with
# a planted include it fails naming that include.
set -uo pipefail
repo="$1"
source "$repo/scripts/lib/layering.sh"

check_layering "$repo" >/dev/null || { echo "the checkout itself fails the check"; check_layering "$repo"; exit 1; }

tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/platform/memapi/tests" "$tree/modelservice" "$tree/tests/support"
printf '#include "platform/com/IUnknown.h"\n#include <QString>\n' > "$tree/platform/memapi/Clean.cpp"
printf '#include "tests/support/Bytes.h"\n' > "$tree/platform/memapi/tests/FixtureTest.cpp"
check_layering "$tree" >/dev/null || { echo "a clean tree fails"; exit 1; }

cases=(
  'platform/memapi/Planted.cpp:#include "modelservice/ModelServiceIMemAPI.h"'
  'platform/memapi/Planted.h:#include <modelservice/ModelServiceFactory.h>'
  'platform/memapi/Climb.cpp:#  include "../../modelservice/ModelServiceQObject.h"'
  'platform/memapi/Fixture.cpp:#include "tests/support/Bytes.h"'
)
for entry in "${cases[@]}"; do
  file="${entry%%:*}"
  line="${entry#*:}"
  printf '%s\n' "$line" > "$tree/$file"
  out="$(check_layering "$tree")" && { echo "planted include not found: $line"; exit 1; }
  grep -qF "$file:1:$line" <<<"$out" || { echo "the failure does not name $file: $out"; exit 1; }
  rm "$tree/$file"
done
echo "layering check: ok"
