"""The pages each replayed case printed, as the print queue received them
(the PostScript that the Windows program's printer driver sent), read back
as text with ps2pdf and pdftotext, each line without the blanks around it,
the blank ones left out. Of page.ps, the page printed at the case's end:
the heading's lines to heading.txt beside it (the result the replay
compares), and a check that the page holds, in this order and nothing else,
the heading's four lines, the report's lines as report.txt has them (its
blank lines left out) and the footer "Версия ...". Of printed.ps, the page a
step of the case printed: its words in order, one a line (so that where a
long line wrapped does not matter), to printed.txt, which the replay
compares whole.

    printed_page.py RESULTS      # exit 1, naming each page that is wrong
"""

import os
import subprocess
import sys
import tempfile

HEADING_LINES = 4
FOOTER = "Версия "


def page_lines(postscript):
    """The page's text lines, each stripped, the empty ones left out."""
    with tempfile.TemporaryDirectory() as folder:
        pdf = os.path.join(folder, "page.pdf")
        subprocess.run(["ps2pdf", postscript, pdf], check=True)
        text = subprocess.run(["pdftotext", "-enc", "UTF-8", pdf, "-"], check=True,
                              capture_output=True).stdout.decode("utf-8")
    return [line.strip() for line in text.splitlines() if line.strip()]


def page_faults(lines, report_text):
    """What is wrong with a page's lines for the report's text."""
    report = [line.strip() for line in report_text.split("\r\n")[:-1] if line.strip()]
    body = lines[HEADING_LINES:-1]
    faults = []
    if len(lines) < HEADING_LINES + 1:
        return ["%d lines, not a heading and a footer" % len(lines)]
    if body != report:
        faults.append("the lines %r are not the report's %r" % (body, report))
    if not lines[-1].startswith(FOOTER):
        faults.append("the last line %r is not the footer" % lines[-1])
    return faults


def main(results):
    faults = []
    for case in sorted(os.listdir(results)):
        folder = os.path.join(results, case)
        page = os.path.join(folder, "page.ps")
        if not os.path.isfile(page):
            faults.append("%s: nothing printed" % case)
            continue
        lines = page_lines(page)
        with open(os.path.join(folder, "heading.txt"), "w", encoding="utf-8", newline="") as f:
            f.write("".join(line + "\n" for line in lines[:HEADING_LINES]))
        printed = os.path.join(folder, "printed.ps")
        if os.path.isfile(printed):
            words = [word for line in page_lines(printed) for word in line.split(" ") if word]
            with open(os.path.join(folder, "printed.txt"), "w", encoding="utf-8", newline="") as f:
                f.write("".join(word + "\n" for word in words))
        with open(os.path.join(folder, "report.txt"), encoding="utf-8", newline="") as f:
            faults += ["%s/page.ps: %s" % (case, fault) for fault in page_faults(lines, f.read())]
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: printed_page.py RESULTS")
    sys.exit(main(sys.argv[1]))
