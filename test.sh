#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, in this order:
# - the suite as built for use, the benchmarks built alongside (build);
# - the Qt-free suite with the model's software arithmetic forced (build-soft);
# - the browser edition (build-web): its Qt-free suites and the golden table
#   under node, the page in headless Chromium;
# - the Debian package (build-package, scripts/package-test.sh);
# - the same suite and the fuzz targets under AddressSanitizer and
#   UndefinedBehaviorSanitizer (build-san; each fuzzer runs DIZ_FUZZ_SECONDS,
#   10 by default here: ./fuzz.sh fuzzes for long);
# - the Qt-free suite cross-built for 64-bit ARM under qemu-aarch64 and for
#   Windows under Wine (build-aarch64, build-windows; scripts/cross-test.sh).
# Each stage's time is printed in a table at the end, also after a failure.
source "$(dirname "$0")/scripts/common.sh"
source "$ROOT/scripts/sanitized.sh"
source "$ROOT/scripts/web.sh"
ensure_packages "${BASE_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" \
  "${SAN_PACKAGES[@]}" "${WEB_PACKAGES[@]}" "${BROWSER_PACKAGES[@]}" "${AARCH64_PACKAGES[@]}" \
  "${WINDOWS_PACKAGES[@]}"
export QT_QPA_PLATFORM=offscreen
XDG_RUNTIME_DIR="$(mktemp -d)"
export XDG_RUNTIME_DIR

# Each stage's time, printed as a table when the run ends, passed or failed.
STAGE_TIMES=()
STAGE_NAME="" STAGE_START=""
stage_table() {
  local status=$?
  rm -rf "$XDG_RUNTIME_DIR"
  [ ${#STAGE_TIMES[@]} -eq 0 ] && return
  # A stage that failed has its time up to the failure.
  [ -z "$STAGE_START" ] || STAGE_TIMES[-1]="$(printf '%6d  %s' $((SECONDS - STAGE_START)) "$STAGE_NAME")"
  echo "== stage times (s)"
  printf '%s\n' "${STAGE_TIMES[@]}"
  printf '%6d  %s\n' "$SECONDS" "in all"
  [ "$status" -eq 0 ] || echo "(the run failed in the last stage above)"
}
trap stage_table EXIT
# stage NAME COMMAND...: runs the command, its time noted under NAME.
stage() {
  STAGE_NAME="$1" STAGE_START=$SECONDS
  shift
  echo "== $STAGE_NAME"
  STAGE_TIMES+=("")
  "$@"
  STAGE_TIMES[-1]="$(printf '%6d  %s' $((SECONDS - STAGE_START)) "$STAGE_NAME")"
  STAGE_START=""
}

native() {
  # The benchmarks are built with the rest, so they cannot rot, not run here.
  configure_and_build "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${OPTIMISED_FLAGS[@]}" \
    -DDIZ_WITH_BENCH=ON
  (cd "$ROOT/build" && ctest --output-on-failure --timeout 60 -j "$JOBS")
}
soft() {
  configure_and_build "$ROOT/build-soft" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${TEST_BUILD_FLAGS[@]}" \
    -DDIZ_WITH_WINDOW=OFF \
    -DDIZ_SOFT_EXTENDED=ON
  (cd "$ROOT/build-soft" && ctest --output-on-failure --timeout 60 -j "$JOBS")
}
browser() {
  build_web -DDIZ_WITH_TESTS=ON -DDIZ_UNITY_TESTS=ON -DDIZ_DESKTOP_BUILD="$ROOT/build"
  # The browser's tests assert no timings, so they run side by side too.
  (cd "$ROOT/build-web" && ctest --output-on-failure --timeout 60 -j "$JOBS")
}
sanitized() {
  build_sanitized -DDIZ_UNITY_TESTS=ON -DDIZ_FUZZ_SECONDS="${DIZ_FUZZ_SECONDS:-10}"
  (cd "$ROOT/build-san" && ctest --output-on-failure --timeout 60 -j "$JOBS")
}

stage "build, tests and benchmarks' build" native
stage "the Qt-free suite, the model on the software extended arithmetic" soft
stage "the browser edition: WebAssembly, node, headless Chromium" browser
stage "Debian package: build, validators, installed programs" "$ROOT/scripts/package-test.sh"
stage "sanitized build, tests and fuzzers" sanitized
stage "cross build for aarch64, its tests under qemu" "$ROOT/scripts/cross-test.sh" aarch64
stage "cross build for Windows, its tests and the window's under Wine" \
  "$ROOT/scripts/cross-test.sh" windows
