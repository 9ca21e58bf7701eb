"""Errors: damaged files as MPFileError with the command's message, path
and line; files that cannot be read as OSError; the model's lookups as
KeyError and LookupError; bad options as ValueError and TypeError."""

import errno
import pickle

import pytest

import quorvane
from conftest import command, run, write

PATCHES = "Oak,1,2.KCH\nAsh,3,4\nMigration\n"

# name: (file text, line of the fault or None)
DAMAGED = {
    "empty": ("", None),
    "no results": ("Oak,1,2.KCH\nAsh,3,4\nMigration\n", None),
    "short patch line": ("Oak,1,2.KCH\nAsh,3\nMigration\nPop. ALL\n1\nPop. 1\n1\nPop. 2\n1\n", 2),
    "patch given twice": ("Oak,1,2.KCH\nOak,3,4\nMigration\nPop. ALL\n1\nPop. 1\n1\nPop. 2\n1\n", 2),
    "header names no patch": (PATCHES + "Pop. ALL\n1\nPop. 1\n1\nPop. 7\n1\n", 8),
    "value not a number": (PATCHES + "Pop. ALL\n1\n1\nPop. 1\n1\nNA\nPop. 2\n1\n2\n", 9),
    "cut in a block": (PATCHES + "Pop. ALL\n1\n1\nPop. 1\n1\n2\nPop. 2\n1\n", 12),
}


@pytest.mark.parametrize("name", DAMAGED)
def test_damaged_file_raises_the_command_message(tmp_path, name):
    text, line = DAMAGED[name]
    path = write(tmp_path, "damaged.mp", text)
    with pytest.raises(quorvane.MPFileError) as raised:
        quorvane.load(path, 2001)
    error = raised.value
    assert isinstance(error, ValueError)
    assert (error.path, error.line) == (path, line)
    if line is not None:
        assert str(error).startswith(f"{path}: line {line}: ")
    _, err, status = run([command("QUORVANE_BINARY"), path, "2001", ","])
    assert (status, err) == (2, f"quorvane: {error}\n")


def test_mpfile_error_pickles_whole(tmp_path):
    path = write(tmp_path, "damaged.mp", DAMAGED["value not a number"][0])
    with pytest.raises(quorvane.MPFileError) as raised:
        quorvane.load(path, 2001)
    copy = pickle.loads(pickle.dumps(raised.value))
    assert (type(copy), str(copy), copy.path, copy.line) == (quorvane.MPFileError, str(raised.value), path, 9)


@pytest.mark.parametrize("target, error_type, number", [
    ("missing.mp", FileNotFoundError, errno.ENOENT),
    (".", IsADirectoryError, errno.EISDIR),
])
def test_unreadable_file_raises_oserror_with_the_command_message(tmp_path, target, error_type, number):
    path = str(tmp_path / target)
    with pytest.raises(error_type) as raised:
        quorvane.load(path, 2001)
    assert raised.value.errno == number
    _, err, status = run([command("QUORVANE_BINARY"), path, "2001", ","])
    assert (status, err) == (2, f"quorvane: {raised.value.strerror}\n")


def test_lookups_raise_key_and_lookup_errors(small):
    landscape = quorvane.load(small, 2001)
    with pytest.raises(KeyError, match="Patch does not exist"):
        landscape.population("Elm Dell", 2001)
    with pytest.raises(LookupError, match="Year does not exist") as raised:
        landscape.population("Oak Ridge", 2005)
    assert not isinstance(raised.value, KeyError)


@pytest.mark.parametrize("call, message", [
    (lambda l: l.analyze(edge="0.1:z:high"), "is not SHARE:AXIS:FROM"),
    (lambda l: l.analyze(smooth="median:0"), "is not median:W"),
    (lambda l: l.analyze(mcp_percent=0), "above 0 and at most 100"),
    (lambda l: l.analyze(clean=-1), "outside the range of run lengths"),
    (lambda l: l.analyze(shift_from=1990), "shift year 1990 is not a year of the results"),
    (lambda l: l.edge_centres(1.5, "y", "high"), "is not SHARE:AXIS:FROM"),
    (lambda l: l.mcp_areas(101), "above 0 and at most 100"),
    (lambda l: l.smoothed(l.centres(), "exp", 2), "exp:A"),
    (lambda l: l.shift_from(l.centres(), 2010), "shift year 2010"),
    (lambda l: quorvane.smoothed(([2001, 2003], [1.0, 2.0], [1.0, 2.0]), "mean", 1), "ascend one by one"),
])
def test_bad_values_raise_value_error(small, call, message):
    with pytest.raises(ValueError, match=message):
        call(quorvane.load(small, 2001))


def test_unknown_option_raises_type_error(small):
    with pytest.raises(TypeError, match="'jobs'"):
        quorvane.load(small, 2001).analyze(jobs=2)
