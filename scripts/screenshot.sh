#!/usr/bin/env bash
# Takes the README's pictures of the Qt window, each from a fresh run in a
# fresh working directory (the built-in catalogue) on a virtual X server of
# its own:
#   window       docs/window.png: the window as it opens, "Нулевой расчет" not
#                pressed
#   list         docs/list.png: a stroke of 170 stored into slot 6 by the keys
#                alone, the catalogue's list opened by F4, "rnd" typed into its
#                filter and its "Правка" menu opened, which offers "Отменить
#                запись в слот 6"
#   explanation  docs/explanation.png: slot 6 after "Нулевой расчет", F1: the
#                explanation's window beside the calculator, both in the picture
#
#   scripts/screenshot.sh                  # all three
#   scripts/screenshot.sh explanation      # only the ones named
#
# Needs: xvfb, imagemagick (import), xdotool. Run ./run.sh or ./test.sh once first to build.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/common.sh"
ensure_packages xvfb imagemagick xdotool
source "$ROOT/scripts/virtual-display.sh"
pictures=("$@")
[ ${#pictures[@]} -gt 0 ] || pictures=(window list explanation)
work=""
app=""

# The window ends (SIGTERM: it saves and exits) before its display does.
stop_window() {
  { [ -n "$app" ] && kill "$app" && wait "$app"; } 2>/dev/null || true
  app=""
  stop_xvfb 2>/dev/null || true
  [ -z "$work" ] || rm -rf "$work"
  work=""
}
trap stop_window EXIT

# A virtual display of size $1 and the window started on it in a fresh folder.
start_window() {
  work="$(mktemp -d)"
  start_xvfb "$work" "$1"
  (cd "$work" && QT_QPA_PLATFORM=xcb exec "$ROOT/build/diz") &
  app=$!
  sleep 2
}

# The slot chooser set to $1 by the keys. No window manager here: a click on
# the report gives the window the keyboard; from the report (the first tab
# stop) nine Tabs reach the slot chooser.
choose_slot() {
  xdotool mousemove 400 400 click 1
  sleep 0.5
  xdotool key --delay 50 Tab Tab Tab Tab Tab Tab Tab Tab Tab ctrl+a "$1"
}

take_window() {
  start_window 1100x760
  import -window root -crop 830x480+200+232 "$ROOT/docs/window.png"
  echo "wrote docs/window.png"
  stop_window
}

take_list() {
  start_window 1100x760
  # From the slot chooser four Shift+Tabs back the stroke edit; three Tabs on
  # "Изменения", which Enter presses.
  choose_slot 6
  xdotool key --delay 50 shift+Tab shift+Tab shift+Tab shift+Tab ctrl+a 1 7 0
  xdotool key --delay 50 Tab Tab Tab Return
  sleep 0.5
  xdotool key F4
  sleep 1
  xdotool type --delay 50 rnd
  sleep 1
  local list
  list="$(xdotool search --name 'Каталог двигателей' | head -1)"
  eval "$(xdotool getwindowgeometry --shell "$list")"
  # The "Правка" menu, the first on the list window's menu bar.
  xdotool mousemove $((X + 25)) $((Y + 12)) click 1
  sleep 1
  # The open menu stands over the list window: the screen's part the window takes.
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$ROOT/docs/list.png"
  echo "wrote docs/list.png"
  stop_window
}

take_explanation() {
  # Wide enough for the explanation beside the calculator (which ends at 1021).
  start_window 1760x760
  # From the slot chooser three Tabs on "Нулевой расчет", which Enter presses;
  # F1 there opens the explanation.
  choose_slot 6
  xdotool key --delay 50 Tab Tab Tab Return
  sleep 0.5
  xdotool key F1
  sleep 1
  local explanation
  explanation="$(xdotool search --name 'Как рассчитано' | head -1)"
  eval "$(xdotool getwindowgeometry --shell "$explanation")"
  # From the calculator's left edge (209) to the explanation's right one, with
  # the margin window.png has.
  import -window root -crop "$((X + WIDTH + 8 - 200))x480+200+232" "$ROOT/docs/explanation.png"
  echo "wrote docs/explanation.png"
  stop_window
}

for picture in "${pictures[@]}"; do
  case "$picture" in
    window | list | explanation) "take_$picture" ;;
    *)
      echo "screenshot.sh: no picture $picture (window, list, explanation)" >&2
      exit 2
      ;;
  esac
done
