"""Quorvane for Python: the analyses of metapopulation model results in MP
files, over the same C++ library as the quorvane commands.

    import quorvane
    landscape = quorvane.load("examples/woodland.mp", 2001)
    landscape.weighted_centres()          # a DataFrame indexed by year
    quorvane.analyze_many(paths, 2001, km=True, edge="0.1:y:high")
    quorvane.summarise(table, group=r"(scen[A-Z])_rep")  # bands across runs

Results are pandas DataFrames, or dicts of numpy arrays when pandas is not
installed.
"""

from ._errors import MPFileError, PercentWarning
from ._landscape import Landscape, load, shift_from, smoothed
from ._many import analyze_many
from ._runs import risk, summarise

__all__ = ["Landscape", "MPFileError", "PercentWarning", "analyze_many", "load", "risk", "shift_from", "smoothed",
           "summarise"]
