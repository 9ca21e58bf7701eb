"""quorvane-analyze's table of many files, on threads or on a Dask cluster."""

import os
from concurrent.futures import ThreadPoolExecutor

import numpy

from . import _quorvane
from ._errors import MPFileError
from ._frames import concatenate, pandas_or_none, with_file
from ._landscape import table_options


def analyze_file(path, start_year, options, threads=1):
    """The table of one file as a dict of numpy arrays ("year" first), or
    the exception that the file raised; never raises. Runs on a thread or
    on a Dask worker, which sends back plain arrays only; the file is
    loaded and analysed on that many threads (one, by Dask's custom of a
    task to a worker thread)."""
    try:
        return _quorvane.analyze_file(os.fsencode(path), int(start_year), table_options(options), threads), None
    except Exception as error:  # handed to the caller, which names the file
        return None, error


def _message(path, error):
    """The text that quorvane-analyze prints for the file's failure: the
    loader's messages name the file, others get its path in front."""
    if isinstance(error, MPFileError):
        return str(error)
    if isinstance(error, OSError) and error.strerror:
        return error.strerror
    return f"{path}: {error}"


def _raise(path, error):
    """Raises the file's failure so that its text names the file."""
    if isinstance(error, (MPFileError, OSError)):
        raise error
    if isinstance(error, ValueError):
        raise ValueError(_message(path, error)) from error
    raise error


def analyze_many(paths, start_year, client=None, errors="raise", jobs=None, **options):
    """quorvane-analyze's table of many MP files: one table with the column
    "file" first (the path as given), then "year" and the columns of
    Landscape.analyze(**options), the files' rows in the order of paths.

    Without a client the files are analysed on a pool of ``jobs`` threads
    (default: the number of cores), as the C++ work runs without the GIL;
    with fewer files than threads, each file is loaded and analysed on its
    share of them. With a dask.distributed Client each file is loaded and
    analysed on a worker, on the thread of its task, which reads it by its
    path (so the workers need the same paths: a shared file system), and
    only the arrays of its table come back.

    errors="raise" raises the failure of the first failing file in the
    order of paths, its message naming the file (MPFileError, OSError, or
    ValueError such as for a shift_from year outside the file's years);
    errors="collect" analyses the other files all the same and returns
    (table, failures), failures being a table of the columns "file" and
    "message" (the command's message for the file).
    """
    if errors not in ("raise", "collect"):
        raise ValueError(f'errors must be "raise" or "collect", not {errors!r}')
    paths = [os.fspath(path) for path in paths]
    start_year = int(start_year)
    table_options(options)  # a bad option fails here, before any file is read
    if client is None:
        # With fewer files than threads, the files share the threads.
        workers = jobs or os.cpu_count() or 1
        threads = max(1, workers // max(1, len(paths)))
        with ThreadPoolExecutor(max_workers=workers) as pool:
            outcomes = list(pool.map(lambda path: analyze_file(path, start_year, options, threads), paths))
    else:
        futures = client.map(analyze_file, paths, start_year=start_year, options=options, pure=False)
        outcomes = client.gather(futures)

    tables, failures = [], []
    for path, (columns, error) in zip(paths, outcomes):
        if error is None:
            tables.append(with_file(path, columns))
        elif errors == "raise":
            _raise(path, error)
        else:
            failures.append((path, _message(path, error)))
    columns = ["file", "year"]
    table = concatenate(tables, columns)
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
