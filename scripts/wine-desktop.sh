# Sourced (by sh or bash) where the Windows window runs under Wine on an X
# display of its own (scripts/virtual-display.sh): tests/win32/gui_test.sh and
# scripts/windows-screenshot.sh. Works as root, with no display and no
# standard input.
#
#   wine_desktop ROOT PREFIX 1800x1100
#
# exports Wine's environment for PREFIX, made on first use by ROOT's
# cmake/wine-run.sh (the one making of a prefix, under its lock), and sets the
# prefix up for the window: a virtual desktop that size.

wine_desktop() {
  "$1/cmake/wine-run.sh" "$2"
  WINEPREFIX="$2" WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
  # The virtual desktop makes Wine draw the windows' frames and hand out the focus.
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$3" /f \
    </dev/null >/dev/null 2>&1
  # The desktop is made by the server's first program: ended here, so that
  # the next one makes it at this size.
  wineserver -k 2>/dev/null || true
  wineserver -w
}
