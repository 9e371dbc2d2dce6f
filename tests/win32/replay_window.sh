#!/bin/sh
# replay_window.sh TESTS CASES REFERENCE_RESULTS [SETUP]
# The Win32 window's half of gui_test.sh, with Wine's display and prefix set
# and, when CUPS_SERVER is set, under the print queue of private_cups.py
# (tests/print/): a second queue there that takes no jobs, for the failing
# printer's test; the window's test program TESTS, which replays CASES into a
# folder of results and runs the window's other tests (with SETUP, the
# installer's too); the heading read off each printed page (printed_page.py);
# the results compared with REFERENCE_RESULTS (tests/replay/cases.py).
# Without a print queue the pages and headings are left out, and said so.
# DIZ_REPLAY_KEEP=DIR keeps the results in DIR (made afresh) to look at.
set -eu
tests="$1" cases="$2" reference="$3" setup="${4:-}"
here="$(cd "$(dirname "$0")" && pwd)"
if [ -n "${DIZ_REPLAY_KEEP:-}" ]; then
  results="$DIZ_REPLAY_KEEP"
  rm -rf "$results" && mkdir -p "$results" && cp -r "$reference" "$results.reference"
else
  results="$(mktemp -d)"
  trap 'rm -rf "$results"' EXIT
fi
DIZ_REPLAY_CASES="$(winepath -w "$cases" 2>/dev/null)"
DIZ_REPLAY_OUT="$(winepath -w "$results" 2>/dev/null)"
export DIZ_REPLAY_CASES DIZ_REPLAY_OUT
if [ -n "${CUPS_SERVER:-}" ]; then
  /usr/sbin/lpadmin -h "$CUPS_SERVER" -p DizRejects -E -v cups-pdf:/ \
    -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null
  /usr/sbin/cupsreject -h "$CUPS_SERVER" DizRejects
  DIZ_FAILING_PRINTER=DizRejects
  DIZ_CUPS_SPOOL="$(winepath -w "$DIZ_CUPS_SPOOL" 2>/dev/null)"
  export DIZ_FAILING_PRINTER DIZ_CUPS_SPOOL
else
  unset DIZ_CUPS_SPOOL DIZ_FAILING_PRINTER
fi
if [ -n "$setup" ]; then
  DIZ_SETUP="$(winepath -w "$setup" 2>/dev/null)"
  export DIZ_SETUP
fi
status=0
wine "$tests" </dev/null || status=1
if [ -n "${CUPS_SERVER:-}" ]; then
  python3 "$here/printed_page.py" "$results" || status=1
  python3 "$here/../replay/cases.py" compare "$reference" "$results" || status=1
else
  # The comparison without the printed heading and page, which no queue gave.
  python3 -c 'import os, shutil, sys, tempfile; sys.path.insert(0, sys.argv[1]); import cases
cases.RESULTS.remove("heading.txt")
with tempfile.TemporaryDirectory() as unprinted:
    reference = os.path.join(unprinted, "reference")
    shutil.copytree(sys.argv[2], reference)
    for case in os.listdir(reference):
        for name in ("heading.txt", "printed.txt"):
            if os.path.exists(os.path.join(reference, case, name)):
                os.remove(os.path.join(reference, case, name))
    found = cases.compare(reference, sys.argv[3])
print("\n".join(found)) if found else None
sys.exit(1 if found else 0)' "$here/../replay" "$reference" "$results" || status=1
fi
exit $status
