#!/usr/bin/env python3
"""Runs one example of examples/ as it stands, the way a reader would from
the repository's folder, but in a temporary folder that holds only a link
named examples to the examples: the example reads examples/woodland.mp and
writes only into that folder. Fails when the example fails or changes the
examples folder; exits with 77 (a skipped test) and a message when it
needs a part that is not built or a module that is not installed.

Usage: run_example.py EXAMPLE [--path DIR]... [--python PYTHON --pythonpath DIR] [--program PROGRAM]
  --path DIR       a folder of built commands, put first on PATH (repeatable)
  --program FILE   the program built from a C++ example
  --python PYTHON  the interpreter of the built Python package; without it a
                   Python example is skipped
  --pythonpath DIR the folder that holds the built package
"""

import argparse
import ast
import os
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
# Modules that an example may import, with the Debian package to install.
DEBIAN_PACKAGES = {
    "matplotlib": "python3-matplotlib",
    "distributed": "python3-distributed",
    "dask": "python3-distributed",
    "pandas": "python3-pandas",
    "numpy": "python3-numpy",
}


def skip(reason):
    print(f"skipped: {reason}")
    sys.exit(SKIPPED)


def imported_modules(path):
    """The top-level modules that the Python file imports anywhere in it."""
    with open(path, encoding="utf-8") as source:
        tree = ast.parse(source.read(), path)
    modules = set()
    for node in ast.walk(tree):
        if isinstance(node, ast.Import):
            modules.update(alias.name.split(".")[0] for alias in node.names)
        elif isinstance(node, ast.ImportFrom) and node.level == 0:
            modules.add(node.module.split(".")[0])
    return sorted(modules)


def missing_modules(python, modules, environment):
    probe = "import importlib.util, sys; print(' '.join(m for m in sys.argv[1:] if importlib.util.find_spec(m) is None))"
    done = subprocess.run([python, "-c", probe, *modules], env=environment, capture_output=True, text=True, check=True)
    return done.stdout.split()


def command(arguments, example, environment):
    """The command that runs the example, or a skip when it cannot run here."""
    kind = os.path.splitext(example)[1]
    if kind == ".sh":
        with open(example, encoding="utf-8") as source:
            needs_analyze = "quorvane-analyze" in source.read()
        if needs_analyze and shutil.which("quorvane-analyze", path=environment["PATH"]) is None:
            skip("quorvane-analyze is not built (it needs CLI11; Debian: libcli11-dev)")
        return ["bash", "-eo", "pipefail", example]
    if kind == ".py":
        if arguments.python is None:
            skip("the Python package is not built (Debian: python3-dev pybind11-dev python3-numpy)")
        missing = missing_modules(arguments.python, imported_modules(example), environment)
        if missing:
            packages = " ".join(sorted({DEBIAN_PACKAGES.get(name, name) for name in missing}))
            skip(f"needs the Python modules {' '.join(missing)} (Debian: {packages})")
        return [arguments.python, example]
    if kind == ".cpp":
        return [arguments.program]
    if kind == ".R":
        skip("the R examples run in r.check, with the package that it installs, and r.check is not run here "
             "(it needs R with testthat and jsonlite; see QUORVANE_R_CHECK)")
    sys.exit(f"run_example.py: {example}: no rule to run a {kind or 'plain'} file")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("example")
    parser.add_argument("--path", action="append", default=[])
    parser.add_argument("--python")
    parser.add_argument("--pythonpath")
    parser.add_argument("--program")
    arguments = parser.parse_args()

    example = os.path.abspath(arguments.example)
    examples = os.path.dirname(example)
    environment = dict(os.environ, MPLBACKEND="Agg", PYTHONDONTWRITEBYTECODE="1")
    environment["PATH"] = os.pathsep.join([*map(os.path.abspath, arguments.path), environment.get("PATH", "")])
    if arguments.pythonpath:
        environment["PYTHONPATH"] = os.path.abspath(arguments.pythonpath)
    to_run = command(arguments, example, environment)

    before = sorted(os.listdir(examples))
    with tempfile.TemporaryDirectory(prefix="quorvane-example-") as folder:
        os.symlink(examples, os.path.join(folder, "examples"))
        done = subprocess.run(to_run, cwd=folder, env=environment)
    if done.returncode != 0:
        sys.exit(f"run_example.py: {arguments.example} failed with status {done.returncode}")
    after = sorted(os.listdir(examples))
    if after != before:
        sys.exit(f"run_example.py: {arguments.example} changed the examples folder: {sorted(set(after) ^ set(before))}")


if __name__ == "__main__":
    main()
