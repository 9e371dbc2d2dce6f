"""The table of operator's cases (tests/replay/cases.txt) as the Python
drivers read it (the browser page's test), and the comparison of what two
front ends left after the same cases.

    cases = read_cases(path)
    cases[1].name == "Slot6ThenZeroCalculationGives200And5"
    cases[1].steps[0] == Step("type", "SpinEdit1", "6")
    expected_line(cases[1].steps[4]) == (16, "постоянная времени судна 200")

    python3 cases.py compare REFERENCE OTHER   # exit 1, naming each difference

Each front end's driver leaves one folder per case (its name) holding the
files named in cases.txt, and the files its steps made (each file a dialog
was answered with, printed.txt); compare() finds every file of the
reference's folder byte for byte the same in the other's, the time of day a
page was dated with aside, and the clipboard's HTML a table of the report's
lines (html.parser), the same paragraphs and cells as the reference's (a
browser writes the HTML it is given again in its own markup: a whole
document, the table's rows in a tbody). The date itself must be the day the
file was written, by the clock the test reads (its modification time).
"""

import collections
import html.parser
import os
import re
import sys
import time

Step = collections.namedtuple("Step", "verb control text")
VERBS = ("type", "paste", "click", "doubleclick", "up", "down", "press", "menu", "answer", "write")
EXPECTED = ("line", "text", "box", "list", "selected", "focus", "window", "entry", "disabled")
Case = collections.namedtuple("Case", "name separator steps")

RESULTS = ["report.txt", "clipboard.txt", "clipboard.html", "heading.txt", "boxes.txt", "DVI.Tex",
           "diz0.PAS"]
DATE = re.compile(r"(Дата:\s\d\d\.\d\d\.\d{4}\s)\d\d:\d\d")
DATED = ("heading.txt", "clipboard.html", "copied.html", "printed.txt")


def unescaped(text):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "r": "\r"}.get(m.group(1), m.group(1)), text)


def read_cases(path):
    cases = []
    with open(path, encoding="utf-8", newline="") as f:
        for line in f.read().split("\n"):
            line = line.rstrip("\r") if line.endswith("\r") else line
            if not line or line.startswith("#"):
                continue
            verb, _, rest = line.partition(" ")
            if verb == "case":
                cases.append(Case(rest, ".", []))
                continue
            if verb == "separator" and len(rest) == 1 and not cases[-1].steps:
                cases[-1] = cases[-1]._replace(separator=rest)
                continue
            control, _, text = rest.partition(" ")
            known = verb in VERBS or (verb == "expect" and control in EXPECTED)
            if not known or not control:
                raise ValueError("an unknown step: " + line)
            cases[-1].steps.append(Step(verb, control, unescaped(text)))
    return cases


def expected_line(step):
    number, _, text = step.text.partition(" ")
    return int(number), text


def expected_text(step):
    control, _, text = step.text.partition(" ")
    return control, text


def comparable(name, data):
    """A result's bytes as compared: the printing date's digits masked; of
    the clipboard's HTML (at the case's end, or after its last copy step),
    its paragraphs and its rows' cells, one a line."""
    if name in ("heading.txt", "printed.txt"):
        return DATE.sub(r"\1##:##", data.decode("utf-8")).encode("utf-8")
    if name in ("clipboard.html", "copied.html"):
        table = _Table()
        table.feed(data.decode("utf-8"))
        table.close()
        texts = table.paragraphs + ["\t".join(row) for row in table.rows]
        return DATE.sub(r"\1##:##", "\n".join(texts)).encode("utf-8")
    return data


class _Table(html.parser.HTMLParser):
    """The paragraphs and the table rows of the clipboard's HTML, as texts."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.paragraphs, self.rows, self._text = [], [], None

    def handle_starttag(self, tag, attrs):
        if tag in ("p", "td"):
            self._text = ""
        elif tag == "tr":
            self.rows.append([])

    def handle_endtag(self, tag):
        if tag == "p":
            self.paragraphs.append(self._text)
        elif tag == "td":
            self.rows[-1].append(self._text)
        if tag in ("p", "td"):
            self._text = None

    def handle_data(self, data):
        if self._text is not None:
            self._text += data


def table_faults(html_text, report_text):
    """What is wrong with the clipboard's HTML for the report's lines: it
    parses to the heading's four paragraphs and 19 rows of two cells, each
    row the label and the value its line is made of."""
    table = _Table()
    table.feed(html_text)
    table.close()
    lines = report_text.split("\r\n")[:-1]
    faults = []
    if len(table.paragraphs) != 4:
        faults.append("%d paragraphs above the table, not the heading's 4" % len(table.paragraphs))
    if len(table.rows) != len(lines):
        faults.append("%d rows for %d lines" % (len(table.rows), len(lines)))
    for n, (row, line) in enumerate(zip(table.rows, lines), 1):
        if len(row) != 2 or not line.startswith(row[0]) or not line.endswith(row[1]) or \
                line[len(row[0]):len(line) - len(row[1])].strip() != "":
            faults.append("row %d %r is not line %r" % (n, row, line))
    return faults


def date_faults(path):
    """What is wrong with the dates a dated result shows: each must be the
    day the file was written (or, just after midnight, the day before)."""
    written = os.path.getmtime(path)
    days = {time.strftime("%d.%m.%Y", time.localtime(written - ago)) for ago in (0, 600)}
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return ["dated %s, written on %s" % (m.group(1), " or ".join(sorted(days)))
            for m in re.finditer(r"Дата:\s(\d\d\.\d\d\.\d{4})", text) if m.group(1) not in days]


def first_difference(a, b):
    """Where two results part: the first line that differs, or the byte."""
    for n, (x, y) in enumerate(zip(a.split(b"\n"), b.split(b"\n")), 1):
        if x != y:
            return "line %d: %r != %r" % (n, x.decode("utf-8", "replace"), y.decode("utf-8", "replace"))
    return "%d bytes != %d bytes" % (len(a), len(b))


def compare(reference, other, names=None):
    """The differences between two folders of results, one message each."""
    differences = []
    for case in sorted(names or os.listdir(reference)):
        made = set(os.listdir(os.path.join(reference, case)))
        for name in sorted(made | set(RESULTS)):
            paths = [os.path.join(folder, case, name) for folder in (reference, other)]
            missing = [p for p in paths if not os.path.isfile(p)]
            if missing:
                differences.append("%s/%s: missing in %s" % (case, name, ", ".join(missing)))
                continue
            data = []
            for p in paths:
                with open(p, "rb") as f:
                    data.append(comparable(name, f.read()))
            if data[0] != data[1]:
                differences.append("%s/%s: %s" % (case, name, first_difference(*data)))
            if name in DATED:
                differences += ["%s: %s" % (p, f) for p in paths for f in date_faults(p)]
        html_path, text_path = (os.path.join(other, case, n) for n in ("clipboard.html", "report.txt"))
        if os.path.isfile(html_path) and os.path.isfile(text_path):
            with open(html_path, encoding="utf-8") as h, open(text_path, encoding="utf-8", newline="") as t:
                differences += ["%s/clipboard.html: %s" % (case, f) for f in table_faults(h.read(), t.read())]
    return differences


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] != "compare":
        sys.exit("usage: cases.py compare REFERENCE OTHER")
    found = compare(sys.argv[2], sys.argv[3])
    for line in found:
        print(line)
    sys.exit(1 if found else 0)
