#!/usr/bin/env python3
"""Writes a synthetic, well-formed MP file of model results.

The layout is that of real results: header lines with the resolution, one
patch line per patch with extra fields, the migration section, the "Pop. ALL"
aggregate block and one population block per patch in shuffled order. Every
year line holds four numbers (mean, low, high, deviation). Patches lie at
random in a square of 500 x 500 map units (0.25 km each).

By default about one value in five is zero, and some patches die out and
stay at zero. With --north SPEED the range moves north at a known speed
instead: a patch is occupied in a year when it lies in a band of suitable
habitat whose southern edge starts at y = 0 and moves north by SPEED map
units a year, and a patch in the band is empty in about one year in five
(--gaps); so the range margins, the centres and the occupied area move at
the band's speed, give or take the randomness of the patches, as the rates
of range-shift studies are tested on.

With --trend or --noise the populations follow a run of the metapopulation
instead: a patch of N individuals and capacity K (3 to 60; N = K/2 at
first) holds N exp(0.5 (1 - N/K) + S z + 0.5 z') a year later (Ricker's
growth), z a normal draw shared by the run's patches (the environment), z'
the patch's own; the capacities change by the factor exp(R) a year (R =
-0.02: two percent less habitat a year). A patch below one individual is
empty, and an empty patch is settled again (5 individuals) with the chance
0.05 a year. R and S default to 0; seeds make the replicates.
"""

import argparse
import math
import random

SIDE = 500.0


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



def band_lines(rng, years, pool, zero, y, band):
    """The year lines of a patch at y: occupied while the band (the options
    north, band and gaps) covers it, except in about a share gaps of those
    years."""
    lines = []
    for year in range(years):
        south = band.north * year
        inside = south <= y <= south + band.band
        lines.append(rng.choice(pool) if inside and rng.random() >= band.gaps else zero)
    return lines


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0],
                                     epilog="\n".join(__doc__.strip().splitlines()[2:]),
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("patches", metavar="PATCHES", type=int, help="the number of patches")
    parser.add_argument("years", metavar="YEARS", type=int, help="the number of simulated years")
    parser.add_argument("output", metavar="OUTPUT", help="the MP file to write")
    parser.add_argument("seed", metavar="SEED", type=int, nargs="?", default=1,
                        help="the seed of the random numbers (default 1): the same seed writes the same file")
    parser.add_argument("--north", metavar="SPEED", type=float,
                        help="move a band of suitable habitat north at SPEED map units a year (0.25 km each)")
    parser.add_argument("--band", metavar="WIDTH", type=float, default=150.0,
                        help="with --north, the band's width from south to north in map units (default 150)")
    parser.add_argument("--gaps", metavar="SHARE", type=float, default=0.2,
                        help="with --north, the share of years in which a patch in the band is empty (default 0.2)")
    parser.add_argument("--trend", metavar="R", type=float,
                        help="follow a run of the metapopulation whose habitat changes by exp(R) a year")
    parser.add_argument("--noise", metavar="S", type=float,
                        help="follow a run of the metapopulation with a shared environment of deviation S")
    args = parser.parse_args()
    if args.north is not None and (args.trend is not None or args.noise is not None):
        parser.error("--north goes with neither --trend nor --noise")
    return args


def main():
    args = arguments()
    patches, years, output = args.patches, args.years, args.output
    rng = random.Random(args.seed)
    with_trend = args.trend is not None or args.noise is not None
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
        ys = []
        for i in range(1, patches + 1):
            x, y = rng.uniform(0.0, SIDE), rng.uniform(0.0, SIDE)
            ys.append(float(f"{y:.3f}"))
            out.write(f"Patch {i},{x:.3f},{y:.3f},habitat_{i}.KCH,{rng.randrange(50, 900)},0.85,1\n")
        out.write("Migration\nTRUE\n")
        out.write("0.000,0.120,0.050,0.000\n")
        out.write("Simulation results\nPop. ALL\n")
        out.writelines(rng.choices(pool, k=years))
        order = list(range(1, patches + 1))
        rng.shuffle(order)
        blocks = run_lines(rng, patches, years, args.trend or 0.0, args.noise or 0.0) if with_trend else None
        for number in order:
            out.write(f"Pop. {number}\n")
            if with_trend:
                out.writelines(blocks[number - 1])
            elif args.north is None:
                out.writelines(year_lines(rng, years, pool, zero))
            else:
                out.writelines(band_lines(rng, years, pool, zero, ys[number - 1], args))
        out.write("Occupancy summary\nend of results\n")


if __name__ == "__main__":
    main()
