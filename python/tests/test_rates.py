"""The rates table against numpy's least squares, on generated landscapes
whose range moves north at a known speed (bench/make_mp.py --north)."""

import os
import subprocess
import sys

import numpy
import pytest

import quorvane
from conftest import SOURCE_DIR

SPEED = 0.8  # map units a year


@pytest.fixture(scope="module", params=[1, 2])
def moving(request, tmp_path_factory):
    """The path of a landscape of 150 patches over 300 years whose band of
    habitat moves north at SPEED."""
    path = str(tmp_path_factory.mktemp("rates") / f"north{request.param}.mp")
    subprocess.run([sys.executable, os.path.join(SOURCE_DIR, "bench", "make_mp.py"), "--north", str(SPEED),
                    "150", "300", path, str(request.param)], check=True)
    return path


def close(actual, expected, label):
    assert abs(actual - expected) <= 1e-12 * abs(expected), f"{label}: {actual!r} != {expected!r}"


@pytest.mark.parametrize("options", [{}, {"km": True, "rate_years": "1950:2150", "turnover": True}],
                         ids=["map units", "km, some years, turnover"])
def test_rates_are_numpys_least_squares(moving, options):
    landscape = quorvane.load(moving, 1901)
    table_options = {name: given for name, given in options.items() if name != "rate_years"}
    years_table = landscape.analyze(edge="0.1:y:high", mcp_percent=90, **table_options)
    rates = landscape.rates(edge="0.1:y:high", mcp_percent=90, **options).set_index("measure")
    assert list(rates.index) == [name for name in years_table.columns if name not in ("patches", "occupied_share")]
    first, last = (1950, 2150) if "rate_years" in options else (1901, 2200)
    for measure, rate in rates.iterrows():
        column = years_table[measure].loc[first:last]
        kept = column[numpy.isfinite(column.to_numpy(dtype=float))]
        years, values = kept.index.to_numpy(dtype=float), kept.to_numpy(dtype=float)
        assert (rate["n"], rate["first_year"], rate["last_year"]) == (len(values), years[0], years[-1]), measure
        slope, intercept = numpy.polyfit(years, values, 1)
        close(rate["slope"], slope, f"{measure} slope")
        close(rate["intercept"], intercept, f"{measure} intercept")
        # polyfit's covariance of the years as they are loses digits to
        # their size; of the years less their mean it keeps them.
        covariance = numpy.polyfit(years - years.mean(), values, 1, cov=True)[1]
        close(rate["slope_se"], numpy.sqrt(covariance[0, 0]), f"{measure} slope_se")
        close(rate["r_squared"], numpy.corrcoef(years, values)[0, 1] ** 2, f"{measure} r_squared")


def test_the_range_margins_move_at_the_bands_speed(moving):
    rates = quorvane.load(moving, 2001).rates(km=True).set_index("measure")
    speed = SPEED * 0.25  # km a year
    for measure in ("min_y_km", "max_y_km"):
        slope, error = rates.loc[measure, ["slope", "slope_se"]]
        assert abs(slope - speed) < 0.02 * speed, measure
        assert error < 0.01 * speed, measure
