#!/usr/bin/env python3
"""Writes a synthetic, well-formed MP file of model results.

usage: make_mp.py PATCHES YEARS OUTPUT [SEED]

The layout is that of real results: header lines with the resolution, one
patch line per patch with extra fields, the migration section, the "Pop. ALL"
aggregate block and one population block per patch in shuffled order. Every
year line holds four numbers (mean, low, high, deviation); about one value in
five is zero, and some patches die out and stay at zero.
"""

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


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__.strip().splitlines()[2])
    patches, years, output = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(int(sys.argv[4]) if len(sys.argv) == 5 else 1)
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
        for number in order:
            out.write(f"Pop. {number}\n")
            out.writelines(year_lines(rng, years, pool, zero))
        out.write("Occupancy summary\nend of results\n")


if __name__ == "__main__":
    main()
