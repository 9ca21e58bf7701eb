# The table of many runs, analysed on a Dask cluster: here a local one of
# two worker processes; give Client the scheduler's address for a real one.
# The guard keeps the worker processes from running the script again.
from distributed import Client, LocalCluster

import quorvane

if __name__ == "__main__":
    paths = ["examples/woodland.mp", "examples/missing.mp"]
    with LocalCluster(n_workers=2, threads_per_worker=1) as cluster, Client(cluster) as client:
        table, failures = quorvane.analyze_many(paths, 2001, client=client, errors="collect", km=True)
    print(table.groupby("file")["weighted_centre_y_km"].agg(["first", "last"]))
    print(failures)  # file, message: the missing file, with the command's message
