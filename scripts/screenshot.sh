#!/usr/bin/env bash
# Takes docs/window.png: the running window on a virtual X server, started in a
# fresh working directory (built-in catalogue), with "Нулевой расчет" not pressed.
# Needs: xvfb, imagemagick (import). Run ./run.sh or ./test.sh once first to build.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/common.sh"
ensure_packages xvfb imagemagick
work="$(mktemp -d)"
trap 'kill "${app:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb :97 -screen 0 1100x760x24 -nolisten tcp &
xvfb=$!
sleep 1
(cd "$work" && DISPLAY=:97 QT_QPA_PLATFORM=xcb "$ROOT/build/diz") &
app=$!
sleep 2
DISPLAY=:97 import -window root -crop 830x480+200+232 "$ROOT/docs/window.png"
echo "wrote docs/window.png"
