"""analyze_many: rows in the order of the paths, on threads and on a Dask
cluster of two worker processes, with a damaged file among them."""

import os
import subprocess
import sys

import pandas
import pytest

import quorvane
from conftest import SOURCE_DIR, WOODLAND, write

OPTIONS = {"km": True, "edge": "0.2:y:high", "smooth": "median:3"}


@pytest.fixture(scope="module")
def files(tmp_path_factory):
    """Eight files: seven generated ones of different sizes and seeds, the
    fifth one damaged (a year value "NA")."""
    directory = tmp_path_factory.mktemp("many")
    paths = []
    for k in range(8):
        path = str(directory / f"run{k}.mp")
        subprocess.run([sys.executable, os.path.join(SOURCE_DIR, "bench", "make_mp.py"), str(20 + 5 * k), "40", path,
                        str(k)], check=True)
        paths.append(path)
    with open(paths[4], encoding="ascii") as source:
        lines = source.read().split("\n")
    lines[-5] = "NA"
    write(directory, "run4.mp", "\n".join(lines))
    return paths


def serial(paths):
    """The table of the good files, analysed one by one."""
    tables = []
    for path in paths:
        try:
            frame = quorvane.load(path, 2001).analyze(**OPTIONS).reset_index()
        except quorvane.MPFileError:
            continue
        frame.insert(0, "file", path)
        frame["year"] = frame["year"].astype("int32")  # an index of pandas 1.5 holds it as int64
        tables.append(frame)
    return pandas.concat(tables, ignore_index=True)


def damaged_message(path):
    with pytest.raises(quorvane.MPFileError) as raised:
        quorvane.load(path, 2001)
    return str(raised.value)


def test_threads_keep_the_order_and_collect_failures(files):
    table, failures = quorvane.analyze_many(files, 2001, errors="collect", jobs=3, **OPTIONS)
    pandas.testing.assert_frame_equal(table, serial(files))
    assert failures.to_dict("list") == {"file": [files[4]], "message": [damaged_message(files[4])]}


def test_first_failing_file_is_raised(files, tmp_path):
    with pytest.raises(quorvane.MPFileError) as raised:
        quorvane.analyze_many(files, 2001, **OPTIONS)
    assert (raised.value.path, str(raised.value)) == (files[4], damaged_message(files[4]))
    with pytest.raises(ValueError, match=f"^{WOODLAND}: shift year 2030 is not a year"):
        quorvane.analyze_many([WOODLAND], 2001, shift_from=2030)
    with pytest.raises(FileNotFoundError):
        quorvane.analyze_many([WOODLAND, str(tmp_path / "missing.mp")], 2001)


def test_no_files_give_an_empty_table():
    assert list(quorvane.analyze_many([], 2001).columns) == ["file", "year"]


def test_dask_cluster_gives_the_serial_result(files):
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  protocol="tcp", dashboard_address=None, death_timeout=30) as cluster, \
            distributed.Client(cluster, timeout=30) as client:
        client.wait_for_workers(2, timeout=30)
        table, failures = quorvane.analyze_many(files, 2001, client=client, errors="collect", **OPTIONS)
        pandas.testing.assert_frame_equal(table, serial(files))
        assert failures.to_dict("list") == {"file": [files[4]], "message": [damaged_message(files[4])]}
        with pytest.raises(quorvane.MPFileError) as raised:
            quorvane.analyze_many(files, 2001, client=client, **OPTIONS)
        assert (raised.value.path, raised.value.line) == (files[4], damage_line(files[4]))


def damage_line(path):
    with open(path, encoding="ascii") as source:
        return source.read().split("\n").index("NA") + 1


def test_report_with_a_failing_file(files, tmp_path):
    """A failing file: raised with no page written, or left out of the page
    with its failure collected; a page kept as it was when nothing is
    written over it."""
    page = tmp_path / "report.html"
    page.write_text("kept")
    with pytest.raises(quorvane.MPFileError) as raised:
        quorvane.report(files, 2001, page, jobs=3, **OPTIONS)
    assert str(raised.value) == damaged_message(files[4])
    assert page.read_text() == "kept"
    failures = quorvane.report(files, 2001, page, errors="collect", jobs=3, **OPTIONS)
    assert failures.to_dict("list") == {"file": [files[4]], "message": [damaged_message(files[4])]}
    html = page.read_text(encoding="utf-8")
    assert all((f'"path":"{path}"' in html) == (path != files[4]) for path in files)
    assert quorvane.report(files[:2], 2001, page, errors="collect").empty
