"""The summary and the risk across many files (runs, replicates,
scenarios) of a table that analyze_many gives."""

import os

import numpy

from . import _quorvane
from ._frames import concatenate, pandas_or_none

DEFAULT_QUANTILES = (0.05, 0.5, 0.95)


def summarise(table, by="year", group=None, quantiles=DEFAULT_QUANTILES):
    """quorvane-analyze's --table summary of a table of many files, such as
    analyze_many gives: one row per group and year with ``group``, ``year``,
    ``files`` (the group's files that hold the year), and for every other
    column C of the table ``C_mean``, ``C_sd`` (the sample standard
    deviation, n - 1) and a quantile ``C_q05``, ``C_q50``, ... per
    probability (R's quantile type 7, numpy's default), over the files with
    a value in the year (NaN where none has; C_sd for a single one).

    group: a regular expression (ECMAScript syntax) whose first capture
    group, found in each file's path, names its group, as --group; without
    it, the table's "group" column when it has one, else one group "all".
    quantiles: probabilities from 0 to 1 (or their text, "0.05,0.5,0.95").
    by: the column that orders a file's rows, "year" (the only one that
    the tables of analyze_many have). The files are taken in the order in
    which they first appear, the groups in the order of their first file.
    """
    options = _quorvane.run_options("summary", quantiles, None, None, None)
    return across(table, by, group, options)


def risk(table, threshold, below_years=1, threshold_on="total", group=None, quantiles=DEFAULT_QUANTILES):
    """quorvane-analyze's --table risk of a table of many files, such as
    analyze_many gives: per group and year, ``files`` and ``risk``, the
    share of the group's files whose total population (threshold_on="total")
    or number of occupied patches ("occupied") has been below the threshold
    for below_years consecutive years in this year or before; and per
    group, repeated in its rows, ``minimum_mean`` (the expected minimum: the
    mean of each file's smallest value), its quantiles ``minimum_q05``, ...,
    and ``median_years_to_threshold`` (the years until the risk reaches 0.5;
    NaN when it does not). group and quantiles as in summarise()."""
    options = _quorvane.run_options("risk", quantiles, threshold, below_years, threshold_on)
    return across(table, "year", group, options)


def _columns(table):
    """The table's columns by name: a DataFrame's (as Series) or a dict's."""
    if isinstance(table, dict):
        return dict(table)
    return {name: table[name] for name in table.columns}


def _numbers(values, name):
    """The column as a float64 array, missing values NaN; TypeError unless
    it holds numbers."""
    pandas = pandas_or_none()
    if len(values) == 0:
        return numpy.empty(0)
    if pandas is not None and isinstance(values, pandas.Series):
        if not pandas.api.types.is_numeric_dtype(values) or pandas.api.types.is_bool_dtype(values):
            raise TypeError(f"column {name!r} must hold numbers, not {values.dtype}")
        return values.to_numpy(dtype=numpy.float64, na_value=numpy.nan)
    array = numpy.asarray(values)
    if array.dtype.kind not in "iuf":
        raise TypeError(f"column {name!r} must hold numbers, not {array.dtype}")
    return array.astype(numpy.float64)


def across(table, by, group, options):
    """The summary or the risk (options of run_options) of a table of many
    files, its rows ordered by the column by."""
    if by != "year":
        raise ValueError(f'by must be "year", the column that orders the rows of a file, not {by!r}')
    columns = _columns(table)
    for needed in ("file", "year"):
        if needed not in columns:
            raise ValueError(f"the table has no column {needed!r}: give a table of analyze_many")
    files = [os.fsencode(path) for path in columns["file"]]
    groups = [] if group is not None or "group" not in columns else [str(name) for name in columns["group"]]
    names = [name for name in columns if name not in ("file", "group", "year")]
    values = [_numbers(columns[name], name) for name in names]
    years = _numbers(columns["year"], "year")
    results = _quorvane.run_rows(files, groups, years, names, values, group, options)
    return grouped(results)


def grouped(results):
    """The tables of the groups, [(group, columns), ...], as one table with
    the column "group" first (a DataFrame, or a dict of numpy arrays)."""
    tables = []
    pandas = pandas_or_none()
    for name, columns in results:
        table = {"group": numpy.full(len(columns["year"]), name, dtype=object)}
        table.update(columns)
        tables.append(table if pandas is None else pandas.DataFrame(table))
    return concatenate(tables, ["group", "year"])
