#!/bin/sh
# gui_test.sh PREFIX TESTS REPLAY_REFERENCE STEPS [NATIVE_BUILD [SETUP]]
# Runs the Win32 window's test program TESTS under Wine, in the Wine prefix
# PREFIX (made on first use, with Wine's virtual desktop so that Wine draws
# the frames and hands out the focus, and fonts of its own whatever fonts the
# machine has: scripts/wine-desktop.sh), on an X display of its own
# (scripts/virtual-display.sh). Works in CI: as root, with no display and no
# standard input.
#
# Before, it makes the reference's results of the operator's cases STEPS:
# the Qt window's (NATIVE_BUILD/tests/qt/window_replay) when that build is
# there, else the shared handlers' alone (REPLAY_REFERENCE, under Wine); it
# says which. With SETUP, the installer's test runs too.
set -eu
prefix="$1" tests="$2" reference="$3" steps="$4" native="${5:-}" setup="${6:-}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
. "$root/scripts/virtual-display.sh"
. "$root/scripts/wine-desktop.sh"
work="$(mktemp -d)"
xvfb=""
cleanup() {
  stop_xvfb
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The operator's cases (STEPS, tests/replay/cases.txt): the reference's
# results first, by the Qt window (NATIVE_BUILD/tests/qt/window_replay CASES
# OUT) where that build takes the cases, else by the shared handlers alone
# (REPLAY_REFERENCE, under Wine); then the Win32 window's and the rest of its
# tests (replay_window.sh), under a print queue of the test's own. The Qt
# window's run comes before Wine's environment, whose fonts are Wine's alone.
mkdir -p "$work/reference"
if [ -n "$native" ] && [ -x "$native/tests/qt/window_replay" ]; then
  (cd "$work" && QT_QPA_PLATFORM=offscreen LC_ALL=C DISPLAY= \
    "$native/tests/qt/window_replay" "$steps" "$work/reference" </dev/null >"$work/qt.log" 2>&1) ||
    cat "$work/qt.log"
fi
start_xvfb "$work" 1920x1200
wine_desktop "$root" "$prefix" 1800x1100  # large enough for the window at 200 %
if [ -n "$(ls -A "$work/reference")" ]; then
  echo "replay: compared with the Qt window's results ($native/tests/qt/window_replay)"
else
  echo "replay: compared with the shared handlers' results (replay_reference; no Qt window build)"
  wine "$reference" "$(winepath -w "$steps")" "$(winepath -w "$work/reference")" </dev/null
fi
cups="$here/../print/private_cups.py"
missing="$(python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import private_cups
print(private_cups.missing() or "")' "$(dirname "$cups")" 2>/dev/null || echo "$cups")"
if [ -z "$missing" ]; then
  python3 "$cups" run -- sh "$here/replay_window.sh" "$tests" "$steps" "$work/reference" "$setup"
else
  echo "printing: not tested, the print queue needs $missing"
  sh "$here/replay_window.sh" "$tests" "$steps" "$work/reference" "$setup"
fi
