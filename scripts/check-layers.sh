#!/usr/bin/env bash
# Keeps the layers honest: every #include of a project header points to the
# same folder or one the folder may use, Qt headers appear only in the Qt front
# end (and in its tests and benchmarks), and the operating system's
# own headers only in platform/ (and in tests, benchmarks and fuzz targets), so
# that everything else builds wherever a C++ compiler (and Qt) does; the engine
# model sees of the catalogue only the record and links nothing doing file
# input/output. Prints each offending line as file:line: reason and fails when
# there is one.
#
#   scripts/check-layers.sh [source root]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

# The folders each layer may include besides its own (README, "Architecture").
declare -A allowed=(
  [errors]=""
  [text]="errors"
  [platform]="errors"
  [catalogue]="errors text platform"
  [model]="errors catalogue"
  [report]="errors text platform catalogue model"
  [handlers]="errors text platform catalogue model report"
  [qt]="errors text platform catalogue model report handlers"
  [win32]="errors text platform catalogue model report handlers"
  [app]="errors text platform catalogue model report handlers qt"
  [web]="errors text platform catalogue model report handlers"
)
layers="${!allowed[*]}"
# The engine model stands on its own: of the catalogue it sees the record alone,
# and its target links nothing that reads or writes a file (only platform/ does).
model_catalogue_ok='catalogue/record.h'
model_links_ok='diz::record diz::errors Boost::headers'
# Places besides qt/ where Qt headers belong.
qt_ok='^(qt/|tests/qt/|bench/bench_window\.cpp$)'
# The operating system's headers (POSIX and Windows), and where they belong.
os_headers='sys/[a-z_]+|unistd|fcntl|poll|signal|spawn|dirent|pwd|termios|dlfcn|windows|winsock2|ws2tcpip|io|direct|process'
os_ok='^(platform/|tests/|bench/|fuzz/)'
# The Windows front end's own toolkit: windows.h and the common controls, in win32/ only.
win32_headers='windows|commctrl|commdlg|shellapi|windowsx'
win32_ok='^(win32/|platform/|tests/)'

failures=0
fail() {
  echo "$1: $2"
  failures=$((failures + 1))
}

while IFS= read -r file; do
  folder="${file%%/*}"
  while IFS= read -r hit; do
    line="${hit%%:*}"
    text="${hit#*:}"
    if [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(Q[A-Za-z]*)[/\>] ]]; then
      [[ "$file" =~ $qt_ok ]] || fail "$file:$line" "a Qt header outside the Qt front end: ${text}"
      continue
    fi
    if [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<($win32_headers)\.h\> ]] &&
      [[ "$file" =~ $win32_ok ]]; then
      continue
    fi
    if [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<($os_headers|$win32_headers)\.h\> ]]; then
      [[ "$file" =~ $os_ok ]] || fail "$file:$line" "an operating-system header outside platform/: ${text}"
      continue
    fi
    [[ "$text" =~ \"([^\"]+)\" ]] || continue
    target="${BASH_REMATCH[1]}"
    [[ "$target" == */* ]] || continue  # a header beside the file
    [[ "$target" == ../* || "$target" == */../* ]] &&
      { fail "$file:$line" "a relative include climbs out of its folder: $target"; continue; }
    to="${target%%/*}"
    [[ " $layers " == *" $to "* ]] || continue  # tests/, generated files and the like
    [[ -n "${allowed[$folder]+x}" ]] || continue # tests, benchmarks, fuzz targets use any layer
    [[ "$to" == "$folder" || " ${allowed[$folder]} " == *" $to "* ]] ||
      { fail "$file:$line" "layer $folder/ may not include $target"; continue; }
    [[ "$folder" == model && "$to" == catalogue && "$target" != "$model_catalogue_ok" ]] &&
      fail "$file:$line" "the model may include of catalogue/ only $model_catalogue_ok: $target"
  done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(git ls-files '*.h' '*.hpp' '*.cpp' '*.cc' 2>/dev/null || find . -name '*.h' -o -name '*.cpp' | sed 's#^\./##')

# What model/CMakeLists.txt links: every word of its target_link_libraries
# calls (each on one line) after the target must be a scope or one of model_links_ok.
if [[ -f model/CMakeLists.txt ]]; then
  while IFS= read -r hit; do
    line="${hit%%:*}"
    [[ "$hit" == *")"* ]] ||
      { fail "model/CMakeLists.txt:$line" "target_link_libraries spans lines; keep it on one"; continue; }
    for word in $(sed -E 's/.*target_link_libraries\([^ ]+//; s/\).*//' <<<"${hit#*:}"); do
      [[ "$word" =~ ^(PUBLIC|PRIVATE|INTERFACE)$ ]] && continue
      [[ " $model_links_ok " == *" $word "* ]] ||
        fail "model/CMakeLists.txt:$line" "the model may link only $model_links_ok: $word"
    done
  done < <(grep -n 'target_link_libraries' model/CMakeLists.txt || true)
fi

if ((failures > 0)); then
  echo "$failures include(s) break the layers"
  exit 1
fi
echo "layers: every include points down"
