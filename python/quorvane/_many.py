"""quorvane-analyze's table of many files, on threads or on a Dask cluster."""

import os

import numpy

from . import _quorvane
from ._frames import concatenate, pandas_or_none, with_file
from ._landscape import table_options
from ._runs import across, grouped


# The column after "file" of each table, for a table of no rows.
FIRST_COLUMNS = {"years": "year", "patches": "patch", "rates": "measure"}


def analyze_file(path, start_year, options, threads=1):
    """(table, None) with the table of one file as a dict of numpy arrays
    ("year" first), or (None, exception) with the failure, whose message
    names the file; never raises for the file. Runs on a Dask worker, which
    sends back plain arrays only; the file is loaded and analysed on that
    many threads (one, by Dask's custom of a task to a worker thread)."""
    return _quorvane.analyze_file(path, start_year, table_options(options), threads)


def _message(error):
    """The text that quorvane-analyze prints for a file's failure."""
    return error.strerror if isinstance(error, OSError) else error.args[0]


def analyze_many(paths, start_year, client=None, errors="raise", jobs=None, table="years", group=None,
                 quantiles=None, threshold=None, below_years=None, threshold_on=None, **options):
    """quorvane-analyze's table of many MP files: one table with the column
    "file" first (the path as given), then the columns of
    Landscape.analyze(**options), the files' rows in the order of paths:
    the year table, or with table="patches" or table="rates" those tables.

    group: a regular expression (ECMAScript syntax) whose first capture
    group, found in each path, names the file's group, as --group: adds a
    column "group" after "file"; a path without it raises ValueError before
    any file is read. table="summary" or table="risk" gives the table of
    --table summary or --table risk instead (see summarise() and risk(),
    which take quantiles, threshold, below_years and threshold_on as
    --quantiles, --threshold, --below-years and --threshold-on): without a
    client the files' tables are summarised as they come, in the order of
    paths, and not kept.

    Without a client the files are analysed by the library on ``jobs``
    threads (default: the number of cores), as the command shares them:
    with fewer files than threads, each file is loaded and analysed on its
    share of them. With a dask.distributed Client each file is loaded and
    analysed on a worker, on the thread of its task, which reads it by its
    path (so the workers need the same paths: a shared file system), and
    only the arrays of its table come back. Standard input ("-") may be
    given once.

    errors="raise" raises the failure of the first failing file in the
    order of paths, its message naming the file (MPFileError, OSError, or
    ValueError such as for a shift_from year outside the file's years);
    errors="collect" analyses the other files all the same and returns
    (table, failures), failures being a table of the columns "file" and
    "message" (the command's message for the file).
    """
    if errors not in ("raise", "collect"):
        raise ValueError(f'errors must be "raise" or "collect", not {errors!r}')
    checked = _quorvane.paths(paths)  # a bad path or list fails here, before any file is read
    paths = [os.fsdecode(path) for path in checked]
    start_year = _quorvane.start_year(start_year)
    run = _quorvane.run_options(table, quantiles, threshold, below_years, threshold_on)
    file_table = "years" if run.across else table
    options = dict(options, table=file_table)
    checked_options = table_options(options)
    first = FIRST_COLUMNS.get(file_table, "year")
    groups = None if group is None else _quorvane.file_groups(group, checked)
    workers = (os.cpu_count() or 1) if jobs is None else _quorvane.jobs(jobs)
    if client is None and run.across:
        results, failed = _quorvane.run_files(checked, start_year, checked_options, group, run, workers)
        return _finish(grouped(results), [(paths[i], error) for i, error in failed], errors)
    if client is None:
        outcomes = _quorvane.analyze_files(checked, start_year, checked_options, workers)
    else:
        futures = client.map(analyze_file, paths, start_year=start_year, options=options, pure=False)
        outcomes = client.gather(futures)

    tables, failures = [], []
    for i, (path, (columns, error)) in enumerate(zip(paths, outcomes)):
        if error is None:
            tables.append(with_file(path, columns, None if groups is None else groups[i]))
        else:
            failures.append((path, error))
    result = concatenate(tables, ["file", first] if groups is None else ["file", "group", first])
    if run.across:
        result = across(result, "year", group, run)
    return _finish(result, failures, errors)


def _finish(table, failures, errors):
    """The table, or the first failure raised; with errors="collect",
    (table, the table of the failures)."""
    if errors == "raise":
        if failures:
            raise failures[0][1]
        return table
    return table, _failures([(path, _message(error)) for path, error in failures])


def _failures(failures):
    """The table of the failures: columns file and message."""
    columns = {
        "file": numpy.array([path for path, _ in failures], dtype=object),
        "message": numpy.array([message for _, message in failures], dtype=object),
    }
    pandas = pandas_or_none()
    return columns if pandas is None else pandas.DataFrame(columns)
