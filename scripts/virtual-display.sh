# A virtual X server (Xvfb) of one's own, on a display number it picks free
# itself (-displayfd), never a fixed one. Works as root, with no display and no
# standard input (CI). The GUI tests and the screenshot scripts start theirs
# here: sourced by sh or bash,
#
#   . scripts/virtual-display.sh
#   start_xvfb WORK 1920x1200   # Xvfb with a screen that size: DISPLAY exported
#                               # (":N"), its process id in $xvfb, its log in WORK
#   stop_xvfb                   # ends it
#
# or run, around one command (as tests/qt/atspi_test.py runs it):
#
#   sh scripts/virtual-display.sh 1024x768 COMMAND [ARGUMENTS...]
#
# which runs COMMAND with DISPLAY set, ends the server and exits with
# COMMAND's exit code.

start_xvfb() {
  # Xvfb writes the display's number and a new line to fd 3 once it takes
  # clients.
  : >"$1/display"
  Xvfb -displayfd 3 -screen 0 "$2x24" -nolisten tcp 3>"$1/display" </dev/null \
    >"$1/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 300); do
    [ "$(wc -l <"$1/display")" -gt 0 ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  if [ "$(wc -l <"$1/display")" -eq 0 ]; then
    echo "Xvfb did not start"
    cat "$1/xvfb.log"
    stop_xvfb
    return 1
  fi
  DISPLAY=":$(cat "$1/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY
}

stop_xvfb() {
  [ -z "${xvfb:-}" ] || { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }
  xvfb=""
}

if [ "$(basename -- "$0")" = virtual-display.sh ]; then
  set -eu
  [ $# -ge 2 ] || { echo "usage: $0 WIDTHxHEIGHT COMMAND [ARGUMENTS...]" >&2; exit 2; }
  size="$1"
  shift
  work="$(mktemp -d)"
  xvfb=""
  trap 'stop_xvfb; rm -rf "$work"' EXIT
  trap 'exit 143' TERM
  trap 'exit 130' INT
  start_xvfb "$work" "$size"
  status=0
  "$@" || status=$?
  exit $status
fi
