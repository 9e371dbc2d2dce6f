#!/usr/bin/python3
"""What a WebAssembly module holds: its size and gzip-compressed size, each
section's size, and the largest functions of its code by their bodies' bytes.

    wasm_contents.py MODULE.wasm [--symbols MODULE.symbols] [--top 25]

--symbols is the map that the link writes with --emit-symbol-map (one
"index:name" a line, the index counting the imported functions first, the
name demangled with \\XX for the bytes that C++ names need); without it a
function is named by its index. For example a module of one imported and two
own functions, "0:abort", "1:main" and "2:f(int)", lists main and f(int) by
the sizes of their bodies.
"""

import argparse
import gzip
import re

SECTIONS = ["custom", "type", "import", "function", "table", "memory", "global", "export",
            "start", "element", "code", "data", "data count", "tag"]


def leb128(data, at):
    """An unsigned LEB128 number at data[at:]: (value, the offset after it)."""
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def name_at(data, at):
    length, at = leb128(data, at)
    return data[at:at + length].decode("utf-8", "replace"), at + length


def imported_functions(data, at):
    """How many functions the import section at data[at:] brings in."""
    count, at = leb128(data, at)
    functions = 0
    for _ in range(count):
        _, at = name_at(data, at)
        _, at = name_at(data, at)
        kind = data[at]
        at += 1
        if kind == 0:  # a function: its type's index
            _, at = leb128(data, at)
            functions += 1
        elif kind == 1:  # a table: its element type and limits
            at += 1
            flags, at = leb128(data, at)
            _, at = leb128(data, at)
            if flags & 1:
                _, at = leb128(data, at)
        elif kind == 2:  # a memory: its limits
            flags, at = leb128(data, at)
            _, at = leb128(data, at)
            if flags & 1:
                _, at = leb128(data, at)
        elif kind == 3:  # a global: its type and mutability
            at += 2
        elif kind == 4:  # a tag: its attribute and type
            at += 1
            _, at = leb128(data, at)
    return functions


def read_module(data):
    """The sections [(name, size)] and the bodies' sizes [(size, function
    index)] of a module's bytes."""
    if data[:4] != b"\0asm":
        raise ValueError("not a WebAssembly module")
    sections, bodies, imported = [], [], 0
    at = 8
    while at < len(data):
        kind = data[at]
        size, at = leb128(data, at + 1)
        name = SECTIONS[kind] if kind < len(SECTIONS) else "section %d" % kind
        if kind == 0:
            name = 'custom "%s"' % name_at(data, at)[0]
        elif kind == 2:
            imported = imported_functions(data, at)
        elif kind == 10:
            count, body = leb128(data, at)
            for index in range(count):
                length, start = leb128(data, body)
                bodies.append((length, imported + index))
                body = start + length
        sections.append((name, size))
        at += size
    return sections, bodies


def read_symbols(path):
    names = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            index, _, name = line.rstrip("\n").partition(":")
            names[int(index)] = re.sub(r"\\([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)),
                                       name)
    return names


# The standard library's long names as they are written.
SHORTER = [("std::__2::", "std::"),
           ("std::basic_string<char, std::char_traits<char>, std::allocator<char> >", "std::string"),
           ("std::basic_string_view<char, std::char_traits<char> >", "std::string_view"),
           ("std::basic_string<char16_t, std::char_traits<char16_t>, std::allocator<char16_t> >",
            "std::u16string")]


def shortened(name, width=110):
    for long, short in SHORTER:
        name = name.replace(long, short)
    return name if len(name) <= width else name[:width - 3] + "..."


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("module")
    parser.add_argument("--symbols")
    parser.add_argument("--top", type=int, default=25)
    args = parser.parse_args()
    with open(args.module, "rb") as f:
        data = f.read()
    sections, bodies = read_module(data)
    names = read_symbols(args.symbols) if args.symbols else {}
    print("%s: %d bytes, %d gzip-compressed" % (args.module, len(data),
                                                 len(gzip.compress(data, 9))))
    print("  sections:")
    for name, size in sections:
        print("    %-20s %8d" % (name, size))
    code = sum(size for size, _ in bodies)
    print("  the %d largest of %d functions (%d bytes of code):" % (
        min(args.top, len(bodies)), len(bodies), code))
    for size, index in sorted(bodies, reverse=True)[:args.top]:
        print("    %6d  %s" % (size, shortened(names.get(index, "function %d" % index))))


if __name__ == "__main__":
    main()
