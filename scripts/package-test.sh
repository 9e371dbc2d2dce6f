#!/usr/bin/env bash
# The Debian package as a user gets it. Builds it (scripts/package.sh), checks
# it with lintian and its desktop entry and metainfo with their validators,
# unpacks it into a temporary root and there runs the installed diztable (the
# reference engine: 200 and 5) and the installed window through the desktop
# entry's own command, on the offscreen platform with a temporary
# XDG_DATA_HOME; a termination request (SIGTERM) ends the window as kill would,
# and the catalogue and its export must then be in the per-user folder.
source "$(dirname "$0")/common.sh"

deb="$("$ROOT/scripts/package.sh" | tail -n 1)"
id="$(cat "$ROOT/build-package/app-id")"  # as the build named the desktop files
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "package test: $*" >&2
  failures=$((failures + 1))
}

echo "== lintian $(basename "$deb")"
# An error or a warning fails; informational tags are shown.
lintian --fail-on error,warning --info "$deb" 2>"$work/lintian.err" || fail "lintian: errors or warnings"
grep -v 'running with root privileges' "$work/lintian.err" >&2 || true

root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop="$root/usr/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "appstreamcli validate"
for f in "usr/share/icons/hicolor/scalable/apps/$id.svg" usr/share/man/man1/diz.1.gz \
  usr/share/man/man1/diztable.1.gz usr/share/doc/dizel/copyright; do
  [ -s "$root/$f" ] || fail "missing $f"
done

echo "== the installed diztable"
export PATH="$root/usr/bin:$PATH"
report="$(cd "$work" && diztable --slot 6 --group 1)" || fail "diztable exit code $?"
grep -qx "постоянная времени судна 200" <<<"$report" || fail "ship time constant is not 200"
grep -qx "постоянная времени двигателя 5" <<<"$report" || fail "engine time constant is not 5"
[ "$(diztable --version)" = "diztable $(dpkg-deb -f "$deb" Version)" ] || fail "diztable --version"

echo "== the installed window, started as the menu starts it"
exec_line="$(grep -m1 '^Exec=' "$desktop")"
read -r -a command <<<"${exec_line#Exec=}"
mkdir "$work/elsewhere"
mkdir -m 700 "$work/runtime"
(
  cd "$work/elsewhere"
  export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen
  "${command[@]}" &
  pid=$!
  # The window runs until asked to end. A request that comes while it starts
  # waits for its event loop; only one before main() would kill it unsaved.
  sleep 1
  kill -TERM "$pid"
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; echo "the window did not end" >&2; }
  wait "$pid"
) || fail "the window ended with code $?"
folder="$work/data/dizel"
[ "$(stat -c %s "$folder/DVI.Tex" 2>/dev/null)" = 5040 ] || fail "no 5040-byte $folder/DVI.Tex"
[ -s "$folder/diz0.PAS" ] || fail "no $folder/diz0.PAS"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the window wrote into the folder it was started in"

if ((failures > 0)); then
  echo "package test: $failures failure(s)" >&2
  exit 1
fi
echo "package test: passed"
