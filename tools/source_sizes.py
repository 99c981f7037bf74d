#!/usr/bin/env python3
"""Lists the program's source files over 800 lines and its functions over 120 lines.

A brace-counting pass over each .cpp and .h: string and character literals and // comments are
blanked first; a block opened at namespace or class level whose head has a ')' is a function.
A function may stand over the limit when a comment at its head says why; this lists it anyway.

usage: tools/source_sizes.py [ROOT] [FOLDER...]   (default: the program's seven layers and tools)
"""
import os
import re
import sys

FOLDERS = "platform model ui radio_link files_reports editors core tools".split()
FILE_LIMIT, FUNCTION_LIMIT = 800, 120


def blanked(line):
    line = re.sub(r"'(\\.|[^'\\])*'", "''", line)
    line = re.sub(r'"(\\.|[^"\\])*"', '""', line)
    return re.sub(r"//.*", "", line)


def report(path):
    lines = open(path, errors="replace").read().split("\n")
    if len(lines) > FILE_LIMIT:
        print(f"file {len(lines)} lines: {path}")
    stack, head = [], ""
    for number, line in enumerate(lines, 1):
        for ch in blanked(line):
            if ch == "{":
                outer = all(kind in ("namespace", "class") for kind, _, _ in stack)
                if re.search(r'\bnamespace\b|extern\s*""', head):
                    kind = "namespace"
                elif outer and re.search(r"\b(class|struct|union)\b[^()]*$", head):
                    kind = "class"
                elif outer and ")" in head:
                    kind = "function"
                else:
                    kind = "block"
                stack.append((kind, number, head.strip()[-70:]))
                head = ""
            elif ch == "}":
                kind, start, name = stack.pop()
                if kind == "function" and number - start + 1 > FUNCTION_LIMIT:
                    print(f"function {number - start + 1} lines: {path}:{start} {name}")
                head = ""
            elif ch == ";":
                head = ""
            else:
                head += ch
        head += " "


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    for folder in sys.argv[2:] or FOLDERS:
        for directory, _, files in sorted(os.walk(os.path.join(root, folder))):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    report(os.path.join(directory, name))


main()
