#!/usr/bin/python3
"""Times the Python package: quorvane.load of the large file against the
report command on it, and analyze_many of eight mid-size files on a Dask
LocalCluster of two worker processes against one of one.

usage: /usr/bin/python3 bench/python.py [--runs N] [--large PxT] [--mid PxT] [--copies N]
                                        [--dir DIR] [--build DIR] [--loader PATH]

Run it with Debian's interpreter after `cmake --workflow --preset default`,
which builds the package into BUILD/python. The files are written once by
make_mp.py (kept in DIR) and read once before timing, so that the page cache
is warm. Every run times the two sides of a comparison one after the other,
a ratio is taken within a run and the median over the runs is printed, with
the load average before and after. load is timed in this process (the call
alone: the file read, every value stored and the numpy arrays filled); the
report command is timed as a process, start and exit included, and so is
the library's load alone (quorvane_load of the bench build, when built:
`cmake --preset bench && cmake --build build/bench --target quorvane_load`),
which is what quorvane.load cannot be faster than. Both
clusters are started before the runs and warmed up with one untimed call.
The cores that the machine had to spare, measured with two CPU-bound
processes before and after the cluster runs, say whether a speed-up was to
be had.
"""

import argparse
import gc
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from compare import ensure_file, run  # noqa: E402

START_YEAR = 1


def timed(call):
    begin = time.perf_counter()
    result = call()
    return time.perf_counter() - begin, result


SPIN = [sys.executable, "-c", "x = 0\nfor i in range(5_000_000): x += i"]


def cores_to_spare(runs=3):
    """How many cores two CPU-bound processes found: twice the time of one
    such process alone over the time of two at once, the median of runs
    (2 on an idle machine of two or more cores, 1 when only one core is
    free)."""
    ratios = []
    for _ in range(runs):
        alone = run(SPIN, os.devnull)[0]
        begin = time.perf_counter()
        processes = [subprocess.Popen(SPIN) for _ in range(2)]
        for process in processes:
            process.wait()
        ratios.append(2 * alone / (time.perf_counter() - begin))
    return statistics.median(ratios)


def compare(runs, first, second):
    """Median times of two calls and the median of the ratio second / first,
    timed one after the other in every run."""
    a, b = [], []
    for _ in range(runs):
        gc.collect()
        a.append(first())
        gc.collect()
        b.append(second())
    return statistics.median(a), statistics.median(b), statistics.median(y / x for x, y in zip(a, b))


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--large", default="3000x5000")
    parser.add_argument("--mid", default="400x5000")
    parser.add_argument("--copies", type=int, default=8)
    parser.add_argument("--dir", default="/tmp/quorvane-bench")
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build", "default"))
    parser.add_argument("--loader", default=os.path.join(HERE, "..", "build", "bench", "bench", "quorvane_load"))
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    package = os.path.abspath(os.path.join(args.build, "python"))
    sys.path.insert(0, package)
    # The Dask workers are new processes: they find the package the same way.
    os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [package, os.environ.get("PYTHONPATH")]))
    import quorvane
    from distributed import Client, LocalCluster, get_task_stream

    report = os.path.join(args.build, "quorvane")
    large = ensure_file(args.dir, *(int(part) for part in args.large.split("x")))
    mid = ensure_file(args.dir, *(int(part) for part in args.mid.split("x")))
    load_before = os.getloadavg()

    def load_once():
        seconds, landscape = timed(lambda: quorvane.load(large, START_YEAR))
        del landscape
        return seconds

    def report_once():
        return run([report, large, str(START_YEAR), ","], os.devnull)[0]

    report_s, load_s, load_ratio = compare(args.runs, report_once, load_once)
    library = None
    if os.path.exists(args.loader):
        library = compare(args.runs, report_once, lambda: run([args.loader, large], os.devnull)[0])

    inputs = [mid] * args.copies
    clusters = [LocalCluster(n_workers=n, threads_per_worker=1, processes=True, host="127.0.0.1",
                             dashboard_address=None) for n in (1, 2)]
    clients = [Client(cluster) for cluster in clusters]
    # The time the workers spent on the files, per file: when it grows with
    # two workers, the second one found no free core.
    task_seconds = [[], []]

    def analyze_many_once(n):
        with get_task_stream(clients[n]) as stream:
            seconds = timed(lambda: quorvane.analyze_many(inputs, START_YEAR, client=clients[n]))[0]
        for task in stream.data:
            task_seconds[n] += [sum(part["stop"] - part["start"] for part in task["startstops"]
                                    if part["action"] == "compute")]
        return seconds

    try:
        spare_before = cores_to_spare()
        for client in clients:
            quorvane.analyze_many(inputs[:2], START_YEAR, client=client)
        one_s, two_s, many_ratio = compare(args.runs, lambda: analyze_many_once(0), lambda: analyze_many_once(1))
    finally:
        for client, cluster in zip(clients, clusters):
            client.close()
            cluster.close()
    load_after = os.getloadavg()
    spare_after = cores_to_spare()

    print(f"\nmedians of {args.runs} runs; load average (1, 5, 15 min) "
          f"{' '.join(f'{v:.1f}' for v in load_before)} before, "
          f"{' '.join(f'{v:.1f}' for v in load_after)} after; {os.cpu_count()} cores\n")
    print(f"{args.large}: report {report_s:.3f} s, quorvane.load {load_s:.3f} s, "
          f"load / report {load_ratio:.2f} (target at most 1.2)")
    if library:
        print(f"{args.large}: report {library[0]:.3f} s, the library's load alone (quorvane_load) {library[1]:.3f} s, "
              f"ratio {library[2]:.2f}")
    print(f"{args.copies} x {args.mid}: analyze_many on 1 worker {one_s:.3f} s, on 2 workers {two_s:.3f} s, "
          f"speed-up {1 / many_ratio:.2f} (target at least 1.6)")
    print(f"{args.copies} x {args.mid}: a worker's time per file (median) {statistics.median(task_seconds[0]):.3f} s "
          f"with 1 worker, {statistics.median(task_seconds[1]):.3f} s with 2; cores to spare "
          f"{spare_before:.1f} before, {spare_after:.1f} after (2 CPU-bound processes at once ran "
          f"that many times as fast as one)")


if __name__ == "__main__":
    main()
