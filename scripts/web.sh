# Shared by run.sh --web, test.sh and scripts/web-screenshot.sh: the browser
# edition, built with Emscripten into build-web (the page in build-web/web).
# Source scripts/common.sh first.

# The build and its node tests: Emscripten (which brings node), Python's
# http.server. The page's test: headless Chromium driven by Selenium.
WEB_PACKAGES=(emscripten nodejs python3 librsvg2-bin zopfli node-terser)
BROWSER_PACKAGES=(chromium chromium-driver python3-selenium poppler-utils)
# npm for the accessibility checker (axe-core): Debian's, unless the machine's
# Node.js brought its own (a Node.js from outside Debian conflicts with it).
command -v npm >/dev/null 2>&1 || BROWSER_PACKAGES+=(npm)

# Debian's emscripten runs its JavaScript tools with node, which must find
# Debian's acorn also when node itself did not come from Debian.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# build_web [cmake options...]
build_web() {
  emcmake cmake -S "$ROOT" -B "$ROOT/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" -DDIZ_WITH_WINDOW=OFF -DDIZ_SOFT_EXTENDED=ON \
    "$@" >/dev/null
  cmake --build "$ROOT/build-web" -j "$JOBS"
}
