#!/usr/bin/env bash
# The layer check itself: a tree that breaks the layers fails with each
# offending line named, and a tree that keeps them passes.
set -euo pipefail
check="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{errors,text,platform,catalogue,model,report,handlers,qt,tests/qt,win32}
printf '#include "errors/errors.h"\n#include "text/numtext.h"\n' >"$tree/catalogue/export.cpp"
printf '#include <QString>\n' >"$tree/qt/qt_text.h"
printf '#include "report/report.h"\n#include <QWidget>\n' >"$tree/tests/qt/any_test.cpp"
printf '#include <sys/stat.h>\n#include <windows.h>\n' >"$tree/platform/file.cpp"
printf '#include "catalogue/record.h"\n' >"$tree/model/diz.h"
printf 'add_library(diz_model STATIC diz.h)\ntarget_link_libraries(diz_model PUBLIC diz::record diz::errors Boost::headers)\n' >"$tree/model/CMakeLists.txt"
printf '#include <windows.h>\n#include <commctrl.h>\n#include "handlers/calculator.h"\n' \
  >"$tree/win32/maindiz.cpp"
"$check" "$tree" >/dev/null || { echo "a clean tree failed"; exit 1; }

printf '#include "catalogue/record.h"\n#include "report/report.h"\n#include "catalogue/catalogue_file.h"\n' >"$tree/model/diz.cpp"
printf 'target_link_libraries(diz_model PUBLIC diz::record diz::platform Boost::headers)\n' >>"$tree/model/CMakeLists.txt"
printf '#include <QLocale>\n' >"$tree/text/numtext.cpp"
printf '#include "../qt/program.h"\n' >"$tree/errors/fatal.cpp"
mkdir -p "$tree/web"
printf '#include "handlers/calculator.h"\n#include "qt/maindiz.h"\n' >"$tree/web/bind.cpp"
printf '#include <QWidget>\n#include <unistd.h>\n#include <iostream>\n' >"$tree/qt/program.cpp"
printf '#include "qt/maindiz.h"\n' >"$tree/win32/program.cpp"
printf '#include <commctrl.h>\n' >"$tree/report/report.cpp"
if out="$("$check" "$tree")"; then
  echo "a tree that breaks the layers passed"
  exit 1
fi
grep -q '^model/diz.cpp:2: layer model/ may not include report/report.h' <<<"$out"
grep -q '^model/diz.cpp:3: the model may include of catalogue/ only catalogue/record.h' <<<"$out"
grep -q '^model/CMakeLists.txt:3: the model may link only .*: diz::platform$' <<<"$out"
grep -q '^text/numtext.cpp:1: a Qt header outside the Qt front end' <<<"$out"
grep -q '^errors/fatal.cpp:1: a relative include' <<<"$out"
grep -q '^web/bind.cpp:2: layer web/ may not include qt/maindiz.h' <<<"$out"
grep -q '^qt/program.cpp:2: an operating-system header outside platform/' <<<"$out"
grep -q '^win32/program.cpp:1: layer win32/ may not include qt/maindiz.h' <<<"$out"
grep -q '^report/report.cpp:1: an operating-system header outside platform/' <<<"$out"
[ "$(grep -c ':' <<<"$out")" -eq 9 ] || { echo "$out"; exit 1; }
echo "the layer check finds what breaks the layers"
