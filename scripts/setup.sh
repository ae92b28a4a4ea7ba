# Shared by scripts/play, scripts/test and scripts/bench: makes sure the packages each needs
# are present, and builds. Sourced, not run.
#
# Each set is checked by looking for a file or a command, which takes a few milliseconds, so
# a start with everything present costs nothing; only what is missing is installed.

# What playing needs: the compiler, CMake and a build tool, the wide-character curses headers
# and SQLite (both programs link it).
missing_play_packages() {
  local missing=()
  command -v cmake >/dev/null 2>&1 || missing+=(cmake)
  command -v g++ >/dev/null 2>&1 || missing+=(g++)
  command -v ninja >/dev/null 2>&1 || command -v make >/dev/null 2>&1 || missing+=(make)
  [ -e /usr/include/ncursesw/curses.h ] || [ -e /usr/include/ncurses.h ] || missing+=(libncurses-dev)
  [ -e /usr/include/sqlite3.h ] || missing+=(libsqlite3-dev)
  echo "${missing[@]}"
}

# The Python that has Debian's packages (python3-pyte): /usr/bin/python3, not one that a
# version manager put earlier on PATH.
system_python() {
  if [ -x /usr/bin/python3 ]; then echo /usr/bin/python3; else command -v python3; fi
}

# What the test suite needs besides: GoogleTest, Google Benchmark for the short run of the
# measurements, tmux for the real-terminal tests, groff and mandoc for the manual pages,
# dpkg-dev and lintian for the Debian package, xmllint for the GPX schema, the locale sources
# for a decimal-comma locale, pyte for terminal screens in Python. A test whose tool is
# missing fails: none is skipped for want of one.
missing_test_packages() {
  local missing=()
  read -r -a missing <<<"$(missing_play_packages)"
  command -v make >/dev/null 2>&1 || [[ " ${missing[*]} " == *" make "* ]] || missing+=(make)
  [ -e /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev googletest)
  [ -e /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
  command -v tmux >/dev/null 2>&1 || missing+=(tmux)
  command -v groff >/dev/null 2>&1 || missing+=(groff)
  command -v mandoc >/dev/null 2>&1 || missing+=(mandoc)
  command -v dpkg-shlibdeps >/dev/null 2>&1 || missing+=(dpkg-dev)
  command -v file >/dev/null 2>&1 || missing+=(file)
  command -v lintian >/dev/null 2>&1 || missing+=(lintian)
  command -v xmllint >/dev/null 2>&1 || missing+=(libxml2-utils)
  [ -e /usr/share/i18n/locales/de_DE ] || missing+=(locales)
  "$(system_python)" -c 'import pyte' >/dev/null 2>&1 || missing+=(python3-pyte)
  echo "${missing[@]}"
}

# What the performance measurements need besides playing: Google Benchmark and pyte.
missing_bench_packages() {
  local missing=()
  read -r -a missing <<<"$(missing_play_packages)"
  [ -e /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
  "$(system_python)" -c 'import pyte' >/dev/null 2>&1 || missing+=(python3-pyte)
  echo "${missing[@]}"
}

# install_packages PACKAGE...: installs them with apt-get (as root, or through sudo when it
# needs no password); otherwise says what to install and exits.
install_packages() {
  [ $# -eq 0 ] && return 0
  local install="apt-get install -y --no-install-recommends $*"
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "Missing packages: $*" >&2
    echo "Install them with your system's package manager, then run this again." >&2
    exit 1
  fi
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1 || ! sudo -n true 2>/dev/null; then
      echo "Missing packages: $*" >&2
      echo "Install them with: sudo apt-get update && sudo $install" >&2
      exit 1
    fi
    sudo=sudo
  fi
  echo "Installing $*"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    $sudo env DEBIAN_FRONTEND=noninteractive $install >/dev/null || {
    echo "Installing failed; run: ${sudo:+sudo }$install" >&2
    exit 1
  }
}

ensure_play_dependencies() {
  local missing
  missing=$(missing_play_packages)
  # shellcheck disable=SC2086 # one word per package
  install_packages $missing
}

ensure_test_dependencies() {
  local missing
  missing=$(missing_test_packages)
  # shellcheck disable=SC2086
  install_packages $missing
}

ensure_bench_dependencies() {
  local missing
  missing=$(missing_bench_packages)
  # shellcheck disable=SC2086
  install_packages $missing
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
# a password, as install_packages does; returns non-zero when it stays missing.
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
# changed, and it mends a directory whose earlier configure failed), then builds everything.
configure_and_build() {
  local dir=$1
  shift
  cmake -S "$ROOT" -B "$dir" "$@" >/dev/null || exit 1
  cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" || exit 1
}

# build_quietly DIR TARGETS -- [cmake options...]: configures DIR only when it has never been
# configured successfully (`cmake --build` configures again by itself when a CMakeLists.txt
# changed), then builds TARGETS. Nothing is printed when all goes well but one "building..."
# line when the build takes a noticeable time; on failure the whole output of CMake and the
# compiler, which is kept in DIR/build.log. Returns non-zero on failure.
build_quietly() {
  local dir=$1
  shift
  local targets=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    targets+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  mkdir -p "$dir"
  local log="$dir/build.log"
  local configured=0
  if [ -f "$dir/CMakeCache.txt" ] && { [ -f "$dir/build.ninja" ] || [ -f "$dir/Makefile" ]; }; then
    configured=1
  fi
  (
    if [ $configured -eq 0 ]; then
      local generator=()
      command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
      cmake -S "$ROOT" -B "$dir" "${generator[@]}" "$@" || exit 1
    fi
    cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}"
  ) >"$log" 2>&1 &
  local pid=$! waited=0
  while kill -0 "$pid" 2>/dev/null; do
    if [ $waited -eq 6 ]; then
      echo "building ${targets[*]}..." >&2
    fi
    sleep 0.05
    waited=$((waited + 1))
  done
  if ! wait "$pid"; then
    cat "$log" >&2
    echo "The build failed (the output above is kept in ${log#"$ROOT"/})." >&2
    return 1
  fi
}
