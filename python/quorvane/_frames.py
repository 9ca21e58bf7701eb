"""Results as data frames: pandas when it is installed, else dicts of
numpy arrays."""

import numpy


def pandas_or_none():
    """The pandas module, or None when it is not installed. Any other
    failure to import it (a broken install, memory that runs out) passes
    on: results never change their type for it."""
    try:
        import pandas
    except ModuleNotFoundError as error:
        if error.name != "pandas":
            raise
        return None
    return pandas


def by_year(columns):
    """A DataFrame of the columns indexed by their "year" column; without
    pandas, the dict of numpy arrays as it is ("year" first)."""
    pandas = pandas_or_none()
    if pandas is None:
        return columns
    frame = pandas.DataFrame(columns)
    return frame.set_index("year")


def as_frame(columns):
    """A DataFrame of the columns; without pandas, the dict of numpy arrays
    as it is."""
    pandas = pandas_or_none()
    return columns if pandas is None else pandas.DataFrame(columns)


def with_file(path, columns, group=None):
    """The columns with a first column "file" holding the path, and a
    column "group" holding the group when one is given, as rows of
    quorvane-analyze's table (a DataFrame, or a dict of numpy arrays)."""
    rows = len(next(iter(columns.values()))) if columns else 0
    table = {"file": numpy.full(rows, path, dtype=object)}
    if group is not None:
        table["group"] = numpy.full(rows, group, dtype=object)
    table.update(columns)
    pandas = pandas_or_none()
    return table if pandas is None else pandas.DataFrame(table)


def concatenate(tables, columns):
    """The tables one after the other (all of the same columns); an empty
    table of the given column names when there are none."""
    pandas = pandas_or_none()
    if pandas is not None:
        if not tables:
            return pandas.DataFrame({name: [] for name in columns})
        return pandas.concat(tables, ignore_index=True)
    if not tables:
        return {name: numpy.array([]) for name in columns}
    return {name: numpy.concatenate([table[name] for table in tables]) for name in tables[0]}
