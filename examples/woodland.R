# Where is the woodland population's centre, and how far has it moved?
library(quorvane)

woodland <- read_mp("examples/woodland.mp", start_year = 2001)
print(occupancy(woodland)[c(1, 20), ])    # year, occupied, occupied_share, nonzero
track <- weighted_centres(woodland)       # year, x, y
shift <- shift_from(track, 2001)          # year, x, y, distance, bearing
last <- shift[shift$year == 2020, ]
cat(sprintf("by 2020 the centre moved %.2f map units, bearing %.0f degrees\n", last$distance, last$bearing))
