# Shared by run.sh and test.sh: install what is missing, configure and build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="$(nproc 2>/dev/null || echo 2)"
# Optimised but without full debugging information, which took much of the
# compiling and linking: build/ (given by run.sh and test.sh alike, so that
# neither recompiles what the other built) and the builds made only to be
# tested. (The sanitized build keeps line tables for its reports' stacks; a
# debugger's build is one's own: cmake -B build-debug -DCMAKE_BUILD_TYPE=Debug.)
OPTIMISED_FLAGS=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG")
# The builds made only to be tested (the software arithmetic, the cross builds;
# the sanitized and the browser's take the second flag themselves) also compile
# the many-file suites as unity builds (tests/suites.cmake).
TEST_BUILD_FLAGS=("${OPTIMISED_FLAGS[@]}" -DDIZ_UNITY_TESTS=ON)

# Installs the Debian packages given that are not installed yet.
ensure_packages() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" </dev/null
}

BASE_PACKAGES=(build-essential cmake ninja-build qt6-base-dev qt6-svg-dev libgl-dev libgtest-dev
  libboost1.81-dev libcli11-dev libutfcpp-dev libfast-float-dev fonts-dejavu-core)
# Only the tests need these: Free Pascal's compiler and run-time library (the
# fpc command) compiles an exported diz0.PAS. Not the fpc package, which adds
# the IDE, every unit set and GTK's development files. Google Benchmark for
# the benchmarks, which the tests' build compiles so that they cannot rot.
TEST_PACKAGES=(fp-compiler libbenchmark-dev at-spi2-core python3-pyatspi dbus-x11 xvfb poppler-utils cups cups-client printer-driver-cups-pdf ghostscript)
# What scripts/cross-test.sh needs besides, for each target.
AARCH64_PACKAGES=(g++-aarch64-linux-gnu qemu-user)
# The Windows window program and its distribution: the icon drawn from SVG and
# packed into a .ico, the NSIS installer, the virtual X display of its tests,
# the print queue and PDF tools that its printing is checked with, and the
# font its Wine prefix prints in, found with fc-list (scripts/wine-desktop.sh).
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine wine64 librsvg2-bin icoutils nsis xvfb cups cups-client printer-driver-cups-pdf ghostscript poppler-utils fonts-dejavu-core fontconfig)
# What scripts/package.sh and scripts/package-test.sh need besides.
PACKAGE_PACKAGES=(dpkg-dev file help2man lintian desktop-file-utils appstream)

# configure_and_build BUILD_DIR [cmake options...]: every target
configure_and_build() {
  local dir="$1"
  shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

# configure_and_build_target BUILD_DIR TARGET [cmake options...]: that target
# and what it links, nothing else (the window's first start waits for no test)
configure_and_build_target() {
  local dir="$1" target="$2"
  shift 2
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS" --target "$target"
}
