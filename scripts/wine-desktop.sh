# Sourced (by sh or bash) where the Windows window runs under Wine on an X
# display of its own: tests/win32/gui_test.sh and scripts/windows-screenshot.sh.
# Works as root, with no display and no standard input.
#
#   start_xvfb WORK 1920x1200    # Xvfb on a free display: DISPLAY exported,
#                                # its process id in $xvfb, its log in WORK
#   wine_desktop PREFIX 1800x1100  # Wine's environment for PREFIX (made on
#                                # first use) with a virtual desktop that size

start_xvfb() {
  # Xvfb picks a free display number and writes it to fd 3.
  Xvfb -displayfd 3 -screen 0 "$2x24" -nolisten tcp 3>"$1/display" </dev/null \
    >"$1/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.1; done
  [ -s "$1/display" ] || { echo "Xvfb did not start"; cat "$1/xvfb.log"; return 1; }
  DISPLAY=":$(cat "$1/display")"
  export DISPLAY
}

# The virtual desktop makes Wine draw the windows' frames and hand out the focus.
wine_desktop() {
  WINEPREFIX="$1" WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
  if [ ! -f "$1/.made" ]; then
    mkdir -p "$1"
    wineboot --init </dev/null >/dev/null 2>&1
    wineserver -w
    touch "$1/.made"
  fi
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$2" /f \
    </dev/null >/dev/null 2>&1
  # The desktop is made by the server's first program: ended here, so that
  # the next one makes it at this size.
  wineserver -k 2>/dev/null || true
  wineserver -w
}
