# check_layering [root]: the layers under platform/ sit below every other
# folder of the project, so no file under platform/ may include one of the
# project's other top-level folders (only their own tests, benchmarks and
# fuzz targets may include the shared fixtures of tests/support/), and no
# include may climb out of its folder with "..". Prints each offending
# include as file:line: include and fails.
check_layering() {
  local root="${1:-$ROOT}"
  local tops=() dir
  for dir in "$root"/*/; do
    dir="$(basename "$dir")"
    [[ "$dir" == platform || "$dir" == build* ]] && continue
    tops+=("$dir")
  done
  local pattern
  pattern="$(IFS='|'; echo "${tops[*]}")"
  local found
  found=$(cd "$root" && grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
      '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' platform \
    | grep -E "#[[:space:]]*include[[:space:]]*[<\"](($pattern)/|(\.\./))" \
    | grep -vE '^platform/([^:]*/)?(tests|bench|fuzz)/[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"tests/support/' \
    || true)
  if [ -n "$found" ]; then
    echo "Files under platform/ include folders above it:"
    echo "$found"
    return 1
  fi
  echo "Layering check: clean"
}
