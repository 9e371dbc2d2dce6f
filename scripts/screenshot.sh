#!/usr/bin/env bash
# Takes docs/window.png: the running window on a virtual X server, started in a
# fresh working directory (built-in catalogue), with "Нулевой расчет" not pressed;
# then docs/list.png: a stroke of 170 stored into slot 6 by the keys alone, the
# catalogue's list opened by F4, "rnd" typed into its filter and its "Правка"
# menu opened, which offers "Отменить запись в слот 6".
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
# No window manager here: a click on the report gives the window the keyboard.
# From the report (the first tab stop) nine Tabs reach the slot chooser; four
# Shift+Tabs back the stroke edit; three Tabs on "Изменения", which Enter presses.
xdotool mousemove 400 400 click 1
sleep 0.5
xdotool key --delay 50 Tab Tab Tab Tab Tab Tab Tab Tab Tab ctrl+a 6
xdotool key --delay 50 shift+Tab shift+Tab shift+Tab shift+Tab ctrl+a 1 7 0
xdotool key --delay 50 Tab Tab Tab Return
sleep 0.5
xdotool key F4
sleep 1
xdotool type --delay 50 rnd
sleep 1
list="$(xdotool search --name 'Каталог двигателей' | head -1)"
eval "$(xdotool getwindowgeometry --shell "$list")"
# The "Правка" menu, the first on the list window's menu bar.
xdotool mousemove $((X + 25)) $((Y + 12)) click 1
sleep 1
# The open menu stands over the list window: the screen's part the window takes.
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$ROOT/docs/list.png"
echo "wrote docs/list.png"
