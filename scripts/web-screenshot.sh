#!/usr/bin/env bash
# Takes docs/web.png: the browser edition's page in headless Chromium, served
# from build-web/web by Python's http.server, with a fresh profile (the
# built-in catalogue) and "Нулевой расчет" not pressed. Run ./run.sh --web or
# ./test.sh once first to build the page.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/common.sh"
ensure_packages chromium python3
work="$(mktemp -d)"
trap 'kill "${server:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 -m http.server --bind 127.0.0.1 --directory "$ROOT/build-web/web" "$port" >/dev/null 2>&1 &
server=$!
sleep 1
chromium --headless --no-sandbox --disable-gpu --disable-dev-shm-usage --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" --lang=en-US --hide-scrollbars --window-size=844,566 \
  --virtual-time-budget=5000 --screenshot="$ROOT/docs/web.png" "http://127.0.0.1:$port/" \
  2>/dev/null
echo "wrote docs/web.png"
