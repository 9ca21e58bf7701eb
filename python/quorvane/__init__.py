"""Quorvane for Python: the analyses of metapopulation model results in MP
files, over the same C++ library as the quorvane commands.

    import quorvane
    landscape = quorvane.load("examples/woodland.mp", 2001)
    landscape.weighted_centres()          # a DataFrame indexed by year
    quorvane.analyze_many(paths, 2001, km=True, edge="0.1:y:high")

Results are pandas DataFrames, or dicts of numpy arrays when pandas is not
installed.
"""

from ._errors import MPFileError, PercentWarning
from ._landscape import Landscape, load, shift_from, smoothed
from ._many import analyze_many

__all__ = ["Landscape", "MPFileError", "PercentWarning", "analyze_many", "load", "shift_from", "smoothed"]
