#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, in this order:
# - the suite as built for use (build);
# - the Qt-free suite with the model's software arithmetic forced (build-soft);
# - the browser edition (build-web): its Qt-free suites and the golden table
#   under node, the page in headless Chromium;
# - the Debian package (build-package, scripts/package-test.sh);
# - the same suite and the fuzz targets under AddressSanitizer and
#   UndefinedBehaviorSanitizer (build-san; each fuzzer runs DIZ_FUZZ_SECONDS,
#   30 by default);
# - the Qt-free suite cross-built for 64-bit ARM under qemu-aarch64 and for
#   Windows under Wine (build-aarch64, build-windows; scripts/cross-test.sh).
source "$(dirname "$0")/scripts/common.sh"
source "$ROOT/scripts/sanitized.sh"
source "$ROOT/scripts/web.sh"
ensure_packages "${BASE_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" \
  "${SAN_PACKAGES[@]}" "${WEB_PACKAGES[@]}" "${BROWSER_PACKAGES[@]}" "${AARCH64_PACKAGES[@]}" \
  "${WINDOWS_PACKAGES[@]}"
export QT_QPA_PLATFORM=offscreen
XDG_RUNTIME_DIR="$(mktemp -d)"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

echo "== build and tests"
configure_and_build "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd "$ROOT/build" && ctest --output-on-failure --timeout 60 -j "$JOBS")

echo "== the Qt-free suite again, the model on the software extended arithmetic"
configure_and_build "$ROOT/build-soft" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIZ_WITH_WINDOW=OFF \
  -DDIZ_SOFT_EXTENDED=ON
(cd "$ROOT/build-soft" && ctest --output-on-failure --timeout 60 -j "$JOBS")

echo "== the browser edition: WebAssembly, node, headless Chromium"
build_web -DDIZ_WITH_TESTS=ON -DDIZ_DESKTOP_BUILD="$ROOT/build"
(cd "$ROOT/build-web" && ctest --output-on-failure --timeout 60 -j "$JOBS" -LE browser &&
  ctest --output-on-failure -V -L browser)

echo "== Debian package: build, validators, installed programs"
"$ROOT/scripts/package-test.sh"

echo "== sanitized build, tests and fuzzers"
build_sanitized -DDIZ_FUZZ_SECONDS="${DIZ_FUZZ_SECONDS:-30}"
(cd "$ROOT/build-san" && ctest --output-on-failure --timeout 60 -j "$JOBS")

for target in aarch64 windows; do
  echo "== cross build for $target, its tests under emulation"
  start=$SECONDS
  "$ROOT/scripts/cross-test.sh" "$target"
  echo "== $target: $((SECONDS - start)) s"
done
