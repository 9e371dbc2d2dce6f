#!/usr/bin/env bash
# The layer check itself: a tree that breaks the layers fails with each
# offending line named, and a tree that keeps them passes.
set -euo pipefail
check="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{core,text,platform,catalogue,model,report,window,tests/window}
printf '#include "core/errors.h"\n#include "text/numtext.h"\n' >"$tree/catalogue/export.cpp"
printf '#include <QString>\n' >"$tree/window/qt_text.h"
printf '#include "report/report.h"\n#include <QWidget>\n' >"$tree/tests/window/any_test.cpp"
printf '#include <sys/stat.h>\n#include <windows.h>\n' >"$tree/platform/file.cpp"
"$check" "$tree" >/dev/null || { echo "a clean tree failed"; exit 1; }

printf '#include "catalogue/record.h"\n#include "report/report.h"\n' >"$tree/model/diz.cpp"
printf '#include <QLocale>\n' >"$tree/text/numtext.cpp"
printf '#include "../window/app.h"\n' >"$tree/core/fatal.cpp"
mkdir -p "$tree/web"
printf '#include "report/calculator.h"\n#include "window/maindiz.h"\n' >"$tree/web/bind.cpp"
printf '#include <QWidget>\n#include <unistd.h>\n#include <iostream>\n' >"$tree/window/app.cpp"
if out="$("$check" "$tree")"; then
  echo "a tree that breaks the layers passed"
  exit 1
fi
grep -q '^model/diz.cpp:2: layer model/ may not include report/report.h' <<<"$out"
grep -q '^text/numtext.cpp:1: a Qt header outside the window' <<<"$out"
grep -q '^core/fatal.cpp:1: a relative include' <<<"$out"
grep -q '^web/bind.cpp:2: layer web/ may not include window/maindiz.h' <<<"$out"
grep -q '^window/app.cpp:2: an operating-system header outside platform/' <<<"$out"
[ "$(grep -c ':' <<<"$out")" -eq 5 ] || { echo "$out"; exit 1; }
echo "the layer check finds what breaks the layers"
