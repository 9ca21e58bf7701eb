#!/usr/bin/env python3
"""Times the quorvane report against `wc -l` and the awk script of the same
report (bench/report.awk) on synthetic MP files of several sizes.

usage: compare.py [--runs N] [--sizes PxT,...] [--dir DIR] [--quorvane PATH] [--gzip]
                  [--load PATH[,PATH]]

Each file is written once by make_mp.py (kept in DIR for later runs) and read
once before timing so that the page cache is warm. Every run times the three
commands one after the other on the same file; a ratio is taken within one
run and the median over the runs is printed, which keeps the figures steady
on a shared, noisy machine; the load average is printed before and after.
Peak memory is the peak resident set size of the
quorvane process divided by the number of population values in the file.
With --gzip, each file is also compressed once (gzip -6) and the report on
the compressed file is timed against `zcat FILE > /dev/null`. With --load,
each loader given (quorvane_load of the bench build, which loads the file
into a collection with LoadMP; two builds of it for a side-by-side ratio)
is timed in the same runs, with its peak memory per value.
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
START_YEAR = "1"
DELIMITER = ","


def run(command, output):
    """Wall time in seconds and peak resident set size in bytes of a command
    whose standard output goes to the file output."""
    with open(output, "wb") as out:
        begin = time.perf_counter()
        process = subprocess.Popen(command, stdout=out)
        _, status, usage = os.wait4(process.pid, 0)
        seconds = time.perf_counter() - begin
    if status != 0:
        sys.exit(f"{' '.join(command)} failed with status {status}")
    return seconds, usage.ru_maxrss * 1024


def ensure_file(directory, patches, years):
    path = os.path.join(directory, f"p{patches}_y{years}.mp")
    if not os.path.exists(path):
        print(f"writing {path} ...", flush=True)
        subprocess.run([sys.executable, os.path.join(HERE, "make_mp.py"), str(patches), str(years), path + ".part"],
                       check=True)
        os.replace(path + ".part", path)
    with open(path, "rb") as warm:
        while warm.read(1 << 24):
            pass
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sizes", default="400x5000,3000x5000,6000x10000",
                        help="comma-separated PATCHESxYEARS; the first and the last give the growth")
    parser.add_argument("--dir", default="/tmp/quorvane-bench")
    parser.add_argument("--quorvane", default=os.path.join(HERE, "..", "build", "default", "quorvane"))
    parser.add_argument("--gzip", action="store_true", help="also time the report on gzip-compressed files")
    parser.add_argument("--load", default="", help="comma-separated quorvane_load builds to time as well")
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    out = {name: os.path.join(args.dir, name + ".out") for name in ("quorvane", "awk", "wc", "quorvane.gz", "zcat")}
    out["zcat"] = os.devnull

    print("load average before: %.2f %.2f %.2f" % os.getloadavg(), flush=True)
    rows = []
    for size in args.sizes.split(","):
        patches, years = (int(part) for part in size.split("x"))
        values = patches * years
        path = ensure_file(args.dir, patches, years)
        commands = {
            "quorvane": [args.quorvane, path, START_YEAR, DELIMITER],
            "wc": ["wc", "-l", path],
            "awk": ["awk", "-v", "start=" + START_YEAR, "-v", "d=" + DELIMITER, "-f", os.path.join(HERE, "report.awk"), path],
        }
        if args.gzip:
            compressed = path + ".gz"
            if not os.path.exists(compressed):
                with open(compressed + ".part", "wb") as packed:
                    subprocess.run(["gzip", "-6", "-c", path], stdout=packed, check=True)
                os.replace(compressed + ".part", compressed)
            commands["quorvane.gz"] = [args.quorvane, compressed, START_YEAR, DELIMITER]
            commands["zcat"] = ["zcat", compressed]
        loaders = [loader for loader in args.load.split(",") if loader]
        for n, loader in enumerate(loaders):
            commands[f"load{n}"] = [loader, path]
            out[f"load{n}"] = os.devnull
        times = {name: [] for name in commands}
        rss = []
        load_rss = {f"load{n}": [] for n in range(len(loaders))}
        for _ in range(args.runs):
            for name, command in commands.items():
                seconds, peak = run(command, out[name])
                times[name].append(seconds)
                if name == "quorvane":
                    rss.append(peak)
                if name in load_rss:
                    load_rss[name].append(peak)
        with open(out["quorvane"], "rb") as q, open(out["awk"], "rb") as a:
            report = q.read()
            if report != a.read():
                sys.exit(f"{path}: the quorvane and awk reports differ")
        if args.gzip:
            with open(out["quorvane.gz"], "rb") as g:
                if g.read() != report:
                    sys.exit(f"{path}: the reports of the file and of its compressed copy differ")
        rows.append({
            "size": f"{patches} x {years}",
            "mb": os.path.getsize(path) / 1e6,
            "values": values,
            "quorvane": statistics.median(times["quorvane"]),
            "wc": statistics.median(times["wc"]),
            "awk": statistics.median(times["awk"]),
            "q/awk": statistics.median(q / a for q, a in zip(times["quorvane"], times["awk"])),
            "q/wc": statistics.median(q / w for q, w in zip(times["quorvane"], times["wc"])),
            "bytes/value": max(rss) / values,
            "ns/value": statistics.median(times["quorvane"]) / values * 1e9,
            "loads": [(loaders[n], statistics.median(times[f"load{n}"]),
                       statistics.median(l / w for l, w in zip(times[f"load{n}"], times["wc"])),
                       statistics.median(l / f for l, f in zip(times[f"load{n}"], times["load0"])),
                       max(load_rss[f"load{n}"]) / values) for n in range(len(loaders))],
            "gz/zcat": statistics.median(g / z for g, z in zip(times["quorvane.gz"], times["zcat"])) if args.gzip else None,
        })

    print(f"\nmedians of {args.runs} runs; reports byte-identical; load average after: "
          + "%.2f %.2f %.2f" % os.getloadavg() + "\n")
    print(f"{'patches x years':>16} {'MB':>7} {'values':>11} {'quorvane s':>10} {'wc -l s':>8} {'awk s':>7}"
          f" {'q/awk':>6} {'q/wc':>6} {'B/value':>8} {'ns/value':>8}")
    for r in rows:
        print(f"{r['size']:>16} {r['mb']:7.0f} {r['values']:11d} {r['quorvane']:10.3f} {r['wc']:8.3f} {r['awk']:7.3f}"
              f" {r['q/awk']:6.3f} {r['q/wc']:6.1f} {r['bytes/value']:8.1f} {r['ns/value']:8.1f}")
    if args.gzip:
        for r in rows:
            print(f"compressed {r['size']}: quorvane / zcat {r['gz/zcat']:.2f}")
    for r in rows:
        for loader, seconds, per_wc, per_first, per_value in r["loads"]:
            print(f"load {r['size']} by {loader}: {seconds:.3f} s, {per_wc:.1f}x wc -l, "
                  f"{per_first:.2f}x the first loader, {per_value:.1f} B/value")
    if len(rows) > 1:
        print(f"\ncost per value, {rows[-1]['size']} over {rows[0]['size']}: "
              f"{rows[-1]['ns/value'] / rows[0]['ns/value']:.2f}x")


if __name__ == "__main__":
    main()
