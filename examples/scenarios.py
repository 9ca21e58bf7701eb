# Replicate runs of two scenarios: the weighted centre's y by year, as the
# mean and 5-95 % band of each scenario's runs (scenarios.png), and the
# risk of falling below 250 individuals for two years running.
import glob

import matplotlib.pyplot as plt

import quorvane

paths = sorted(glob.glob("examples/runs/*.mp"))
group = "(baseline|warming)_rep"
table = quorvane.analyze_many(paths, 2001, km=True, group=group)  # a row per file and year
summary = quorvane.summarise(table)            # by the table's group column: a row per group and year
risk = quorvane.risk(table, threshold=250, below_years=2)
print(risk[risk["year"] == 2020][["group", "risk", "minimum_mean"]])

figure, axes = plt.subplots()
for name, rows in summary.groupby("group"):
    axes.fill_between(rows["year"], rows["weighted_centre_y_km_q05"], rows["weighted_centre_y_km_q95"], alpha=0.3)
    axes.plot(rows["year"], rows["weighted_centre_y_km_mean"], label=name)
axes.set_xlabel("year")
axes.set_ylabel("weighted centre, y (km)")
axes.legend()
figure.savefig("scenarios.png")
