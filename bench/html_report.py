#!/usr/bin/env python3
"""Times quorvane-analyze with and without --html on the same files, side by
side, and gives the page's size and, where node and the browser test's
node_modules are installed, the time headless Chromium takes to open and
draw it (bench/html_draw.mjs).

usage: html_report.py [--runs N] [--sets NxPxT,...] [--dir DIR] [--build DIR]

A set NxPxT is N files of P patches and T years, written by make_mp.py with
the seeds 1 to N into DIR/PxT/ (kept for later runs) and read once before
timing, so that the page cache is warm. Every run times the two commands one
after the other, in turns; the ratio is taken within one run and the median
over the runs is printed, with the load average before and after.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from analyze import compare  # noqa: E402
import make_mp  # noqa: E402

START_YEAR = "2001"


def ensure_files(directory, count, patches, years):
    folder = os.path.join(directory, f"{patches}x{years}")
    os.makedirs(folder, exist_ok=True)
    paths = []
    for seed in range(1, count + 1):
        path = os.path.join(folder, f"run{seed:04d}.mp")
        if not os.path.exists(path):
            print(f"writing {path} ...", flush=True)
            sys.argv = ["make_mp.py", str(patches), str(years), path + ".part", str(seed)]
            make_mp.main()
            os.replace(path + ".part", path)
        with open(path, "rb") as warm:
            while warm.read(1 << 24):
                pass
        paths.append(path)
    return paths


def draw_times(page):
    """Milliseconds to open and draw the page and of its script alone, the
    medians of three loads; None without node or node_modules."""
    node = shutil.which("node")
    if node is None or not os.path.isdir(os.path.join(HERE, "..", "node_modules", "playwright-core")):
        return None
    result = subprocess.run([node, os.path.join(HERE, "html_draw.mjs"), page, "3"], check=True, capture_output=True,
                            text=True)
    opened, script = (float(word) for word in result.stdout.split())
    return opened, script


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sets", default="1x3000x5000,20x3000x100,1000x3000x100")
    parser.add_argument("--dir", default="/tmp/quorvane-bench")
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build", "default"))
    args = parser.parse_args()
    analyze = os.path.join(args.build, "quorvane-analyze")

    rows = []
    for set_text in args.sets.split(","):
        count, patches, years = (int(part) for part in set_text.split("x"))
        paths = ensure_files(args.dir, count, patches, years)
        page = os.path.join(args.dir, f"report_{set_text}.html")
        load_before = os.getloadavg()[0]
        plain_s, html_s, ratio = compare(args.runs, [analyze, START_YEAR, *paths],
                                         [analyze, "--html", page, START_YEAR, *paths])
        load_after = os.getloadavg()[0]
        rows.append((set_text, plain_s, html_s, ratio, os.path.getsize(page) / 1e6, draw_times(page),
                     load_before, load_after))

    print(f"\nmedians of {args.runs} runs, {os.cpu_count()} cores\n")
    for set_text, plain_s, html_s, ratio, megabytes, drawn, before, after in rows:
        shown = "no browser" if drawn is None else f"opened and drawn in {drawn[0]:.0f} ms (script {drawn[1]:.0f} ms)"
        print(f"{set_text}: analyze {plain_s:.3f} s, with --html {html_s:.3f} s, ratio {ratio:.3f} (target at most 1.2); "
              f"page {megabytes:.2f} MB (target below 5); {shown} (target under 2 s); "
              f"load average {before:.1f} before, {after:.1f} after")


if __name__ == "__main__":
    main()
