"""quorvane-analyze's table of many files, on threads or on a Dask cluster."""

import os

import numpy

from . import _quorvane
from ._frames import concatenate, pandas_or_none, with_file
from ._landscape import table_options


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


def analyze_many(paths, start_year, client=None, errors="raise", jobs=None, **options):
    """quorvane-analyze's table of many MP files: one table with the column
    "file" first (the path as given), then the columns of
    Landscape.analyze(**options), the files' rows in the order of paths:
    the year table, or with table="patches" or table="rates" those tables.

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
    checked_options = table_options(options)
    if client is None:
        workers = (os.cpu_count() or 1) if jobs is None else _quorvane.jobs(jobs)
        outcomes = _quorvane.analyze_files(checked, start_year, checked_options, workers)
    else:
        futures = client.map(analyze_file, paths, start_year=start_year, options=options, pure=False)
        outcomes = client.gather(futures)

    tables, failures = [], []
    for path, (columns, error) in zip(paths, outcomes):
        if error is None:
            tables.append(with_file(path, columns))
        elif errors == "raise":
            raise error
        else:
            failures.append((path, _message(error)))
    table = concatenate(tables, ["file", FIRST_COLUMNS.get(options.get("table", "years"), "year")])
    if errors == "raise":
        return table
    return table, _failures(failures)


def _failures(failures):
    """The table of the failures: columns file and message."""
    columns = {
        "file": numpy.array([path for path, _ in failures], dtype=object),
        "message": numpy.array([message for _, message in failures], dtype=object),
    }
    pandas = pandas_or_none()
    return columns if pandas is None else pandas.DataFrame(columns)
