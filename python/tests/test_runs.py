"""The summary and the risk across runs against pandas and numpy and a
direct computation, on replicate runs of two scenarios."""

import os
import subprocess
import sys

import numpy
import pandas
import pytest

import quorvane
from conftest import SOURCE_DIR

QUANTILES = (0.05, 0.25, 0.5, 0.95)


@pytest.fixture(scope="module")
def runs(tmp_path_factory):
    """Five replicates of a stable and of a declining scenario, the files
    of the two scenarios interleaved."""
    directory = tmp_path_factory.mktemp("runs")
    paths = []
    for replicate in range(5):
        for scenario, trend in (("stable", "0"), ("decline", "-0.05")):
            path = str(directory / f"{scenario}_rep{replicate}.mp")
            subprocess.run([sys.executable, os.path.join(SOURCE_DIR, "bench", "make_mp.py"), "--trend", trend,
                            "--noise", "0.15", "30", "40", path, str(10 * replicate + len(scenario))], check=True)
            paths.append(path)
    return paths


def test_summary_agrees_with_pandas_and_numpy(runs):
    group = r"([a-z]+)_rep"
    table = quorvane.analyze_many(runs, 2001, group=group, jobs=2)
    summary = quorvane.analyze_many(runs, 2001, table="summary", group=group, quantiles=QUANTILES, jobs=2)
    assert list(summary["group"].unique()) == ["stable", "decline"]
    columns = [name for name in table.columns if name not in ("file", "group", "year")]
    by = table.groupby(["group", "year"], sort=False)
    expected = by[columns].mean().add_suffix("_mean").join(by[columns].std(ddof=1).add_suffix("_sd"))
    merged = summary.set_index(["group", "year"]).join(expected, rsuffix="_pandas")
    assert (merged["files"] == 5).all()
    for name in columns:
        for statistic in ("mean", "sd"):
            numpy.testing.assert_allclose(merged[f"{name}_{statistic}"], merged[f"{name}_{statistic}_pandas"],
                                          rtol=1e-12, atol=1e-9, err_msg=f"{name}_{statistic}")
    for (name_group, year), rows in by:
        row = summary[(summary["group"] == name_group) & (summary["year"] == year)].iloc[0]
        for name in columns:
            values = rows[name].dropna().to_numpy(dtype=float)
            wanted = numpy.quantile(values, QUANTILES) if len(values) else [numpy.nan] * len(QUANTILES)
            got = [row[f"{name}_q{suffix}"] for suffix in ("05", "25", "50", "95")]
            numpy.testing.assert_allclose(got, wanted, rtol=1e-12, atol=1e-9, err_msg=f"{name} {year}")


@pytest.mark.parametrize("below_years,threshold_on,threshold", [(1, "total", 900), (3, "total", 900),
                                                                (2, "occupied", 27)])
def test_risk_agrees_with_a_direct_computation(runs, below_years, threshold_on, threshold):
    table = quorvane.analyze_many(runs, 2001, jobs=2)
    risk = quorvane.risk(table, threshold, below_years=below_years, threshold_on=threshold_on, group=r"([a-z]+)_rep")
    measure = "total_population" if threshold_on == "total" else "occupied"
    for scenario in ("stable", "decline"):
        files = [path for path in runs if os.path.basename(path).startswith(scenario)]
        trajectories = [table.loc[table["file"] == path, measure].to_numpy(dtype=float) for path in files]
        years = len(trajectories[0])
        below = [values < threshold for values in trajectories]
        # A file has fallen by year t when some window of below_years years ending by t is below throughout.
        fallen = numpy.array([[any(flags[end - below_years + 1:end + 1].all() for end in range(below_years - 1, t + 1))
                               for t in range(years)] for flags in below])
        curve = fallen.mean(axis=0)
        rows = risk[risk["group"] == scenario]
        numpy.testing.assert_array_equal(rows["risk"].to_numpy(), curve)
        minimums = numpy.array([values.min() for values in trajectories])
        assert rows["minimum_mean"].iloc[0] == pytest.approx(minimums.mean(), rel=1e-15)
        assert rows["minimum_q05"].iloc[0] == pytest.approx(numpy.quantile(minimums, 0.05), rel=1e-15)
        assert rows["minimum_q95"].iloc[0] == pytest.approx(numpy.quantile(minimums, 0.95), rel=1e-15)
        reached = numpy.nonzero(curve >= 0.5)[0]
        median = rows["median_years_to_threshold"].iloc[0]
        if len(reached):
            assert median == reached[0]
        else:
            assert numpy.isnan(median)
    assert risk.loc[risk["group"] == "decline", "risk"].iloc[-1] > 0, "the fixture should fall below"


def test_summarise_takes_the_group_column_and_a_file_given_twice(runs):
    table = quorvane.analyze_many(runs[:3] + runs[:1], 2001, group=r"([a-z]+)_rep")
    summary = quorvane.summarise(table)
    assert list(summary["group"].unique()) == ["stable", "decline"]
    assert summary.loc[summary["group"] == "stable", "files"].iloc[0] == 3
    with pytest.raises(ValueError, match="by must be"):
        quorvane.summarise(table, by="patch")
    with pytest.raises(TypeError, match="column 'note' must hold numbers"):
        quorvane.summarise(table.assign(note="text"))
