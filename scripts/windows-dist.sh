#!/usr/bin/env bash
# The Windows distribution, cross-built with MinGW-w64 (build-windows/dist/):
#
#   diz-<version>-win64.zip        diz.exe, diztable.exe and a short read-me
#                                  (Russian and English), to unpack anywhere
#   diz-<version>-win64-setup.exe  the per-user installer: %LOCALAPPDATA%\Programs\dizel,
#                                  a Start-menu shortcut, an uninstaller
#
#   scripts/windows-dist.sh
#
# Installs what is missing, configures build-windows as scripts/cross-test.sh
# does (its tests are not run here) and builds both.
source "$(dirname "$0")/common.sh"
ensure_packages "${BASE_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
dir="$ROOT/build-windows"
cmake -S "$ROOT" -B "$dir" -G Ninja --toolchain "$ROOT/cmake/x86_64-w64-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIZ_WITH_WINDOW=OFF >/dev/null
cmake --build "$dir" -j "$JOBS" --target windows_dist
echo "The Windows distribution:"
for file in "$dir"/dist/*; do
  echo "  $file ($(stat -c %s "$file") bytes)"
done
