"""The table of cases that the command, the Python package and the R package
share (tests/cases/front-ends.json): each case through quorvane-analyze and
through the package, with the same values bit for bit or the same refusal."""

import csv
import io
import json
import math
import os
import re
import subprocess
import warnings

import numpy
import pytest

import quorvane
from conftest import SOURCE_DIR, command, write

with open(os.path.join(SOURCE_DIR, "tests", "cases", "front-ends.json"), encoding="utf-8") as source:
    TABLE = json.load(source)

CASES = [case for case in TABLE["cases"] if "python" in case.get("fronts", ["command", "python", "r"])]

# The table's options in the command's spelling.
FLAGS = {"table": "--table", "clean": "--clean", "edge": "--edge", "smooth": "--smooth",
         "shift_from": "--shift-from", "mcp_percent": "--mcp-percent", "occupied_above": "--occupied-above",
         "rate_years": "--rate-years", "jobs": "--jobs", "group": "--group", "quantiles": "--quantiles",
         "threshold": "--threshold", "below_years": "--below-years", "threshold_on": "--threshold-on"}
# The options that are flags of the command.
SWITCHES = {"km": "--km", "turnover": "--turnover"}

KINDS = {"damaged": quorvane.MPFileError, "cannot_read": OSError, "refused": ValueError}


def value(item):
    """A value of the table as Python gets it: integers and numbers from
    their text, {"str": ...} as text, the rest as it is."""
    if isinstance(item, dict) and "str" in item:
        return item["str"]
    if isinstance(item, list):
        return [value(entry) for entry in item]
    if isinstance(item, str):
        if re.fullmatch(r"[+-]?[0-9]+", item):
            return int(item)
        try:
            return float(item)
        except ValueError:
            return item
    return item


def text(item):
    """A value in the command's spelling."""
    return item["str"] if isinstance(item, dict) else item


@pytest.fixture(scope="module")
def paths(tmp_path_factory):
    """The path of every file of the table."""
    directory = tmp_path_factory.mktemp("cases")
    found = {"-": "-"}
    for name, given in TABLE["files"].items():
        if "source" in given:
            found[name] = os.path.join(SOURCE_DIR, given["source"])
        elif "text" in given:
            found[name] = write(directory, name + ".mp", given["text"])
        else:
            found[name] = str(directory / (name + ".mp"))
    return found


def file_paths(case, paths):
    return [paths[name] if isinstance(name, str) else value(name) for name in case["files"]]


def run_command(arguments):
    done = subprocess.run([command("QUORVANE_ANALYZE_BINARY")] + arguments, stdin=subprocess.DEVNULL,
                          capture_output=True)
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def command_arguments(case, files):
    arguments = []
    for name, given in case.get("options", {}).items():
        if name in SWITCHES:
            arguments += [SWITCHES[name]] if given is True else []
            continue
        for item in given if isinstance(given, list) else [given]:
            arguments += [FLAGS[name], text(item)]
    return arguments + [text(case["start_year"])] + files


def command_table(stdout):
    """The command's table: column name -> list of texts."""
    rows = list(csv.reader(io.StringIO(stdout)))
    return {name: [row[i] for row in rows[1:]] for i, name in enumerate(rows[0])} if rows else {}


def same(actual, expected_text, label):
    """actual is the number that the command wrote as expected_text, bit for
    bit (NaN for NA, the sign of a zero kept)."""
    if expected_text == "NA":
        assert math.isnan(actual), label
        return
    expected = float(expected_text)
    assert actual == expected and math.copysign(1, actual) == math.copysign(1, expected), \
        f"{label}: {actual!r} != {expected_text}"


def compare_table(frame, stdout, skip=0):
    """The package's table is the command's, column by column, texts as
    texts; skip leaves out the command's first columns (file)."""
    expected = command_table(stdout)
    names = list(expected)[skip:]
    assert list(frame.columns) == names
    for name in names:
        column = frame[name].to_numpy()
        assert len(column) == len(expected[name]), name
        if column.dtype == object:
            assert list(column) == expected[name], name
            continue
        for row, (actual, wanted) in enumerate(zip(column, expected[name])):
            same(float(actual), wanted, f"{name} row {row}")


def check_pinned(case, frame):
    for name, wanted in case.get("pinned", {}).items():
        column = frame.index.to_numpy() if name == "year" and name not in frame else frame[name].to_numpy()
        assert len(column) == len(wanted), name
        for row, (actual, expected) in enumerate(zip(column, wanted)):
            if column.dtype == object:
                assert actual == expected, f"{name} row {row}"
            else:
                same(float(actual), str(expected), f"{name} row {row}")


def track_of(case, landscape):
    given = case["args"]["track"]
    if given == "centres":
        return landscape.centres()
    return tuple(value(given[name]) for name in ("year", "x", "y"))


