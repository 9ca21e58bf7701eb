"""The README's Python example runs as it stands and writes its plot."""

import os
import re
import subprocess
import sys

import pytest

from conftest import SOURCE_DIR


def test_readme_example_runs_and_plots(tmp_path):
    pytest.importorskip("matplotlib")
    with open(os.path.join(SOURCE_DIR, "README.md"), encoding="utf-8") as readme:
        text = readme.read()
    block = re.search(r"A complete example[^\n]*\n\n((?:    [^\n]*\n|\n)+)", text).group(1)
    code = "\n".join(line[4:] for line in block.splitlines())
    os.symlink(os.path.join(SOURCE_DIR, "examples"), tmp_path / "examples")
    environment = dict(os.environ, MPLBACKEND="Agg")
    done = subprocess.run([sys.executable, "-c", code], cwd=tmp_path, env=environment, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    assert (tmp_path / "woodland-track.png").stat().st_size > 0
