# Shared by scripts/play, scripts/test, scripts/bench and scripts/fuzz: makes sure the packages
# each needs are present (ensure_packages), and configures and builds (configure_and_build).
# Sourced, not run.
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
# for a decimal-comma locale, pyte for terminal screens in Python, asciinema to read the
# asciicasts, gpxpy to read the GPX exports as a map program would. A test whose tool is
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
  command -v asciinema >/dev/null 2>&1 || missing+=(asciinema)
  "$(system_python)" -c 'import gpxpy' >/dev/null 2>&1 || missing+=(python3-gpxpy)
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

# install_packages [--if-possible] PACKAGE...: installs them with apt-get (as root, or through
# sudo when it needs no password). When that cannot be done, or fails, it says what to install
# and exits; with --if-possible it returns non-zero instead.
install_packages() {
  local optional=0
  if [ "${1:-}" = --if-possible ]; then
    optional=1
    shift
  fi
  [ $# -eq 0 ] && return 0
  local install="apt-get install -y --no-install-recommends $*"
  local sudo="" how=""
  if ! command -v apt-get >/dev/null 2>&1; then
    how="Install them with your system's package manager, then run this again."
  elif [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo=sudo
    else
      how="Install them with: sudo apt-get update && sudo $install"
    fi
  fi
  if [ -n "$how" ]; then
    [ $optional -eq 1 ] && return 1
    echo "Missing packages: $*" >&2
    echo "$how" >&2
    exit 1
  fi
  echo "Installing $*"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    $sudo env DEBIAN_FRONTEND=noninteractive $install >/dev/null || {
    echo "Installing failed; run: ${sudo:+sudo }$install" >&2
    [ $optional -eq 1 ] && return 1
    exit 1
  }
}

# ensure_packages [--if-possible] SET: installs what missing_SET_packages finds missing (SET
# is play, test, bench or fuzz), through install_packages. With --if-possible it returns
# non-zero, instead of exiting, when they cannot be installed or are still missing after.
ensure_packages() {
  local flag=""
  if [ "$1" = --if-possible ]; then
    flag=$1
    shift
  fi
  local missing
  missing=$("missing_$1_packages")
  [ -z "$missing" ] && return 0
  # shellcheck disable=SC2086 # one word per package; no flag is no word
  install_packages $flag $missing || return 1
  [ -z "$flag" ] || [ -z "$("missing_$1_packages")" ]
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

# configure_and_build DIR TARGET... -- [cmake options...]: configures DIR when it has not been
# configured yet, or not with these options, or when its last configure failed (`cmake
# --build` configures again by itself when a CMakeLists.txt changed); then builds the
# TARGETs (`all` for everything). Nothing is printed when all goes well but one "building..."
# line when the build takes a noticeable time; on failure the whole output of CMake and the
# compiler, which is kept in DIR/build.log. Returns non-zero on failure. For another compiler
# set CXX for the call: CMake reads it when it configures DIR the first time.
configure_and_build() {
  local dir=$1
  shift
  local targets=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    targets+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  mkdir -p "$dir"
  local log="$dir/build.log" stamp="$dir/configured-with"
  local configured=0
  if [ -f "$dir/CMakeCache.txt" ] && { [ -f "$dir/build.ninja" ] || [ -f "$dir/Makefile" ]; } &&
    [ "$(cat "$stamp" 2>/dev/null)" = "$*" ]; then
    configured=1
  fi
  (
    if [ $configured -eq 0 ]; then
      # The generator is chosen once, with the folder: CMake keeps it.
      local generator=()
      [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
      rm -f "$stamp"
      cmake -S "$ROOT" -B "$dir" "${generator[@]}" "$@" || exit 1
      echo "$*" >"$stamp"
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