def analysis(case, paths):
    """The result of the case's analysis in Python."""
    args = {name: value(given) for name, given in case.get("args", {}).items()}
    call = case["call"]
    if call in ("summarise", "risk"):
        return getattr(quorvane, call)(quorvane.analyze_many(file_paths(case, paths), value(case["start_year"])), **args)
    landscape = quorvane.load(file_paths(case, paths)[0], value(case["start_year"]))
    if call == "occupancy":
        return landscape.occupancy()
    if call in ("centres", "weighted_centres", "mcp_areas"):
        return getattr(landscape, call)(**args)
    if call == "edge_centres":
        return landscape.edge_centres(args["share"], args["axis"], args["from"], **({"km": args["km"]} if "km" in args else {}))
    if call == "cleaned":
        return landscape.cleaned(args["run_length"]).occupancy()
    if call == "turnover":
        return landscape.turnover(**args)
    if call in ("patch_table", "rates"):
        return getattr(landscape, call)(**args)
    if call == "smoothed":
        return quorvane.smoothed(track_of(case, landscape), args["method"], args["param"])
    assert call == "shift_from", call
    return quorvane.shift_from(track_of(case, landscape), args["year"])


def table(case, paths, errors):
    options = {name: value(given) for name, given in case.get("options", {}).items()}
    return quorvane.analyze_many(file_paths(case, paths), value(case["start_year"]), errors=errors, **options)


@pytest.mark.parametrize("case", CASES, ids=[case["name"] for case in CASES])
def test_case(case, paths):
    expect = case["expect"]
    fronts = case.get("fronts", ["command", "python", "r"])
    files = [name if isinstance(name, str) else None for name in case["files"]]
    run = table if case["call"] == "table" else lambda c, p, errors: analysis(c, p)
    if expect == "values":
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            result = run(case, paths, "raise")
        notes = [str(warning.message) for warning in caught if warning.category is quorvane.PercentWarning]
        assert notes == ([case["note"]] if "note" in case else [])
        noted = "".join(f"quorvane-analyze: note: {note}\n" for note in notes)
        if case["call"] == "table":
            status, stdout, err = run_command(command_arguments(case, [paths[name] for name in files]))
            assert (status, err) == (0, noted)
            compare_table(result, stdout)
        elif case["call"] in ("patch_table", "rates"):
            options = [text(item) for item in case["command"]["options"]]
            status, stdout, err = run_command(options + [text(case["start_year"]), paths[files[0]]])
            assert (status, err) == (0, noted)
            compare_table(result, stdout, skip=1)
        elif case["call"] in ("summarise", "risk"):
            status, stdout, err = run_command(case["command"]["options"] + [text(case["start_year"])] +
                                              [paths[name] for name in files])
            assert (status, err) == (0, "")
            compare_table(result, stdout)
        elif "command" in case:
            status, stdout, err = run_command(case["command"].get("options", []) + [text(case["start_year"]),
                                                                                    paths[files[0]]])
            assert (status, err) == (0, noted)
            expected = command_table(stdout)
            for year, wanted in zip(result.index, expected["year"]):
                same(float(year), wanted, "year")
            for mine, theirs in case["command"]["columns"].items():
                for row, (actual, wanted) in enumerate(zip(result[mine].to_numpy(), expected[theirs])):
                    same(float(actual), wanted, f"{mine} row {row}")
        check_pinned(case, result)
    elif "refused" in expect:
        refused = expect["refused"].replace("{path}", paths[files[0]] if files[0] else "")
        with pytest.raises(ValueError) as raised:
            run(case, paths, "raise")
        assert type(raised.value) is ValueError
        assert str(raised.value) == refused
        if "command" in fronts:
            assert run_command(command_arguments(case, [paths[name] for name in files])) == \
                (1, "", f"quorvane-analyze: {refused}\n")
    elif "failures" in expect:
        failures = [(paths[name], message.replace("{path}", paths[name]), kind)
                    for name, message, kind in expect["failures"]]
        status, stdout, err = run_command(command_arguments(case, [paths[name] for name in files]))
        assert (status, err) == (2, "".join(f"quorvane-analyze: {message}\n" for _, message, _ in failures))
        if expect["collect"]:
            frame, collected = run(case, paths, "collect")
            compare_table(frame, stdout)
            assert collected.to_dict("list") == {"file": [path for path, _, _ in failures],
                                                 "message": [message for _, message, _ in failures]}
        with pytest.raises(KINDS[failures[0][2]]) as raised:
            run(case, paths, "raise")
        error = raised.value
        assert (error.strerror if isinstance(error, OSError) else str(error)) == failures[0][1]
    else:
        assert expect == {"type_error": True}
        with pytest.raises(TypeError):
            run(case, paths, "raise")
