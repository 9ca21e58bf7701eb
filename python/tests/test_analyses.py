"""Every analysis against numpy computed here from the landscape's
populations, x and y."""

import math

import numpy
import pytest

import quorvane
from conftest import WOODLAND

CLOSE = {"rtol": 1e-12, "atol": 1e-9, "equal_nan": True}


@pytest.fixture(params=["woodland", "generated"])
def landscape(request, generated):
    return quorvane.load(WOODLAND if request.param == "woodland" else generated, 2001)


def assert_columns(frame, expected_years, **columns):
    numpy.testing.assert_array_equal(frame.index, expected_years)
    assert list(frame.columns) == list(columns)
    for name, values in columns.items():
        numpy.testing.assert_allclose(frame[name].to_numpy(), values, err_msg=name, **CLOSE)


def centre(weights, x, y):
    """The weighted centre of the columns of weights (patches x years)."""
    with numpy.errstate(invalid="ignore", divide="ignore"):
        total = weights.sum(axis=0)
        return (weights * x[:, None]).sum(axis=0) / total, (weights * y[:, None]).sum(axis=0) / total


def hull_area(points):
    """The area of the convex hull of the points (monotone chain)."""
    points = sorted(set(map(tuple, points)))
    if len(points) < 3:
        return 0.0

    def chain(sequence):
        out = []
        for p in sequence:
            while len(out) >= 2 and ((out[-1][0] - out[-2][0]) * (p[1] - out[-2][1]) -
                                     (out[-1][1] - out[-2][1]) * (p[0] - out[-2][0])) <= 0:
                out.pop()
            out.append(p)
        return out[:-1]

    corners = chain(points) + chain(reversed(points))
    return abs(sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(corners, corners[1:] + corners[:1]))) / 2


def test_occupancy(landscape):
    occupied = (landscape.populations > 0).sum(axis=0)
    assert_columns(landscape.occupancy(), landscape.years, occupied=occupied,
                   occupied_share=occupied / len(landscape.names),
                   nonzero=(landscape.populations != 0).sum(axis=0))  # NaN counts, as in the report


def test_occupancy_tells_occupied_from_nonzero(small):
    frame = quorvane.load(small, 2001).occupancy()
    assert (frame["occupied"].dtype, frame["nonzero"].dtype) == (numpy.int32, numpy.int32)
    numpy.testing.assert_array_equal(frame["occupied"], [4, 3, 2, 3])
    numpy.testing.assert_array_equal(frame["nonzero"], [4, 3, 3, 4])  # -3 and NaN count


def test_centres(landscape):
    x, y = centre(landscape.populations > 0, landscape.x, landscape.y)
    assert_columns(landscape.centres(), landscape.years, x=x, y=y)


def test_weighted_centres(landscape):
    x, y = centre(landscape.populations, landscape.x, landscape.y)
    assert_columns(landscape.weighted_centres(), landscape.years, x=x, y=y)


@pytest.mark.parametrize("share, axis, from_", [(0.1, "y", "high"), (0.25, "x", "low"), (1, "x", "high")])
def test_edge_centres(landscape, share, axis, from_):
    populations = landscape.populations
    order = numpy.argsort(landscape.x if axis == "x" else landscape.y, kind="stable")
    if from_ == "high":
        order = order[::-1]
    taken = numpy.zeros_like(populations)
    for year in range(populations.shape[1]):
        target, running = populations[:, year].sum() * share, 0.0
        for patch in order:
            if not target > running:
                break
            value, previous = populations[patch, year], running
            running += value
            taken[patch, year] = target - previous if running > target else value
    plain_x, plain_y = centre(taken > 0, landscape.x, landscape.y)
    weighted_x, weighted_y = centre(taken, landscape.x, landscape.y)
    assert_columns(landscape.edge_centres(share, axis, from_), landscape.years, centre_x=plain_x, centre_y=plain_y,
                   weighted_centre_x=weighted_x, weighted_centre_y=weighted_y)


@pytest.mark.parametrize("run_length", [0, 1, 3, 20])
def test_cleaned(landscape, run_length):
    nonzero = landscape.populations != 0
    keep = []
    for row in nonzero:
        longest = run = 0
        for value in row:
            run = run + 1 if value else 0
            longest = max(longest, run)
        keep.append(longest >= run_length)
    keep = numpy.array(keep, dtype=bool)
    cleaned = landscape.cleaned(run_length)
    numpy.testing.assert_array_equal(cleaned.names, landscape.names[keep])
    numpy.testing.assert_array_equal(cleaned.x, landscape.x[keep])
    numpy.testing.assert_array_equal(cleaned.populations, landscape.populations[keep])
    assert cleaned.resolution == landscape.resolution


