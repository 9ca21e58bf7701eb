#!/usr/bin/env python3
"""Times quorvane-analyze: its default columns on one large file against the
report command on the same file, the patches table against the report, the
rates table and --turnover against the default columns, and eight inputs
of a mid-size file with --jobs 2 against --jobs 1.

usage: analyze.py [--runs N] [--large PxT] [--mid PxT] [--dir DIR] [--build DIR]

The files are written once by make_mp.py (kept in DIR for later runs) and
read once before timing, so that the page cache is warm. Every run times
the two commands of a comparison one after the other, in turns; a ratio is
taken within one run and the median over the runs is printed, which keeps the
figures steady on a shared, noisy machine. The load average before and
after is printed with them.
"""

import argparse
import os
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from compare import ensure_file, run  # noqa: E402

START_YEAR = "1"


def compare(runs, first, second):
    """Median wall times of two commands and the median of their ratio
    second / first, timed one after the other in every run, the first one
    first in even runs and second in odd ones, so that neither gains from
    going first."""
    a, b = [], []
    for n in range(runs):
        if n % 2 == 0:
            a.append(run(first, os.devnull)[0])
            b.append(run(second, os.devnull)[0])
        else:
            b.append(run(second, os.devnull)[0])
            a.append(run(first, os.devnull)[0])
    return statistics.median(a), statistics.median(b), statistics.median(y / x for x, y in zip(a, b))


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--large", default="3000x5000")
    parser.add_argument("--mid", default="400x5000")
    parser.add_argument("--copies", type=int, default=8)
    parser.add_argument("--dir", default="/tmp/quorvane-bench")
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build", "default"))
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    report = os.path.join(args.build, "quorvane")
    analyze = os.path.join(args.build, "quorvane-analyze")

    large = ensure_file(args.dir, *(int(part) for part in args.large.split("x")))
    mid = ensure_file(args.dir, *(int(part) for part in args.mid.split("x")))
    load_before = os.getloadavg()[0]
    report_s, analyze_s, ratio = compare(args.runs, [report, large, START_YEAR, ","], [analyze, START_YEAR, large])
    _, patches_s, patches_ratio = compare(args.runs, [report, large, START_YEAR, ","],
                                          [analyze, "--table", "patches", START_YEAR, large])
    _, rates_s, rates_ratio = compare(args.runs, [analyze, START_YEAR, large],
                                      [analyze, "--table", "rates", START_YEAR, large])
    _, turnover_s, turnover_ratio = compare(args.runs, [analyze, START_YEAR, large],
                                            [analyze, "--turnover", START_YEAR, large])
    inputs = [mid] * args.copies
    one_s, two_s, jobs_ratio = compare(args.runs, [analyze, "--jobs", "1", START_YEAR, *inputs],
                                       [analyze, "--jobs", "2", START_YEAR, *inputs])
    load_after = os.getloadavg()[0]

    print(f"\nmedians of {args.runs} runs; load average {load_before:.1f} before, {load_after:.1f} after, "
          f"{os.cpu_count()} cores\n")
    print(f"{args.large}: report {report_s:.3f} s, analyze (default columns) {analyze_s:.3f} s, "
          f"analyze / report {ratio:.2f} (target at most 2)")
    print(f"{args.large}: --table patches {patches_s:.3f} s, patches / report {patches_ratio:.2f} (target at most 1.5)")
    print(f"{args.large}: --table rates {rates_s:.3f} s, rates / default columns {rates_ratio:.2f} "
          f"(target at most 1.2)")
    print(f"{args.large}: --turnover {turnover_s:.3f} s, turnover / default columns {turnover_ratio:.2f} "
          f"(target at most 1.1)")
    print(f"{args.copies} x {args.mid}: --jobs 1 {one_s:.3f} s, --jobs 2 {two_s:.3f} s, "
          f"speed-up {1 / jobs_ratio:.2f} (target at least 1.7)")


if __name__ == "__main__":
    main()
