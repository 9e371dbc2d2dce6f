#!/usr/bin/env bash
# Takes docs/web.png: the browser edition's page in headless Chromium, served
# from build-web/web by Python's http.server, with a fresh profile (the
# built-in catalogue) and "Нулевой расчет" not pressed; then docs/web-list.png:
# the catalogue's list opened by F4, "rnd" typed into its filter (Selenium). Run ./run.sh --web or
# ./test.sh once first to build the page.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/common.sh"
ensure_packages chromium chromium-driver python3 python3-selenium
work="$(mktemp -d)"
trap 'kill "${server:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 -m http.server --bind 127.0.0.1 --directory "$ROOT/build-web/web" "$port" >/dev/null 2>&1 &
server=$!
sleep 1
# The browser as the page's tests and benchmark set it up (tests/web/headless_chromium.py).
setup="$ROOT/tests/web"
mapfile -t chromium < <(python3 -B "$setup/headless_chromium.py" --lang en-US \
  --window 844,566 --profile "$work/profile" --no-scrollbars)
"${chromium[@]}" --virtual-time-budget=5000 --screenshot="$ROOT/docs/web.png" \
  "http://127.0.0.1:$port/" 2>/dev/null
echo "wrote docs/web.png"
/usr/bin/python3 -B - "http://127.0.0.1:$port/" "$work/list-profile" "$ROOT/docs/web-list.png" \
  "$setup" <<'EOF'
import sys
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

url, profile, out, setup = sys.argv[1:]
sys.path.insert(0, setup)
from headless_chromium import start_browser  # noqa: E402

driver = start_browser("en-US", profile=profile, window=(844, 700), scrollbars=False,
                       focused=False)
try:
    driver.get(url)
    wait = WebDriverWait(driver, 30)
    wait.until(lambda d: d.execute_script("return !!window.dizPage"))
    driver.switch_to.active_element.send_keys(Keys.F4)
    wait.until(lambda d: d.switch_to.active_element.get_attribute("id") == "ListFilter")
    driver.switch_to.active_element.send_keys("rnd")
    wait.until(lambda d: len(d.find_elements("css selector", "#ListRows tr")) == 4)
    driver.save_screenshot(out)
finally:
    driver.quit()
EOF
echo "wrote docs/web-list.png"
