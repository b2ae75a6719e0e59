# Shared by the scripts in this folder: the packages the build needs, and a
# configure step that every script uses the same way.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# Debian 12 packages the project builds and tests with.
PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-l10n-tools libasound2-dev
  clang-format mold
  sox sndfile-programs midicsv
  fonts-dejavu-core fonts-dejavu-extra
  xvfb xauth x11-utils
)

ensure_packages() {
  ensure_extra_packages "${PACKAGES[@]}"
}

# Parallel build and test jobs: TIRN_JOBS, else one per core.
jobs() {
  echo "${TIRN_JOBS:-$(nproc 2>/dev/null || echo 2)}"
}

# linker: the fastest linker installed (mold, then lld), or nothing for
# the compiler's own.
linker() {
  if command -v mold >/dev/null; then
    echo mold
  elif command -v ld.lld >/dev/null; then
    echo lld
  fi
}

# configure <build dir> [cmake options...]
configure() {
  local dir="$1"; shift
  export CCACHE_BASEDIR="$ROOT"
  export CCACHE_NOHASHDIR=1
  # Every target compiles with a precompiled header; without these ccache
  # refuses to cache any of those compilations.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  local ld shown
  ld="$(linker)"
  shown="${ld:-default (neither mold nor lld is installed)}"
  echo "Configuring ${dir#"$ROOT"/} (linker: $shown)"
  cmake -S "$ROOT" -B "$dir" -G Ninja -DTIRN_LINKER="$ld" "$@" >/dev/null
}

# ensure_extra_packages <package...>: installs those of the packages that are
# missing (also what a script needs beyond the build packages, e.g. clang).
ensure_extra_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# check_format: every C++ source and header of the checkout follows the
# repository's .clang-format; prints the files that do not and fails.
check_format() {
  local files
  if git -C "$ROOT" rev-parse >/dev/null 2>&1; then
    files=$(git -C "$ROOT" ls-files '*.cpp' '*.h' '*.hpp' '*.cc')
  else
    files=$(cd "$ROOT" && find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) -print)
  fi
  (cd "$ROOT" && echo "$files" | xargs clang-format --dry-run --Werror 2>&1 | grep -o '^[^:]*:[0-9]*:[0-9]*: error' | cut -d: -f1 | sort -u) > /tmp/tirn-format.$$ || true
  if [ -s /tmp/tirn-format.$$ ]; then
    echo "These files do not follow .clang-format (run clang-format -i on them):"
    cat /tmp/tirn-format.$$
    rm -f /tmp/tirn-format.$$
    return 1
  fi
  rm -f /tmp/tirn-format.$$
  echo "Format check: clean"
}
