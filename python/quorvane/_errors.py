"""The error of a damaged MP file, and the package's warnings."""


class MPFileError(ValueError):
    """An MP file that is damaged, empty or holds no population results.

    str(error) is the message that the commands print after "quorvane: ":
    the path, the line where there is one, and the cause. ``path`` is the
    path as given ("standard input" for "-"); ``line`` is the line of the
    file (from 1) where the fault lies, or None when it lies on no line (an
    empty file, a file without results, damaged compressed data).
    """

    def __init__(self, message, path, line):
        super().__init__(message)
        self.path = path
        self.line = line

    def __reduce__(self):
        # Pickled whole, so that it crosses from Dask workers intact.
        return type(self), (str(self), self.path, self.line)


class PercentWarning(UserWarning):
    """A percent above 0 and below 1 (such as mcp_percent=0.95), which is
    taken as a percent (0.95 %), where a share of 1 may have been meant
    (95 %)."""
