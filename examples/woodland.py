# Where is the woodland population's centre, and how far has it moved?
import quorvane

landscape = quorvane.load("examples/woodland.mp", 2001)
print(landscape.names)                           # numpy arrays in name order: names, x, y
print(landscape.occupancy().loc[[2001, 2020]])   # occupied, occupied_share, nonzero
centres = landscape.weighted_centres()           # a DataFrame: year -> x, y
shift = quorvane.shift_from(centres, 2001)       # x, y, distance, bearing
last = shift.loc[2020]
print(f"by 2020 the centre moved {last.distance:.2f} map units, bearing {last.bearing:.0f} degrees")
