# Shared by scripts/play and scripts/test: makes sure the build dependencies are present.
# Sourced, not run.

missing_packages() {
  local missing=()
  command -v cmake >/dev/null 2>&1 || missing+=(cmake)
  command -v g++ >/dev/null 2>&1 || missing+=(g++)
  command -v make >/dev/null 2>&1 || missing+=(make)
  [ -e /usr/include/ncursesw/curses.h ] || [ -e /usr/include/ncurses.h ] || missing+=(libncurses-dev)
  [ -e /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev googletest)
  command -v tmux >/dev/null 2>&1 || missing+=(tmux)
  echo "${missing[@]}"
}

ensure_dependencies() {
  local missing
  missing=$(missing_packages)
  [ -z "$missing" ] && return 0
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "Missing build dependencies: $missing" >&2
    echo "Install them with your system's package manager, then run this again." >&2
    exit 1
  fi
  local install="apt-get install -y --no-install-recommends $missing"
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing build dependencies: $missing"
    DEBIAN_FRONTEND=noninteractive apt-get update -qq && DEBIAN_FRONTEND=noninteractive $install >/dev/null || {
      echo "Installing failed; run: $install" >&2
      exit 1
    }
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    echo "Installing build dependencies: $missing"
    sudo DEBIAN_FRONTEND=noninteractive apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive $install >/dev/null || {
      echo "Installing failed; run: sudo $install" >&2
      exit 1
    }
  else
    echo "Missing build dependencies: $missing" >&2
    echo "Install them with: sudo apt-get update && sudo $install" >&2
    exit 1
  fi
}

# The fuzz targets' toolchain, which the suite can do without: clang++ and its libFuzzer
# runtime. Prints the packages that are missing.
missing_fuzz_packages() {
  local missing=()
  if ! command -v clang++ >/dev/null 2>&1; then
    missing+=(clang libclang-rt-dev)
  elif ! ls "$(clang++ -print-runtime-dir 2>/dev/null)"/libclang_rt.fuzzer*.a >/dev/null 2>&1; then
    missing+=(libclang-rt-dev)
  fi
  echo "${missing[@]}"
}

# Installs the fuzz toolchain when it is missing and the package manager may be used without
# a password, as ensure_dependencies does; returns non-zero when it stays missing.
ensure_fuzz_toolchain() {
  local missing
  missing=$(missing_fuzz_packages)
  [ -z "$missing" ] && return 0
  command -v apt-get >/dev/null 2>&1 || return 1
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null || return 1
    sudo=sudo
  fi
  echo "Installing the fuzzing toolchain: $missing"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing \
      >/dev/null || return 1
  [ -z "$(missing_fuzz_packages)" ]
}

# configure_and_build DIR [cmake options...]: configures every time (quick when nothing
# changed, and it mends a directory whose earlier configure failed), then builds what changed.
configure_and_build() {
  local dir=$1
  shift
  cmake -S "$ROOT" -B "$dir" "$@" >/dev/null || exit 1
  cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" || exit 1
}
