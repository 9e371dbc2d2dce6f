#!/usr/bin/env bash
# Takes docs/windows.png: diz.exe under Wine on a virtual X server, in Wine's
# virtual desktop (which draws the window's frame), started in a fresh working
# folder (built-in catalogue), with "Нулевой расчет" not pressed; then
# docs/windows-list.png: the catalogue's list opened by F4, "rnd" in its
# filter, slot 6 picked and put back to its built-in engine from the menu
# "Правка", which is shown open again (its undo names the slot).
# Needs the Windows build: scripts/cross-test.sh windows (or scripts/windows-dist.sh) first.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/common.sh"
ensure_packages xvfb imagemagick xdotool "${WINDOWS_PACKAGES[@]}"
source "$ROOT/scripts/virtual-display.sh"
source "$ROOT/scripts/wine-desktop.sh"
work="$(mktemp -d)"
trap 'wineserver -k 2>/dev/null || true; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb "$work" 1024x768
# The window tests' prefix (tests/win32/gui_test.sh), made here when missing.
wine_desktop "$ROOT" "$ROOT/build-windows/wine-gui" 1024x768
(cd "$work" && wine "$ROOT/build-windows/diz.exe" </dev/null >/dev/null 2>&1) &
sleep 6
# The window (outer 812 × 460 at 209, 240) with a little of the desktop around it.
import -window root -crop 816x464+207+238 +repage "$ROOT/docs/windows.png"
echo "wrote docs/windows.png"
# A click on the report gives the window the keyboard; F4 opens the list.
xdotool mousemove 400 400 click 1
sleep 1
xdotool key F4
sleep 2
xdotool type --delay 100 rnd
sleep 1
# Down onto slot 6's row, Enter picks it; F10 and Down open "Правка", whose
# third entry puts the slot back to its built-in engine; then the menu again.
for key in Down Return F10 Down Down Down Return F10 Down; do
  xdotool key "$key"
  sleep 0.5
done
sleep 2
# The list (outer 832 × 438 at 192, 282, moved left to stay on the desktop).
import -window root -crop 836x442+190+280 +repage "$ROOT/docs/windows-list.png"
echo "wrote docs/windows-list.png"
