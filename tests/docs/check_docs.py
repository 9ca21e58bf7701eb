#!/usr/bin/env python3
"""Checks the documentation against the repository, without a network:

- a block that follows a marker line <!-- example: PATH --> shows the file
  PATH (relative to the repository) exactly as it stands, so that the
  examples the tests run are the examples the reader sees;
- every file of examples/ but the MP files (and the folders of MP files)
  is shown so somewhere;
- every relative link and image resolves to a file or folder, and a
  #anchor to a heading of the Markdown file it names.

Usage: check_docs.py SOURCE_DIR. Prints one line per fault and fails.
"""

import glob
import os
import re
import sys

MARKER = re.compile(r"^<!-- example: (\S+) -->$")
FENCE = re.compile(r"^(```+|~~~+)")
LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
INLINE_CODE = re.compile(r"`+[^`]*`+")


def documents(source):
    names = ["README.md", "CONTRIBUTING.md", "r/README.md"] + sorted(
        os.path.relpath(path, source) for path in glob.glob(os.path.join(source, "docs", "*.md")))
    return [name for name in names if os.path.exists(os.path.join(source, name))]


def read_lines(path):
    with open(path, encoding="utf-8") as text:
        return text.read().split("\n")


def prose_and_blocks(lines):
    """Yields (line number, line, inside a fenced block) for every line."""
    fence = None
    for number, line in enumerate(lines, 1):
        opening = FENCE.match(line)
        if fence is None and opening:
            fence = opening.group(1)
            yield number, line, True
        elif fence is not None:
            if line.startswith(fence) and line.strip() == fence:
                fence = None
            yield number, line, True
        else:
            yield number, line, False


def slug(heading):
    """The anchor of a heading, as the usual Markdown hosts make it."""
    text = heading.strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(lines):
    found = set()
    for _, line, in_block in prose_and_blocks(lines):
        heading = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if heading and not in_block:
            base = slug(heading.group(1))
            name, count = base, 1
            while name in found:
                name, count = f"{base}-{count}", count + 1
            found.add(name)
    return found


def check_examples(source, name, lines, shown, faults):
    for index, line in enumerate(lines):
        marker = MARKER.match(line)
        if not marker:
            continue
        where = f"{name}:{index + 1}"
        path = marker.group(1)
        start = index + 1
        while start < len(lines) and lines[start] == "":
            start += 1
        opening = FENCE.match(lines[start]) if start < len(lines) else None
        if not opening:
            faults.append(f"{where}: the marker of {path} is not followed by a fenced block")
            continue
        end = start + 1
        while end < len(lines) and lines[end].strip() != opening.group(1):
            end += 1
        block = "\n".join(lines[start + 1:end]) + "\n"
        file_path = os.path.join(source, path)
        if not os.path.isfile(file_path):
            faults.append(f"{where}: {path} does not exist")
            continue
        with open(file_path, encoding="utf-8") as example:
            if example.read() != block:
                faults.append(f"{where}: the block differs from {path}; copy the file into it")
        shown.add(os.path.normpath(path))


def check_links(source, name, lines, faults):
    """Checks the links of the prose; a link's text may run over lines."""
    folder = os.path.dirname(os.path.join(source, name))
    prose = "\n".join("" if in_block else line for _, line, in_block in prose_and_blocks(lines))
    prose = INLINE_CODE.sub(lambda code: "\n" * code.group(0).count("\n"), prose)
    for link in LINK.finditer(prose):
        target = link.group(1)
        number = prose.count("\n", 0, link.start()) + 1
        if re.match(r"^[a-z][a-z0-9+.-]*:", target):  # https:, mailto:
            continue
        path, _, anchor = target.partition("#")
        resolved = os.path.normpath(os.path.join(folder, path)) if path else os.path.join(source, name)
        if not os.path.exists(resolved):
            faults.append(f"{name}:{number}: the link {target} names nothing")
        elif anchor and resolved.endswith(".md") and anchor not in anchors(read_lines(resolved)):
            faults.append(f"{name}:{number}: the link {target} names no heading of {os.path.relpath(resolved, source)}")


def main():
    source = os.path.abspath(sys.argv[1])
    faults = []
    shown = set()
    for name in documents(source):
        lines = read_lines(os.path.join(source, name))
        check_examples(source, name, lines, shown, faults)
        check_links(source, name, lines, faults)
    for path in sorted(glob.glob(os.path.join(source, "examples", "*"))):
        relative = os.path.relpath(path, source)
        if os.path.isfile(path) and not path.endswith((".mp", ".gz")) and relative not in shown:
            faults.append(f"{relative} is shown in no document (<!-- example: {relative} --> before a fenced block)")
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
