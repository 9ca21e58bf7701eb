"""A loaded MP file and its analyses."""

import numpy

from . import _quorvane
from ._frames import as_frame, by_year

# quorvane-analyze's options in the command's spelling (--shift-from as
# shift_from); --delimiter, --jobs and --svg concern the command's output.
ANALYZE_OPTIONS = ("table", "km", "clean", "edge", "smooth", "shift_from", "mcp_percent", "turnover",
                   "occupied_above", "rate_years")


def table_options(options):
    """quorvane-analyze's options, checked by the library as the command
    checks them; raises TypeError for an unknown option or a value of the
    wrong type and ValueError for a refused value."""
    unknown = sorted(set(options) - set(ANALYZE_OPTIONS))
    if unknown:
        raise TypeError(f"unknown option {unknown[0]!r}; the options are {', '.join(ANALYZE_OPTIONS)}")
    return _quorvane.table_options(
        table=options.get("table"),
        km=options.get("km", False),
        clean=options.get("clean"),
        edges=options.get("edge"),
        smoothings=options.get("smooth"),
        shift_from=options.get("shift_from"),
        mcp_percent=options.get("mcp_percent"),
        turnover=options.get("turnover", False),
        occupied_above=options.get("occupied_above"),
        rate_years=options.get("rate_years"),
    )


def _numbers(values, what):
    """The values as a list of floats; TypeError unless they are numbers."""
    array = numpy.asarray(values)
    if array.dtype.kind not in "iuf":
        raise TypeError(f"a track's {what} must be numbers, not {array.dtype}")
    return array.astype(numpy.float64).tolist()


def _track(track):
    """The years, x and y of a track: a DataFrame indexed by year with
    columns x and y, a dict with keys year, x and y, or a tuple (years, x, y)."""
    if isinstance(track, tuple):
        years, x, y = track
    elif isinstance(track, dict):
        years, x, y = track["year"], track["x"], track["y"]
    else:
        years, x, y = track.index, track["x"], track["y"]
    return _numbers(years, "years"), _numbers(x, "x"), _numbers(y, "y")


def smoothed(track, method, param):
    """The track smoothed as quorvane-analyze's --smooth METHOD:PARAM does:
    method "median" or "mean" with a window of param years, or "exp" with
    the weight param of the new year. A track is a DataFrame indexed by year
    with columns x and y (as centres() gives), a dict of year, x and y, or a
    tuple (years, x, y); its years are whole numbers that ascend one by one
    (a year without a point has x and y NaN). Gives x and y over the
    track's years, NaN where a window does not reach."""
    return by_year(_quorvane.smoothed(*_track(track), method, param))


def shift_from(track, year):
    """The track's shift from its point in the year, as --shift-from gives
    it: x and y (the point minus the year's point), distance, and bearing in
    degrees clockwise from the direction of growing y, from 0 up to 360 (NaN
    for no shift); NaN before the year. ValueError when the year is not one
    of the track's."""
    return by_year(_quorvane.shift_from(*_track(track), year))


