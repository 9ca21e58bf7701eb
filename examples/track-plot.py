# Every analysis of one landscape, ending in a map of the weighted
# centre's track (woodland-track.png).
import matplotlib.pyplot as plt

import quorvane

landscape = quorvane.load("examples/woodland.mp", 2001)
print(landscape.names)              # numpy arrays in name order: names, x, y
print(landscape.populations.shape)  # (7, 20): patches x years, float64
print(landscape.occupancy())        # occupied, occupied_share, nonzero per year

centres = landscape.weighted_centres()            # DataFrame: year -> x, y
smooth = quorvane.smoothed(centres, "median", 5)  # also "mean", 3 or "exp", 0.3
shift = quorvane.shift_from(centres, 2001)        # x, y, distance, bearing
print(shift.loc[2020])
edge = landscape.edge_centres(0.2, "y", "high")   # the leading edge
areas = landscape.mcp_areas(95)
fewer = landscape.cleaned(3)                      # a new landscape

# quorvane-analyze's table, options as the command spells them
table = landscape.analyze(km=True, edge="0.2:y:high", smooth="median:5", shift_from=2001)
print(landscape.turnover())                       # colonised, vacated, turnover per year
print(landscape.patch_table(occupied_above=20))   # one row per patch: first_occupied, colonisations, ...
rates = landscape.rates(km=True).set_index("measure")
print(rates.loc["max_y_km", ["slope", "slope_se"]])  # the northern margin's km a year

figure, axes = plt.subplots()
axes.scatter(landscape.x, landscape.y, c=landscape.populations[:, -1] > 0, cmap="Greens", edgecolors="black")
axes.plot(centres["x"], centres["y"], marker=".", label="weighted centre")
axes.plot(smooth["x"], smooth["y"], label="running median of 5 years")
axes.set_aspect("equal")
axes.legend()
figure.savefig("woodland-track.png")
