#!/usr/bin/env python3
"""The catalogue CSV against an independent reader and writer, Python's csv module.

    catalogue_csv_test.py DIZTABLE

1. A catalogue with awkward values and names is written as DVI.Tex;
   `diztable --catalogue-csv` exports it in each encoding, with the decimal
   point and with the decimal comma; csv.reader reads every cell back to the
   record's value, bit for bit.
2. csv.writer writes the same values with the columns and the rows shuffled,
   in several dialects; `diztable --import-csv` takes each into a folder
   without a catalogue (the built-in table is the base, every slot named) and
   into a copy of the original file, which stays byte for byte the same.
Exits non-zero with a message on the first difference.
"""
import csv
import io
import math
import os
import random
import struct
import subprocess
import sys
import tempfile

RECORD = struct.Struct("<B10s5sddddBB6s")
COLUMNS = ["slot", "nazv", "obor0", "moch0", "DD", "SS", "mat", "bb"]
REALS = COLUMNS[2:6]

NAMES = ["K84EF", 'O"N', "A,B", "A;B", "two\nlines", "cr\r\nlf", "", "Дизель",
         "ЁжикЪ№", "ABCDEFGHIJ", " spaced ", '"', "a;b,c\"d"]
VALUES = [122.0, 2900.0, 0.1, 1 / 3, -0.0, 0.0, 5e-324, 2.2250738585072014e-308,
          1.7976931348623157e308, -1.7976931348623157e308, math.inf, -math.inf,
          math.nan, 1e-5, 6.02214076e23, 123456789.123456789, -2.5e-300]


def catalogue():
    """The 90 records as (name, [four reals], mat, bb, gap1, gap2)."""
    rows = []
    for k in range(1, 91):
        reals = [VALUES[(4 * k + i) % len(VALUES)] for i in range(4)]
        rows.append((NAMES[k % len(NAMES)], reals, (k * 37) % 256, 255 - k,
                     bytes([k] * 5), bytes([255 - k] * 6)))
    return rows


def image(rows):
    out = b""
    for name, reals, mat, bb, gap1, gap2 in rows:
        raw = name.encode("cp1251")
        out += RECORD.pack(len(raw), raw.ljust(10, b"\0"), gap1, *reals, mat, bb, gap2)
    return out


def fields(data):
    """name, the four reals' bits, mat, bb of each record of a catalogue image."""
    out = []
    for k in range(90):
        length, name, _, a, b, c, d, mat, bb, _ = RECORD.unpack_from(data, 56 * k)
        out.append((name[:length].decode("cp1251"), [bits(x) for x in (a, b, c, d)], mat, bb))
    return out


def bits(x):
    return struct.pack("<d", math.nan if math.isnan(x) else x)


def fail(message):
    sys.exit("catalogue_csv_test: " + message)


def run(diztable, folder, *args):
    return subprocess.run([diztable, *args], cwd=folder, capture_output=True, timeout=60)


def check_export(diztable, folder, rows):
    expected = fields(image(rows))
    for encoding in ("utf-8", "cp1251"):
        for comma in (False, True):
            args = ["--catalogue-csv", "--encoding", "utf8" if encoding == "utf-8" else "cp1251"]
            if comma:
                args.append("--decimal-comma")
            done = run(diztable, folder, *args)
            if done.returncode != 0:
                fail(f"{args}: exit {done.returncode}: {done.stderr!r}")
            text = done.stdout.decode(encoding)
            table = list(csv.reader(io.StringIO(text, newline=""), delimiter=";" if comma else ","))
            if table[0] != COLUMNS or len(table) != 91:
                fail(f"{args}: header {table[0]}, {len(table)} rows")
            for k, row in enumerate(table[1:], start=1):
                name, reals, mat, bb = expected[k - 1]
                got = [float(cell.replace(",", ".") if comma else cell) for cell in row[2:6]]
                if (int(row[0]) != k or row[1] != name or [bits(x) for x in got] != reals
                        or int(row[6]) != mat or int(row[7]) != bb):
                    fail(f"{args}: row {k} reads {row}, the record holds {expected[k - 1]}")


def write_csv(rows, dialect, seed):
    """The rows by csv.writer, columns and rows shuffled; returns bytes."""
    encoding, delimiter, quoting, terminator, comma = dialect
    shuffle = random.Random(seed)
    order = COLUMNS[:]
    shuffle.shuffle(order)
    slots = list(range(1, 91))
    shuffle.shuffle(slots)
    buffer = io.StringIO(newline="")
    writer = csv.writer(buffer, delimiter=delimiter, quoting=quoting, lineterminator=terminator)
    writer.writerow(order)
    for k in slots:
        name, reals, mat, bb, _, _ = rows[k - 1]
        cells = {"slot": k, "nazv": name, "mat": mat, "bb": bb}
        for column, x in zip(REALS, reals):
            cells[column] = repr(x).replace(".", ",") if comma else x
        writer.writerow([cells[c] for c in order])
    return buffer.getvalue().encode(encoding)


def check_import(diztable, folder, rows):
    original = image(rows)
    dialects = [
        ("utf-8", ",", csv.QUOTE_MINIMAL, "\r\n", False),
        ("utf-8-sig", ";", csv.QUOTE_ALL, "\n", True),
        ("cp1251", ",", csv.QUOTE_NONNUMERIC, "\n", False),
        ("cp1251", ";", csv.QUOTE_MINIMAL, "\r\n", True),
    ]
    for seed, dialect in enumerate(dialects):
        csv_path = os.path.join(folder, f"python{seed}.csv")
        with open(csv_path, "wb") as f:
            f.write(write_csv(rows, dialect, seed))
        for over in ("nothing", "the same catalogue"):
            target = os.path.join(folder, f"import{seed}-{over.split()[-1]}")
            os.mkdir(target)
            if over != "nothing":
                with open(os.path.join(target, "DVI.Tex"), "wb") as f:
                    f.write(original)
            done = run(diztable, target, "--import-csv", csv_path)
            if done.returncode != 0:
                fail(f"{dialect} over {over}: exit {done.returncode}: {done.stderr.decode()}")
            with open(os.path.join(target, "DVI.Tex"), "rb") as f:
                written = f.read()
            if not os.path.exists(os.path.join(target, "diz0.PAS")):
                fail(f"{dialect} over {over}: no diz0.PAS")
            if over == "nothing" and fields(written) != fields(original):
                fail(f"{dialect}: the fields differ from the catalogue's")
            if over != "nothing" and written != original:
                fail(f"{dialect} over the same catalogue: the bytes differ")


def main():
    diztable = os.path.abspath(sys.argv[1])
    rows = catalogue()
    with tempfile.TemporaryDirectory(prefix="diz-csv-") as folder:
        with open(os.path.join(folder, "DVI.Tex"), "wb") as f:
            f.write(image(rows))
        check_export(diztable, folder, rows)
        check_import(diztable, folder, rows)
    print("catalogue_csv_test: export read and imports written as Python's csv module sees them")


if __name__ == "__main__":
    main()
