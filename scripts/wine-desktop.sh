# Sourced (by sh or bash) where the Windows window runs under Wine on an X
# display of its own (scripts/virtual-display.sh): tests/win32/gui_test.sh and
# scripts/windows-screenshot.sh. Works as root, with no display and no
# standard input.
#
#   wine_desktop ROOT PREFIX 1800x1100
#
# exports Wine's environment for PREFIX, made on first use by ROOT's
# cmake/wine-run.sh (the one making of a prefix, under its lock), and sets the
# prefix up for the window: a virtual desktop that size, and the fonts below.

# The prefix's fonts. The printed page asks for Arial, which Wine has not: it
# takes whatever font the machine's fontconfig offers in its place, and what
# the page reads back then depends on that font. Liberation Sans, for one,
# draws the hyphen and the soft hyphen with one glyph named "uni00AD", which
# Wine's PostScript driver passes on as the glyph's name, so that the page's
# text reads back a soft hyphen for each "-". So the prefix holds DejaVu Sans
# (fonts-dejavu-core), whose hyphen is a glyph "hyphen" of its own, copied
# into its Fonts folder and named in Arial's place, and its programs see no
# other font of the machine's: FONTCONFIG_FILE, exported, lists no font folder.
wine_fonts() {
  for name in DejaVuSans DejaVuSans-Bold; do
    file="$(fc-list -f '%{file}\n' | grep "/$name\.ttf\$" | head -n 1)"
    [ -n "$file" ] || { echo "no $name.ttf (fonts-dejavu-core) for the Wine prefix"; return 1; }
    cmp -s "$file" "$1/drive_c/windows/Fonts/$name.ttf" ||
      cp "$file" "$1/drive_c/windows/Fonts/$name.ttf"
  done
  cat >"$1/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><cachedir>$1/fontconfig</cachedir></fontconfig>
EOF
  FONTCONFIG_FILE="$1/fonts.conf"
  export FONTCONFIG_FILE
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d 'DejaVu Sans' /f \
    </dev/null >/dev/null 2>&1
}

wine_desktop() {
  "$1/cmake/wine-run.sh" "$2"
  WINEPREFIX="$2" WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
  wine_fonts "$2"
  # The virtual desktop makes Wine draw the windows' frames and hand out the focus.
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$3" /f \
    </dev/null >/dev/null 2>&1
  # The desktop is made by the server's first program: ended here, so that
  # the next one makes it at this size.
  wineserver -k 2>/dev/null || true
  wineserver -w
}
