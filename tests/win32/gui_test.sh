#!/bin/sh
# gui_test.sh PREFIX TESTS REPLAY_REFERENCE STEPS [NATIVE_BUILD [SETUP]]
# Runs the Win32 window's test program TESTS under Wine, in the Wine prefix
# PREFIX (made on first use, with Wine's virtual desktop so that Wine draws
# the frames and hands out the focus), on an X display of its own (Xvfb).
# Works in CI: as root, with no display and no standard input.
#
# Before, it makes the replay's files: the steps STEPS taken by the Qt window
# (NATIVE_BUILD/tests/qt/window_replay) when that build is there, else by the
# shared handlers alone (REPLAY_REFERENCE, under Wine); it says which. With
# SETUP, the installer's test runs too.
set -eu
prefix="$1" tests="$2" reference="$3" steps="$4" native="${5:-}" setup="${6:-}"
work="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$work/display" </dev/null \
  >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
DISPLAY=":$(cat "$work/display")"
WINEPREFIX="$prefix" WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY WINEPREFIX WINEDEBUG WINEDLLOVERRIDES

if [ ! -f "$prefix/.made" ]; then
  mkdir -p "$prefix"
  wineboot --init </dev/null >/dev/null 2>&1
  wineserver -w
  touch "$prefix/.made"
fi
# The virtual desktop, large enough for the window at 200 %.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1800x1100 /f \
  </dev/null >/dev/null 2>&1
# The desktop is made by the server's first program: ended here, so that the
# next one makes it at this size.
wineserver -k 2>/dev/null || true
wineserver -w

mkdir -p "$work/replay"
cp "$steps" "$work/replay/steps.txt"
if [ -n "$native" ] && [ -x "$native/tests/qt/window_replay" ]; then
  echo "replay: compared with the Qt window's files ($native/tests/qt/window_replay)"
  (cd "$work/replay" && QT_QPA_PLATFORM=offscreen LC_ALL=C DISPLAY= \
    "$native/tests/qt/window_replay" <steps.txt >boxes.txt)
else
  echo "replay: compared with the shared handlers' files (replay_reference; no Qt window build)"
  (cd "$work/replay" && wine "$reference" <steps.txt >boxes.txt)
fi
DIZ_REPLAY_DIR="$(winepath -w "$work/replay" 2>/dev/null)"
export DIZ_REPLAY_DIR
if [ -n "$setup" ]; then
  DIZ_SETUP="$(winepath -w "$setup" 2>/dev/null)"
  export DIZ_SETUP
fi
wine "$tests" </dev/null
