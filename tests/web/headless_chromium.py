#!/usr/bin/python3
"""The one set-up of headless Chromium for all that drives the browser
edition's page: the browser tests (driving_page.py), the page's benchmark
(bench/page_bench.py) and its pictures (scripts/web-screenshot.sh).

    driver = start_browser("ru-RU", downloads)   # Selenium's driver, decimal mark ","
    chromium_arguments("en-US", profile, window=(844, 566), scrollbars=False)

Chromium and chromedriver are Debian's (/usr/bin/chromium, /usr/bin/chromedriver).
What this machine needs of the browser: headless, no sandbox (the tests run as
root), no GPU, no shared memory in /dev/shm, nothing fetched or synchronised in
the background (no network here), no first-run dialog; a profile of its own
in a new temporary folder unless one is given. The language (--lang and the
accepted languages) gives the page its decimal mark: "en-US" ".", "ru-RU" ",".

Run as a program it prints the browser's command line, the program and its
arguments one a line, for a script that starts Chromium itself:

    headless_chromium.py --lang en-US --window 844,566 --profile DIR --no-scrollbars
"""

import argparse
import tempfile

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"

# The tests' window: the page's 804 x 430 client area, its frame and buttons.
WINDOW = (900, 640)


def chromium_arguments(language, profile=None, window=WINDOW, scrollbars=True):
    """The browser's arguments: language for --lang, profile the user data
    folder (a new temporary one when None), window its size in pixels;
    scrollbars False hides them (for pictures of the page)."""
    arguments = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + (profile or tempfile.mkdtemp(prefix="diz-chromium-")),
                 "--lang=" + language, "--window-size=%d,%d" % window]
    if not scrollbars:
        arguments.append("--hide-scrollbars")
    return arguments


def start_browser(language, downloads=None, profile=None, window=WINDOW, scrollbars=True,
                  focused=True):
    """Headless Chromium under Selenium with chromium_arguments' settings,
    language also the languages the page is told the user accepts. Files
    that the page downloads go to downloads, without asking; with focused,
    the page counts as focused, as a window in front would, so that it may
    use the clipboard."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in chromium_arguments(language, profile, window, scrollbars):
        options.add_argument(argument)
    prefs = {"intl.accept_languages": language}
    if downloads:
        prefs.update({"download.default_directory": downloads,
                      "download.prompt_for_download": False})
    options.add_experimental_option("prefs", prefs)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    # A load that never ends fails its step, well before the test's own limit.
    driver.set_page_load_timeout(60)
    if downloads:
        driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                               {"behavior": "allow", "downloadPath": downloads})
    if focused:
        driver.execute_cdp_cmd("Emulation.setFocusEmulationEnabled", {"enabled": True})
    return driver


def main():
    parser = argparse.ArgumentParser(description="Prints headless Chromium's command line, "
                                     "one argument a line")
    parser.add_argument("--lang", default="en-US")
    parser.add_argument("--profile")
    parser.add_argument("--window", default="%d,%d" % WINDOW, help="WIDTH,HEIGHT")
    parser.add_argument("--no-scrollbars", action="store_true")
    args = parser.parse_args()
    window = tuple(int(n) for n in args.window.split(","))
    print("\n".join([CHROMIUM] + chromium_arguments(args.lang, args.profile, window,
                                                   not args.no_scrollbars)))


if __name__ == "__main__":
    main()
