#!/usr/bin/env bash
# Cross builds of the Qt-free targets, tested under emulation:
#
#   scripts/cross-test.sh aarch64    # 64-bit ARM Linux, under qemu-aarch64 (build-aarch64/)
#   scripts/cross-test.sh windows    # 64-bit Windows (MinGW-w64), under Wine (build-windows/)
#
# Installs what is missing, configures with the toolchain file in cmake/,
# builds the core library, diztable and the Qt-free test suites (GoogleTest
# compiled from its source for the target) and runs them with ctest through
# the emulator. The window is not built: Debian has no Qt for these targets.
source "$(dirname "$0")/common.sh"

target="${1:-}"
case "$target" in
  aarch64) toolchain=aarch64-linux-gnu packages=("${AARCH64_PACKAGES[@]}") ;;
  windows) toolchain=x86_64-w64-mingw32 packages=("${WINDOWS_PACKAGES[@]}") ;;
  *)
    echo "usage: $0 aarch64|windows" >&2
    exit 2
    ;;
esac
ensure_packages "${BASE_PACKAGES[@]}" "${packages[@]}"
dir="$ROOT/build-$target"

configure_and_build "$dir" --toolchain "$ROOT/cmake/$toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIZ_WITH_WINDOW=OFF "${TEST_BUILD_FLAGS[@]}"
if [ "$target" = windows ]; then
  # One Wine server for the whole run rather than one per test program, in the
  # build's own Wine prefix (made by the build's first Wine program, or here).
  export WINEPREFIX="$dir/wine" WINEDEBUG=-all
  "$ROOT/cmake/wine-run.sh" "$WINEPREFIX"
  wineserver -w  # the build's server, which ends a few seconds after its last program
  wineserver -p
  trap 'wineserver -k 2>/dev/null || true; wineserver -w' EXIT
  # The server's first program starts Wine's own services (services.exe and
  # the rest), which live as long as the server and keep whatever output that
  # program had: started here, they keep no test's output open for ctest to
  # wait on.
  "$ROOT/cmake/wine-run.sh" "$WINEPREFIX" cmd /c exit </dev/null >/dev/null 2>&1
fi
(cd "$dir" && ctest --output-on-failure --timeout 60 -j "$JOBS")