class Landscape:
    """The patches of an MP file in name order, with their populations.

    ``names``, ``x`` and ``y`` are numpy arrays (one entry per patch, in
    name order), ``resolution`` the map resolution (km per map unit),
    ``years`` the year list (int32: the first to the last year any patch
    holds), ``populations`` a float64 array of patches x years, NaN where a
    patch holds no value for a year. The arrays are read-only. The analyses
    give DataFrames indexed by year (dicts of numpy arrays without pandas)
    and may run from several threads at once.
    """

    def __init__(self, collection, path=None):
        self._collection = collection
        self.path = path

    names = property(lambda self: self._collection.names)
    x = property(lambda self: self._collection.x)
    y = property(lambda self: self._collection.y)
    populations = property(lambda self: self._collection.populations)
    resolution = property(lambda self: self._collection.resolution)
    years = property(lambda self: self._collection.years)

    def __repr__(self):
        years = self.years
        span = f"{years[0]}-{years[-1]}" if len(years) else "no years"
        return f"<quorvane.Landscape {self.path!r}: {len(self.names)} patches, {span}>"

    def population(self, name, year):
        """The patch's population in the year; KeyError for a name no patch
        has, LookupError for a year the patch does not hold."""
        return self._collection.population(name.encode("utf-8", "surrogateescape"), year)

    def occupancy(self):
        """Per year: ``occupied`` (int32), the patches whose population is
        above 0, as the centres count them; ``occupied_share``, their share
        of all patches (0 to 1); ``nonzero`` (int32), the patches whose
        population is not 0 (NaN and negative values count), as the report
        command counts them."""
        return by_year(self._collection.occupancy())

    def centres(self, km=False):
        """The plain centre (x, y) of the patches occupied each year
        (population above 0); NaN in a year without one. With km, in km
        (times the map resolution)."""
        return by_year(self._collection.centres(weighted=False, km=km))

    def weighted_centres(self, km=False):
        """The centre (x, y) of the patches weighted by their populations."""
        return by_year(self._collection.centres(weighted=True, km=km))

    def edge_centres(self, share, axis="y", from_="high", km=False):
        """The plain and weighted centres (centre_x, centre_y,
        weighted_centre_x, weighted_centre_y) of the subpopulation that holds
        the share (above 0, at most 1) of each year's population, cut from
        the "low" or "high" end along "x" or "y", as --edge SHARE:AXIS:FROM."""
        return by_year(self._collection.edge_centres(share, axis, from_, km))

    def cleaned(self, run_length):
        """A new landscape of the patches that hold a population (not 0) in
        run_length consecutive years, as --clean N; 0 keeps every patch."""
        return Landscape(self._collection.cleaned(run_length), self.path)

    def smoothed(self, track, method, param):
        """quorvane.smoothed(track, method, param)."""
        return smoothed(track, method, param)

    def shift_from(self, track, year):
        """quorvane.shift_from(track, year)."""
        return shift_from(track, year)

    def mcp_areas(self, percent=100, km=False):
        """The area (``mcp_area``) of the minimum convex polygon of the
        percent (above 0, at most 100; rounded up) of occupied patches
        nearest to each year's plain centre: every occupied patch at 100, as
        --mcp-percent P; 0 below three patches. With km, in km2."""
        return by_year(self._collection.mcp_areas(percent, km))

    def turnover(self, occupied_above=0):
        """Per year, as --turnover: ``colonised``, the patches occupied in
        the year and not in the year before (a year a patch does not hold
        counts as not occupied); ``vacated``, the other way round;
        ``turnover``, (colonised + vacated) / the patches occupied in either
        year. NaN in the first year, and turnover NaN when no patch is
        occupied in either year. A patch is occupied when its population is
        above occupied_above."""
        return by_year(self._collection.turnover(occupied_above))

    def patch_table(self, **options):
        """One row per patch in name order, as --table patches: patch, x, y,
        years, occupied_years, occupied_share, first_occupied,
        last_occupied, longest_run, colonisations, vacancies,
        mean_population, max_population, max_year. Takes km, clean and
        occupied_above, in the command's spelling."""
        return self.analyze(table="patches", **options)

    def rates(self, **options):
        """One row per measure of the year table, as --table rates: the
        least-squares line against the calendar year (measure, slope per
        year, slope_se, intercept, r_squared, n, first_year, last_year).
        Takes the options of analyze() but smooth and shift_from, and
        rate_years="FROM:TO"."""
        return self.analyze(table="rates", **options)

    def analyze(self, **options):
        """quorvane-analyze's table for this landscape: the same columns,
        names and values as the command with the same options, given in its
        spelling: table="patches", km=True, clean=3, edge=["0.1:y:high"],
        smooth=["median:5"], shift_from=2005, mcp_percent=95, turnover=True,
        occupied_above=0.5, rate_years="2001:2050" (edge and smooth take one
        text or a list). Without the command's file column; the year table
        is indexed by year."""
        columns = self._collection.analyze(table_options(options))
        return by_year(columns) if "year" in columns else as_frame(columns)


def load(path, start_year):
    """Loads an MP file (a path, or "-" for standard input; gzip-compressed
    or not) as the commands load it, the year lines of each block taken as
    start_year, start_year + 1, ... Runs without the GIL, so that several
    threads may load at once.

    Raises quorvane.MPFileError for a damaged file, an empty one or one
    without population results; OSError (FileNotFoundError for a missing
    file) with the command's message when the file cannot be opened or read.
    """
    return Landscape(_quorvane.load(path, start_year), path)
