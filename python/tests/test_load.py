"""quorvane.load: the arrays against the file's text, and loading from
several threads."""

import os
import threading

import numpy
import pytest

import quorvane
from conftest import SMALL, write

NAN = numpy.nan


def test_arrays_hold_the_file_in_name_order(small):
    landscape = quorvane.load(small, 2001)
    assert list(landscape.names) == ["Ash Copse", "Birch Hollow", "Oak Ridge", "Zeta Wood", "\u00c9lan Marsh"]
    numpy.testing.assert_array_equal(landscape.x, [3.5, 15.10, 12.40, 7.0, 1.0])
    numpy.testing.assert_array_equal(landscape.y, [-2.25, 44.20, 48.75, 9.0, 1.0])
    assert landscape.resolution == 0.5
    assert landscape.years.dtype == numpy.int32
    numpy.testing.assert_array_equal(landscape.years, [2001, 2002, 2003, 2004])
    assert landscape.populations.dtype == numpy.float64
    numpy.testing.assert_array_equal(landscape.populations, [
        [5, 0, -3, NAN],
        [12, 8, 16, 1],
        [40, 47.5, 0, 25],
        [0, 0, 0, 0],
        [2, 2, 2, 2],
    ])
    assert landscape.population("Oak Ridge", 2002) == 47.5
    assert landscape.population("\u00c9lan Marsh", 2004) == 2


@pytest.mark.parametrize("name", ["names", "years", "x", "y", "populations"])
def test_arrays_are_read_only_views_of_the_landscape(small, name):
    landscape = quorvane.load(small, 2001)
    array = getattr(landscape, name)
    assert getattr(landscape, name) is array  # the same view every time
    with pytest.raises(ValueError):
        array[0] = 1
    # Their memory is the landscape's: they cannot be made writeable.
    with pytest.raises(ValueError):
        array.flags.writeable = True
    assert not array.flags.writeable


@pytest.mark.parametrize("start_year, years", [(-2, [-2, -1, 0, 1]), (2147483644, [2147483644 + k for k in range(4)])])
def test_start_year_places_the_year_lines(small, start_year, years):
    numpy.testing.assert_array_equal(quorvane.load(small, start_year).years, years)


def test_a_file_without_year_lines_gives_empty_year_arrays(tmp_path):
    path = write(tmp_path, "no_years.mp", "A,1,2.KCH\nB,3,4\nMigration\nPop. ALL\nPop. 1\nPop. 2\n")
    landscape = quorvane.load(path, 2001)
    assert landscape.years.shape == (0,)
    assert landscape.populations.shape == (2, 0)


def test_load_releases_the_gil(tmp_path):
    # The loader blocks on a named pipe that only this thread can fill: were
    # the GIL held while it reads, this thread could not write and the test
    # would hang until CTest's timeout.
    pipe = str(tmp_path / "pipe.mp")
    os.mkfifo(pipe)
    loaded = {}
    reader = threading.Thread(target=lambda: loaded.update(landscape=quorvane.load(pipe, 2001)))
    reader.start()
    with open(pipe, "w", encoding="utf-8") as out:
        out.write(SMALL)
    reader.join(timeout=60)
    assert not reader.is_alive()
    numpy.testing.assert_array_equal(loaded["landscape"].populations[1], [12, 8, 16, 1])


def test_threads_load_at_once_as_one_thread_does(generated, small):
    paths = [generated, small] * 4
    serial = [quorvane.load(path, 1).populations for path in paths]
    results = [None] * len(paths)
    barrier = threading.Barrier(len(paths))

    def load(i):
        barrier.wait()
        results[i] = quorvane.load(paths[i], 1).populations

    threads = [threading.Thread(target=load, args=(i,)) for i in range(len(paths))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for expected, got in zip(serial, results):
        numpy.testing.assert_array_equal(got, expected)
