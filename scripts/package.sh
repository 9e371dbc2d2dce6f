#!/usr/bin/env bash
# Builds the Debian package: a Release tree in build-package/ compiled with
# Debian's hardening flags, then cpack. The last line printed is the package's path.
#
#   scripts/package.sh && sudo apt-get install ./build-package/dizel_*.deb
source "$(dirname "$0")/common.sh"
ensure_packages "${BASE_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
configure_and_build "$ROOT/build-package" -DCMAKE_BUILD_TYPE=Release -DDIZ_WITH_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" "$@"
cd "$ROOT/build-package"
rm -f ./*.deb
cpack -G DEB >/dev/null
ls "$PWD"/*.deb
