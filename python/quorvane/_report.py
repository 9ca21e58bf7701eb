"""quorvane-analyze's HTML report of many files."""

import os

from . import _quorvane
from ._landscape import table_options
from ._many import failures_table, message

# analyze_many's options that the report takes: it shows the years table.
REPORT_OPTIONS = ("km", "clean", "edge", "smooth", "shift_from", "mcp_percent", "turnover", "occupied_above")


def report(paths, start_year, path, errors="raise", jobs=None, **options):
    """Writes the report of many MP files that ``quorvane-analyze --html``
    writes, by the same code: one self-contained HTML page (charts over the
    years with a line per file, a map of the first file's patches with
    every file's weighted-centre track and a year slider, the rates of
    change, the year table as a CSV download) at path (str, bytes or
    os.PathLike), replaced only once the whole page is written.

    The options are those of analyze_many for the year table (km, clean,
    edge, smooth, shift_from, mcp_percent, turnover, occupied_above), in
    its spelling, and the files are analysed on ``jobs`` threads (default:
    the number of cores). ValueError when path names one of the input files
    (by whatever path or link), before any file is read; RuntimeError, naming
    the page and the system's cause, when it cannot be written.

    errors="raise" writes no page when a file cannot be analysed and raises
    the failure of the first such file in the order of paths, as
    analyze_many does; errors="collect" writes the page of the other files
    and returns the table of failures (columns "file" and "message"),
    empty when every file was analysed. With errors="raise", returns None.
    """
    if errors not in ("raise", "collect"):
        raise ValueError(f'errors must be "raise" or "collect", not {errors!r}')
    unknown = sorted(set(options) - set(REPORT_OPTIONS))
    if unknown:
        raise TypeError(f"unknown option {unknown[0]!r}; the options are {', '.join(REPORT_OPTIONS)}")
    checked = _quorvane.paths(paths)
    start_year = _quorvane.start_year(start_year)
    checked_options = table_options(options)
    workers = (os.cpu_count() or 1) if jobs is None else _quorvane.jobs(jobs)
    failures = _quorvane.report(checked, start_year, checked_options, workers, path, errors == "raise")
    if errors == "raise":
        if failures:
            raise failures[0][1]
        return None
    return failures_table([(os.fsdecode(checked[i]), message(error)) for i, error in failures])
