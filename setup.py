"""Builds the extension module quorvane._quorvane with the project's own
CMake build (see pyproject.toml for the package), for the interpreter that
runs pip. Needs CMake, Ninja, a C++17 compiler, pybind11 and NumPy; the
build runs in build/ of the source tree. CMAKE_BUILD_PARALLEL_LEVEL limits
its jobs."""

import glob
import os
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))


class CMakeBuild(build_ext):
    """Configures the project with only the module, builds it and copies it
    where setuptools packs extensions."""

    def build_extension(self, ext):
        build = os.path.join(os.path.abspath(self.build_temp), "cmake")
        subprocess.run(["cmake", "-S", HERE, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                        "-DQUORVANE_TESTS=OFF", "-DQUORVANE_ANALYZE=OFF", "-DQUORVANE_PYTHON=ON",
                        f"-DPython_EXECUTABLE={sys.executable}"], check=True)
        subprocess.run(["cmake", "--build", build, "--target", "_quorvane"], check=True)
        (module,) = glob.glob(os.path.join(build, "python", "quorvane", "_quorvane*"))
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(module, target)


setup(ext_modules=[Extension("quorvane._quorvane", sources=[])], cmdclass={"build_ext": CMakeBuild})
