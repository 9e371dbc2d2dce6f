#!/usr/bin/env bash
# Takes docs/windows.png: diz.exe under Wine on a virtual X server, in Wine's
# virtual desktop (which draws the window's frame), started in a fresh working
# folder (built-in catalogue), with "Нулевой расчет" not pressed.
# Needs the Windows build: scripts/cross-test.sh windows (or scripts/windows-dist.sh) first.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/common.sh"
ensure_packages xvfb imagemagick "${WINDOWS_PACKAGES[@]}"
work="$(mktemp -d)"
# The window tests' prefix (tests/win32/gui_test.sh), made here when missing.
export WINEPREFIX="$ROOT/build-windows/wine-gui" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" </dev/null >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
if [ ! -f "$WINEPREFIX/.made" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot --init </dev/null >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.made"
fi
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f \
  </dev/null >/dev/null 2>&1
wineserver -k 2>/dev/null || true  # the next program makes the desktop at that size
wineserver -w
(cd "$work" && wine "$ROOT/build-windows/diz.exe" </dev/null >/dev/null 2>&1) &
sleep 6
# The window (outer 812 × 460 at 209, 240) with a little of the desktop around it.
import -window root -crop 816x464+207+238 +repage "$ROOT/docs/windows.png"
echo "wrote docs/windows.png"
