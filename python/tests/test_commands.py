"""The package against the built commands on the same files: occupancy()
against quorvane's report, analyze() and analyze_many() against
quorvane-analyze's table."""

import io

import pandas
import pytest

import quorvane
from conftest import WOODLAND, command, run

OPTION_SETS = [
    ({}, []),
    ({"km": True}, ["--km"]),
    ({"clean": 3, "edge": "0.2:y:high", "shift_from": 2005},
     ["--clean", "3", "--edge", "0.2:y:high", "--shift-from", "2005"]),
    ({"edge": ["0.1:y:high", "0.3:x:low"], "smooth": ["median:5", "exp:0.4", "mean:2"], "mcp_percent": 95,
      "km": True}, ["--edge", "0.1:y:high", "--edge", "0.3:x:low", "--smooth", "median:5", "--smooth", "exp:0.4",
                    "--smooth", "mean:2", "--mcp-percent", "95", "--km"]),
]


@pytest.fixture(params=["woodland", "generated"])
def path(request, generated):
    return WOODLAND if request.param == "woodland" else generated


def command_table(arguments):
    out, err, status = run([command("QUORVANE_ANALYZE_BINARY"), *arguments])
    assert (status, err) == (0, "")
    return pandas.read_csv(io.StringIO(out), float_precision="round_trip", keep_default_na=False,
                           na_values=["NA"])


def test_occupancy_is_the_report(path):
    out, err, status = run([command("QUORVANE_BINARY"), path, "2001", ","])
    assert (status, err) == (0, "")
    lines = out.splitlines()
    patches = int(lines[0].split(",")[1])
    frame = quorvane.load(path, 2001).occupancy()
    rows = [f"{year},{count},{share * 100:g}" for year, count, share in
            zip(frame.index, frame["occupied"], frame["occupied_share"])]
    assert lines[1:] == ["Year,Count,%"] + rows
    assert patches == len(quorvane.load(path, 2001).names)


@pytest.mark.parametrize("options, arguments", OPTION_SETS)
def test_analyze_is_the_command_table(path, options, arguments):
    expected = command_table([*arguments, "2001", path]).drop(columns="file").set_index("year")
    got = quorvane.load(path, 2001).analyze(**options)
    assert list(got.columns) == list(expected.columns)
    pandas.testing.assert_frame_equal(got, expected, check_dtype=False, check_exact=True, check_index_type=False)


@pytest.mark.parametrize("options, arguments", OPTION_SETS[::3])
def test_analyze_many_is_the_command_table(generated, options, arguments):
    paths = [generated, WOODLAND, generated]
    expected = command_table([*arguments, "2001", *paths])
    got = quorvane.analyze_many(paths, 2001, jobs=2, **options)
    pandas.testing.assert_frame_equal(got, expected, check_dtype=False, check_exact=True)