def window_reference(values, width, reduce):
    """values reduced over each window of the width, set at the window's
    (width - 1) // 2-th year; NaN where no window is set."""
    out = numpy.full(len(values), numpy.nan)
    for start in range(len(values) - width + 1):
        out[start + (width - 1) // 2] = reduce(values[start:start + width])
    return out


def lower_median(window):
    return numpy.nan if numpy.isnan(window).any() else numpy.sort(window)[(len(window) - 1) // 2]


def exponential(values, weight):
    out = numpy.array(values, dtype=float)
    for k in range(1, len(out)):
        out[k] = out[k - 1] + weight * (values[k] - out[k - 1])
    return out


@pytest.mark.parametrize("method, param, reference", [
    ("median", 5, lambda v: window_reference(v, 5, lower_median)),
    ("median", 4, lambda v: window_reference(v, 4, lower_median)),
    ("mean", 3, lambda v: window_reference(v, 3, numpy.mean)),
    ("exp", 0.3, lambda v: exponential(v, 0.3)),
])
def test_smoothed(landscape, method, param, reference):
    track = landscape.weighted_centres()
    smoothed = landscape.smoothed(track, method, param)
    assert_columns(smoothed, landscape.years, x=reference(track["x"].to_numpy()),
                   y=reference(track["y"].to_numpy()))


def test_smoothed_takes_a_track_as_frame_dict_or_tuple(landscape):
    frame = landscape.centres()
    years, x, y = landscape.years, frame["x"].to_numpy(), frame["y"].to_numpy()
    expected = quorvane.smoothed(frame, "median", 3)
    for track in ({"year": years, "x": x, "y": y}, (years, x, y)):
        assert expected.equals(quorvane.smoothed(track, "median", 3))


def test_shift_from(landscape):
    track = landscape.weighted_centres()
    year = int(landscape.years[len(landscape.years) // 3])
    x, y = track["x"].to_numpy(), track["y"].to_numpy()
    reference = numpy.flatnonzero(landscape.years == year)[0]
    dx, dy = x - x[reference], y - y[reference]
    dx[:reference] = dy[:reference] = numpy.nan
    bearing = numpy.degrees(numpy.arctan2(dx, dy)) % 360
    bearing[(dx == 0) & (dy == 0)] = numpy.nan
    assert_columns(landscape.shift_from(track, year), landscape.years, x=dx, y=dy, distance=numpy.hypot(dx, dy),
                   bearing=bearing)


@pytest.mark.parametrize("dx, dy, bearing", [(0, 1, 0), (1, 0, 90), (0, -1, 180), (-1, 0, 270), (1, 1, 45)])
def test_bearing_is_clockwise_from_growing_y(dx, dy, bearing):
    shifts = quorvane.shift_from(([2000, 2001], [5.0, 5.0 + dx], [7.0, 7.0 + dy]), 2000)
    assert shifts["bearing"].tolist() == pytest.approx([math.nan, bearing], nan_ok=True)


@pytest.mark.parametrize("percent", [100, 95, 50])
def test_mcp_areas(landscape, percent):
    populations, points = landscape.populations, numpy.column_stack([landscape.x, landscape.y])
    plain_x, plain_y = centre(populations > 0, landscape.x, landscape.y)
    areas = []
    for year in range(populations.shape[1]):
        occupied = numpy.flatnonzero(populations[:, year] > 0)
        distances = numpy.hypot(landscape.x[occupied] - plain_x[year], landscape.y[occupied] - plain_y[year])
        nearest = occupied[numpy.argsort(distances, kind="stable")][:math.ceil(percent * len(occupied) / 100)]
        areas.append(hull_area(points[nearest]))
    assert_columns(landscape.mcp_areas(percent), landscape.years, mcp_area=areas)


@pytest.mark.parametrize("failure", [
    ModuleNotFoundError("No module named 'pytz'", name="pytz"),  # pandas is there, a module it needs is not
    ImportError("cannot import name 'lib' from partially initialized module 'pandas'"),
], ids=["a module pandas needs", "a broken pandas"])
def test_a_pandas_that_fails_to_import_is_no_reason_for_dicts(monkeypatch, small, failure):
    imported = __import__

    def failing(name, *args, **kwargs):
        if name == "pandas":
            raise failure
        return imported(name, *args, **kwargs)

    landscape = quorvane.load(small, 2001)
    monkeypatch.setattr("builtins.__import__", failing)
    with pytest.raises(type(failure)):
        landscape.occupancy()


def test_results_without_pandas_are_dicts_of_arrays(monkeypatch, small, tmp_path):
    monkeypatch.setitem(__import__("sys").modules, "pandas", None)
    landscape = quorvane.load(small, 2001)
    for result in (landscape.occupancy(), landscape.centres(), landscape.analyze(km=True),
                   quorvane.smoothed(landscape.centres(), "mean", 2)):
        assert isinstance(result, dict)
        assert list(result)[0] == "year"
        numpy.testing.assert_array_equal(result["year"], [2001, 2002, 2003, 2004])
        assert all(isinstance(column, numpy.ndarray) for column in result.values())
    numpy.testing.assert_array_equal(landscape.occupancy()["nonzero"], [4, 3, 3, 4])
    table, failures = quorvane.analyze_many([small, str(tmp_path / "missing.mp")], 2001, errors="collect")
    assert list(table)[:2] == ["file", "year"]
    assert table["file"].tolist() == [small] * 4
    assert failures["file"].tolist() == [str(tmp_path / "missing.mp")]
