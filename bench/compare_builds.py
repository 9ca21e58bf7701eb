#!/usr/bin/env python3
"""Runs two builds of quorvane on generated MP files, sound and damaged, and
checks that standard output, standard error and the exit status agree byte
for byte.

usage: compare_builds.py OLD NEW [--files N] [--dir DIR]

The sound files come from make_mp.py with several sizes and seeds; each is
damaged in many ways: cut at line ends and inside lines, lines swapped,
dropped or doubled, values replaced by NA, blank or signed, exponent and
hexadecimal forms, duplicate and wrong block headers, patch lines damaged.
Every file is also compressed with gzip, whole and cut short, and read from
standard input once.
"""

import argparse
import gzip
import os
import random
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def damaged(rng, text):
    """Damaged copies of the text of a sound file, with what was done."""
    lines = text.split(b"\n")
    body = [i for i, line in enumerate(lines) if line and not line.startswith(b"Pop.")]
    headers = [i for i, line in enumerate(lines) if line.startswith(b"Pop. ") and line != b"Pop. ALL"]
    patches = [i for i, line in enumerate(lines) if b".KCH" in line]
    variants = []

    def edit(name, change):
        copy = list(lines)
        change(copy)
        variants.append((name, b"\n".join(copy)))

    for cut in sorted(rng.sample(range(1, len(text)), 6)):
        variants.append((f"cut at byte {cut}", text[:cut]))
    for cut in sorted(rng.sample(range(1, len(lines)), 4)):
        variants.append((f"cut after line {cut}", b"\n".join(lines[:cut]) + b"\n"))
    at = rng.choice(body)
    edit("swapped lines", lambda c: c.__setitem__(slice(at, at + 2), [c[at + 1], c[at]]))
    for word in (b"NA", b"-", b"", b"   ", b"-0", b"0.0e7", b"1e-400", b"0x0p3", b"nan", b"-inf", b".0", b"0.",
                 b"+0", b"0,5", b"00000000.000000001", b"0.00000000", b"\t0", b" 0 12", b"5e", b"0e", b"12abc"):
        i = rng.choice(body)
        edit(f"value {word!r} on line {i + 1}", lambda c, i=i, w=word: c.__setitem__(i, w))
    i = rng.choice(body)
    edit("dropped year line", lambda c: c.pop(i))
    edit("doubled year line", lambda c: c.insert(i, c[i]))
    edit("blank line between blocks", lambda c: c.insert(headers[-1], b""))
    if len(headers) > 1:
        edit("duplicate header", lambda c: c.__setitem__(headers[1], c[headers[0]]))
    edit("header naming no patch", lambda c: c.__setitem__(headers[0], b"Pop. 99999"))
    edit("header without number", lambda c: c.__setitem__(headers[0], b"Pop. Ash Copse"))
    edit("short patch line", lambda c: c.__setitem__(patches[0], b"Lonely"))
    if len(patches) > 1:
        edit("duplicate patch name", lambda c: c.__setitem__(patches[1], c[patches[0]]))
    edit("carriage returns", lambda c: c.__setitem__(slice(None), [line + b"\r" for line in c]))
    edit("no aggregate block end", lambda c: c.__setitem__(slice(None), [l for l in c if not l.startswith(b"Pop. ")]))
    return variants


def run(binary, path, start, stdin=None):
    if stdin is not None:
        with open(stdin, "rb") as source:
            result = subprocess.run([binary, "-", start, ","], stdin=source, capture_output=True)
    else:
        result = subprocess.run([binary, path, start, ","], capture_output=True)
    return result.returncode, result.stdout, result.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--files", type=int, default=6)
    parser.add_argument("--dir", default="/tmp/quorvane-compare")
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    rng = random.Random(7)
    compared = differ = 0
    for n in range(args.files):
        patches, years = rng.choice([(1, 1), (3, 4), (12, 30), (40, 200), (200, 1500)])
        sound = os.path.join(args.dir, f"sound{n}.mp")
        subprocess.run([sys.executable, os.path.join(HERE, "make_mp.py"), str(patches), str(years), sound, str(n)],
                       check=True)
        with open(sound, "rb") as f:
            text = f.read()
        cases = [("sound", text)] + damaged(rng, text)
        for k, (name, data) in enumerate(cases):
            path = os.path.join(args.dir, f"case{n}_{k}.mp")
            with open(path, "wb") as f:
                f.write(data)
            packed = gzip.compress(data)
            paths = [(path, None), (path + ".gz", None), (path + ".cut.gz", None), (None, path)]
            with open(path + ".gz", "wb") as f:
                f.write(packed)
            with open(path + ".cut.gz", "wb") as f:
                f.write(packed[: max(2, len(packed) * 2 // 3)])
            for start in ("1", "2147483000", "-7"):
                for file, stdin in paths:
                    compared += 1
                    old, new = run(args.old, file, start, stdin), run(args.new, file, start, stdin)
                    if old != new:
                        differ += 1
                        print(f"DIFFER: {name} ({file or 'stdin ' + stdin}, start {start}):\n  old {old[0]} "
                              f"{old[2][:300]!r}\n  new {new[0]} {new[2][:300]!r}")
    print(f"{compared} runs compared, {differ} differ")
    sys.exit(1 if differ else 0)


if __name__ == "__main__":
    main()
