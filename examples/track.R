# Every analysis of one landscape, ending in a map of the weighted
# centre's track (with ggplot2 when it is installed).
library(quorvane)

# The bundled example: seven woodland patches over twenty years.
woodland <- read_mp("examples/woodland.mp", start_year = 2001)
woodland

occupancy(woodland)                       # year, occupied, occupied_share, nonzero
track <- weighted_centres(woodland)       # year, x, y
smooth_track(track, "median", 5)
shift_from(track, 2001)                   # year, x, y, distance, bearing
mcp_areas(woodland, percent = 95)         # year, mcp_area

# quorvane-analyze's table, with its options in its own spelling.
table <- analyze("examples/woodland.mp", 2001, km = TRUE, edge = "0.1:y:high", shift_from = 2001)
table[c("year", "weighted_centre_x_km", "weighted_centre_y_km", "weighted_centre_shift_distance_km")]

# Who was colonised when, the turnover, and the northern margin's km a year.
patch_table(woodland, occupied_above = 20)[c("patch", "first_occupied", "colonisations", "vacancies")]
turnover(woodland)                        # year, colonised, vacated, turnover
subset(rates(woodland, km = TRUE), measure == "max_y_km", c(slope, slope_se, r_squared))

# Failures are conditions of a class for each kind, with the file and line.
tryCatch(read_mp("examples/missing.mp", 2001), quorvane_read_error = function(e) conditionMessage(e))

# The weighted centre's track.
if (requireNamespace("ggplot2", quietly = TRUE)) {
  library(ggplot2)
  print(ggplot(track, aes(x, y)) +
    geom_path(colour = "grey50") +
    geom_point(aes(colour = year)) +
    geom_text(data = track[c(1, nrow(track)), ], aes(label = year), vjust = -1) +
    coord_equal() +
    labs(title = "Weighted centre of the woodland population", x = "x (map units)", y = "y (map units)"))
} else {
  plot(track$x, track$y, type = "b", asp = 1, xlab = "x (map units)", ylab = "y (map units)",
       main = "Weighted centre of the woodland population")
  text(track$x[c(1, nrow(track))], track$y[c(1, nrow(track))], track$year[c(1, nrow(track))], pos = 3)
}
