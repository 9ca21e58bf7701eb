#!/usr/bin/env python3
"""Writes a synthetic, well-formed MP file of model results.

usage: make_mp.py [--trend R] [--noise S] PATCHES YEARS OUTPUT [SEED]

The layout is that of real results: header lines with the resolution, one
patch line per patch with extra fields, the migration section, the "Pop. ALL"
aggregate block and one population block per patch in shuffled order. Every
year line holds four numbers (mean, low, high, deviation); about one value in
five is zero, and some patches die out and stay at zero.

With --trend or --noise the populations follow a run of the metapopulation
instead: a patch of N individuals and capacity K (3 to 60; N = K/2 at
first) holds N exp(0.5 (1 - N/K) + S z + 0.5 z') a year later (Ricker's
growth), z a normal draw shared by the run's patches (the environment), z'
the patch's own; the capacities change by the factor exp(R) a year (R =
-0.02: two percent less habitat a year). A patch below one individual is
empty, and an empty patch is settled again (5 individuals) with the chance
0.05 a year. R and S default to 0; seeds make the replicates.
"""

import math
import random
import sys


def year_lines(rng, years, pool, zero):
    """The year lines of one patch: a random living stretch, then zeros if
    the patch dies out, with scattered zero years while it lives."""
    dies = rng.random() < 0.1
    end = rng.randrange(years // 4, years) if dies and years > 3 else years
    lines = rng.choices(pool, k=end)
    for k in range(end):
        if rng.random() < 0.17:
            lines[k] = zero
    lines.extend([zero] * (years - end))
    return lines


def run_lines(rng, patches, years, trend, noise):
    """The year lines of every patch in one run with a trend: lists of
    patches x years lines, the run's environment shared by all patches."""
    environment = [noise * rng.gauss(0.0, 1.0) for _ in range(years)]
    blocks = []
    for _ in range(patches):
        capacity = rng.uniform(3.0, 60.0)
        size = capacity / 2
        lines = []
        for year in range(years):
            if size < 1.0:
                size = 5.0 if rng.random() < 0.05 else 0.0
            else:
                room = 1.0 - size / (capacity * math.exp(trend * year))
                size *= math.exp(0.5 * room + environment[year] + 0.5 * rng.gauss(0.0, 1.0))
            mean = int(size) if size >= 1.0 else 0
            sd = round(0.1 * mean, 1)
            lines.append(f"{mean} {max(0, int(mean - 2 * sd))} {int(mean + 2 * sd)} {sd}\n")
        blocks.append(lines)
    return blocks


def main():
    arguments = sys.argv[1:]
    trend, noise = 0.0, 0.0
    while arguments[:1] in (["--trend"], ["--noise"]) and len(arguments) > 1:
        if arguments[0] == "--trend":
            trend = float(arguments[1])
        else:
            noise = float(arguments[1])
        arguments = arguments[2:]
    with_trend = "--trend" in sys.argv or "--noise" in sys.argv
    if len(arguments) not in (3, 4):
        sys.exit(__doc__.strip().splitlines()[2])
    patches, years, output = int(arguments[0]), int(arguments[1]), arguments[2]
    rng = random.Random(int(arguments[3]) if len(arguments) == 4 else 1)
    pool = []
    for _ in range(4096):
        mean = rng.choice([rng.randrange(1, 100), rng.randrange(1, 5000), round(rng.uniform(0.1, 900.0), 2)])
        sd = round(rng.uniform(0.0, 40.0), 1)
        pool.append(f"{mean} {max(0, int(mean - 2 * sd))} {int(mean + 2 * sd)} {sd}\n")
    zero = "0 0 0 0.0\n"

    with open(output, "w", encoding="ascii", newline="\n") as out:
        out.write("Metapopulation model results\n")
        out.write(f"Synthetic landscape of {patches} patches over {years} years\n")
        out.write("Map resolution: 0.25 km per cell\n")
        out.write("Stages: juveniles adults\n")
        out.write("Replications 100, duration %d time steps\n" % years)
        for i in range(1, patches + 1):
            x, y = rng.uniform(0.0, 500.0), rng.uniform(0.0, 500.0)
            out.write(f"Patch {i},{x:.3f},{y:.3f},habitat_{i}.KCH,{rng.randrange(50, 900)},0.85,1\n")
        out.write("Migration\nTRUE\n")
        out.write("0.000,0.120,0.050,0.000\n")
        out.write("Simulation results\nPop. ALL\n")
        out.writelines(rng.choices(pool, k=years))
        order = list(range(1, patches + 1))
        rng.shuffle(order)
        blocks = run_lines(rng, patches, years, trend, noise) if with_trend else None
        for number in order:
            out.write(f"Pop. {number}\n")
            out.writelines(blocks[number - 1] if with_trend else year_lines(rng, years, pool, zero))
        out.write("Occupancy summary\nend of results\n")


if __name__ == "__main__":
    main()
