#!/usr/bin/env bash
# Takes docs/window.png: the running window on a virtual X server, started in a
# fresh working directory (built-in catalogue), with "Нулевой расчет" not pressed;
# then docs/list.png: the catalogue's list opened by F4, "rnd" typed into its filter.
# Needs: xvfb, imagemagick (import), xdotool. Run ./run.sh or ./test.sh once first to build.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/common.sh"
ensure_packages xvfb imagemagick xdotool
source "$ROOT/scripts/virtual-display.sh"
work="$(mktemp -d)"
# The window ends (SIGTERM: it saves and exits) before its display does.
trap '{ kill "${app:-}" && wait "$app"; } 2>/dev/null || true; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb "$work" 1100x760
(cd "$work" && QT_QPA_PLATFORM=xcb exec "$ROOT/build/diz") &
app=$!
sleep 2
import -window root -crop 830x480+200+232 "$ROOT/docs/window.png"
echo "wrote docs/window.png"
# No window manager here: a click gives the window the keyboard.
xdotool mousemove 400 400 click 1
sleep 0.5
xdotool key F4
sleep 1
xdotool type --delay 50 rnd
sleep 1
import -window "$(xdotool search --name 'Каталог двигателей' | head -1)" "$ROOT/docs/list.png"
echo "wrote docs/list.png"
