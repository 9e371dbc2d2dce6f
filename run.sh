#!/usr/bin/env bash
# Installs what is missing, builds the window's program, and starts it. The
# catalogue DVI.Tex and the export diz0.PAS live in the directory you run it from.
#
#   ./run.sh --web [PORT]   the browser edition instead: builds it into build-web
#                           and serves the page on http://127.0.0.1:PORT/ (8000
#                           unless given) until Ctrl+C
source "$(dirname "$0")/scripts/common.sh"
if [ "${1:-}" = "--web" ]; then
  source "$ROOT/scripts/web.sh"
  ensure_packages cmake ninja-build libboost1.81-dev libutfcpp-dev libfast-float-dev "${WEB_PACKAGES[@]}"
  build_web -DDIZ_WITH_TESTS=OFF
  port="${2:-8000}"
  echo "The calculator is at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$ROOT/build-web/web" "$port"
fi
ensure_packages "${BASE_PACKAGES[@]}"
# The window's program and its libraries only; ./test.sh builds the rest into
# the same folder.
configure_and_build_target "$ROOT/build" diz -DCMAKE_BUILD_TYPE=RelWithDebInfo "${OPTIMISED_FLAGS[@]}"
exec "$ROOT/build/diz"
