"""The table of operator's cases (tests/replay/cases.txt) as the Python
drivers read it (the browser page's test), and the comparison of what two
front ends left after the same cases.

    cases = read_cases(path)
    cases[1].name == "Slot6ThenZeroCalculationGives200And5"
    cases[1].steps[0] == Step("type", "SpinEdit1", "6")
    expected_line(cases[1].steps[4]) == (16, "постоянная времени судна 200")

    python3 cases.py compare REFERENCE OTHER   # exit 1, naming each difference

Each front end's driver leaves one folder per case (its name) holding the
files named in cases.txt; compare() finds them byte for byte the same, the
printed heading's date digits aside.
"""

import collections
import os
import re
import sys

Step = collections.namedtuple("Step", "verb control text")
Case = collections.namedtuple("Case", "name separator steps")

RESULTS = ["report.txt", "clipboard.txt", "heading.txt", "boxes.txt", "DVI.Tex", "diz0.PAS"]
DATE_LINE = re.compile(r"^(Дата: )\d\d\.\d\d\.\d{4} \d\d:\d\d$", re.M)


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
            known = verb in ("type", "paste", "click", "up", "down") or (
                verb == "expect" and control in ("line", "text", "box"))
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
    """A result's bytes as compared: the heading's date digits masked."""
    if name == "heading.txt":
        return DATE_LINE.sub(r"\1##.##.#### ##:##", data.decode("utf-8")).encode("utf-8")
    return data


def compare(reference, other, names=None):
    """The differences between two folders of results, one message each."""
    differences = []
    for case in sorted(names or os.listdir(reference)):
        for name in RESULTS:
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
                differences.append("%s/%s: %r != %r" % (case, name, data[0][:200], data[1][:200]))
    return differences


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] != "compare":
        sys.exit("usage: cases.py compare REFERENCE OTHER")
    found = compare(sys.argv[2], sys.argv[3])
    for line in found:
        print(line)
    sys.exit(1 if found else 0)
