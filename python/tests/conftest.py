"""Shared fixtures: small MP files written here, a generated one, and the
built commands (paths from the environment that CTest sets)."""

import os
import subprocess
import sys

import pytest

SOURCE_DIR = os.environ.get("QUORVANE_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
WOODLAND = os.path.join(SOURCE_DIR, "examples", "woodland.mp")

# Five patches over four years (start year 2001), blocks out of order, with
# zero, negative and NaN values, a dead patch and a name beyond ASCII, which
# sorts last (names sort as bytes).
SMALL = """Hedgerow survey run
Cell size 0.5 km
Oak Ridge,12.40,48.75,habitat_1.KCH
Ash Copse,3.5,-2.25
Birch Hollow,15.10,44.20,extra
Zeta Wood,7,9
\u00c9lan Marsh,1,1
Migration
Simulation results
Pop. ALL
1 2 3
1
1
1
Pop. 2
5 1 2
0
-3
nan
Pop. 1
40
47.5
0
2.5e1
Pop. 5
2
2
2
2
Pop. 4
0
0
0
0
Pop. 3
12 ind.
8
16
1
end
"""


def write(directory, name, text):
    path = os.path.join(str(directory), name)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)
    return path


@pytest.fixture
def small(tmp_path):
    return write(tmp_path, "small.mp", SMALL)


@pytest.fixture(scope="session")
def generated(tmp_path_factory):
    """A file of 60 patches over 80 years from bench/make_mp.py."""
    path = str(tmp_path_factory.mktemp("generated") / "p60_y80.mp")
    subprocess.run([sys.executable, os.path.join(SOURCE_DIR, "bench", "make_mp.py"), "60", "80", path, "7"],
                   check=True)
    return path


def command(variable):
    """The path of a built command, or a skip when CTest gave none."""
    path = os.environ.get(variable)
    if not path:
        pytest.skip(f"{variable} is not set (the test runs under CTest, with the command built)")
    return path


def run(arguments):
    """The standard output and error of a command, and its status."""
    done = subprocess.run(arguments, capture_output=True)
    return done.stdout.decode("utf-8", "surrogateescape"), done.stderr.decode("utf-8", "surrogateescape"), done.returncode
