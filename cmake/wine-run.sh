#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
# wine-run.sh PREFIX
# Runs a Windows program under Wine in the Wine prefix PREFIX, which is made on
# first use (wineboot --init, about ten seconds); without a program, only makes
# it. Quiet, and usable where there is no display and no standard input (CI):
# Wine asks for nothing, does not offer to install Mono or Gecko, and does not
# log its own complaints. The exit code is the program's. Every prefix of the
# build is made here, the window tests' too (scripts/wine-desktop.sh).
set -eu
prefix="$1"
shift
WINEPREFIX="$prefix"
WINEDEBUG="${WINEDEBUG:--all}"
WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$prefix/.made" ]; then
  mkdir -p "$prefix"
  # Two programs starting at once make the prefix once. What wineboot starts
  # goes on for a while after it returns: the prefix counts as made once the
  # server, and with it all of that, has ended.
  flock "$prefix/.making" sh -c \
    '[ -f "$WINEPREFIX/.made" ] || { wineboot --init && wineserver -w && touch "$WINEPREFIX/.made"; }' \
    </dev/null >/dev/null 2>&1
fi
[ $# -eq 0 ] || exec wine "$@"
