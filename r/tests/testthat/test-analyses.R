# Every analysis against the same figures computed here from the landscape's
# populations and coordinates.

sample_path <- function() {
  sample <- sample_landscape()
  write_mp(sample$patches, sample$populations)
}

landscape <- read_mp(sample_path(), 2001)
pop <- landscape$populations
px <- landscape$patches$x
py <- landscape$patches$y

per_year <- function(f) lapply(seq_along(landscape$years), function(j) f(pop[, j]))
# The library's NaN for "no value" reaches R as NA.
na <- function(v) replace(v, is.nan(v), NA)
hull_area <- function(x, y) {
  if (length(x) < 3) return(0)
  corners <- rev(grDevices::chull(x, y))
  x <- x[corners]
  y <- y[corners]
  abs(sum(x * c(y[-1], y[1]) - c(x[-1], x[1]) * y)) / 2
}
plain_centre <- function(p) {
  occupied <- p > 0
  if (!any(occupied)) return(c(NA, NA))
  c(mean(px[occupied]), mean(py[occupied]))
}

test_that("occupancy counts the patches above 0, and apart those whose population is not 0", {
  count <- function(f) vapply(per_year(function(p) sum(f(p))), as.integer, 0L)
  expect_identical(occupancy(landscape), data.frame(year = 2001:2010, occupied = count(function(p) p > 0),
                                                    occupied_share = count(function(p) p > 0) / 9,
                                                    nonzero = count(function(p) p != 0)))
})

test_that("centres are the plain and the weighted means of the patches' locations", {
  plain <- do.call(rbind, per_year(plain_centre))
  expect_equal(centres(landscape), data.frame(year = 2001:2010, x = plain[, 1], y = plain[, 2]))
  weighted <- do.call(rbind, per_year(function(p) c(sum(p * px), sum(p * py)) / sum(p)))
  expect_equal(weighted_centres(landscape),
               data.frame(year = 2001:2010, x = na(weighted[, 1]), y = na(weighted[, 2])))
})

test_that("edge centres are those of the share of the population at one end of an axis", {
  cases <- list(list(0.3, "y", "high"), list(0.5, "x", "low"), list(1, "x", "high"))
  for (case in cases) {
    key <- if (case[[2]] == "x") px else py
    walk <- order(key, decreasing = case[[3]] == "high")
    expected <- do.call(rbind, per_year(function(p) {
      target <- sum(p) * case[[1]]
      taken <- numeric(length(p))
      running <- 0
      for (i in walk) {
        if (running >= target) break
        taken[i] <- min(p[i], target - running)
        running <- running + p[i]
      }
      occupied <- taken > 0
      c(mean(px[occupied]), mean(py[occupied]), sum(taken * px) / sum(taken), sum(taken * py) / sum(taken))
    }))
    expect_equal(edge_centres(landscape, case[[1]], case[[2]], case[[3]]),
                 data.frame(year = 2001:2010, centre_x = na(expected[, 1]), centre_y = na(expected[, 2]),
                            weighted_centre_x = na(expected[, 3]), weighted_centre_y = na(expected[, 4])),
                 label = paste(case, collapse = ":"))
  }
})

test_that("clean keeps the patches occupied in run_length consecutive years", {
  longest <- apply(pop != 0, 1, function(held) max(0, with(rle(held), lengths[values])))
  for (run_length in c(0, 1, 3, 5)) {
    cleaned <- clean(landscape, run_length)
    kept <- longest >= run_length
    expect_identical(cleaned$patches, landscape$patches[kept, ], ignore_attr = "row.names")
    expect_identical(cleaned$populations, pop[kept, ])
    expect_identical(cleaned$resolution, landscape$resolution)
  }
})

test_that("smooth_track smooths each coordinate over windows of years, or exponentially, keeping every year", {
  track <- data.frame(year = 2001:2008, x = c(4, 1, 7, 3, 3, 9, 2, 5), y = c(0, 2, 1, NA, 6, 5, 8, 4))
  # The window of w years that starts in year s stands at year s + (w - 1) %/% 2.
  window <- function(values, w, f) {
    at <- vapply(seq_len(length(values) - w + 1), function(s) f(values[s:(s + w - 1)]), 0)
    c(rep(NA, (w - 1) %/% 2), at, rep(NA, w %/% 2))
  }
  lower_median <- function(v) if (anyNA(v)) NA else sort(v)[(length(v) - 1) %/% 2 + 1]
  for (w in c(1, 3, 4)) {
    expect_equal(smooth_track(track, "median", w),
                 data.frame(year = track$year, x = window(track$x, w, lower_median), y = window(track$y, w, lower_median)))
    expect_equal(smooth_track(track, "mean", w),
                 data.frame(year = track$year, x = window(track$x, w, mean), y = window(track$y, w, mean)))
  }
  exponential <- function(v, a) Reduce(function(s, value) s + (value - s) * a, v, accumulate = TRUE)
  expect_equal(smooth_track(track, "exp", 0.25),
               data.frame(year = track$year, x = exponential(track$x, 0.25), y = exponential(track$y, 0.25)))
})

test_that("shift_from gives the movement from the year's point, its length and its bearing", {
  track <- centres(landscape)
  shifts <- shift_from(track, 2004)
  # The years before 2004 have no shift.
  dx <- ifelse(track$year >= 2004, track$x - track$x[4], NA)
  dy <- ifelse(track$year >= 2004, track$y - track$y[4], NA)
  bearing <- ifelse(dx == 0 & dy == 0, NA, (atan2(dx, dy) * 180 / pi) %% 360)
  expect_equal(shifts, data.frame(year = track$year, x = dx, y = dy, distance = sqrt(dx^2 + dy^2),
                                  bearing = bearing))
  expect_true(all(shifts$bearing >= 0 & shifts$bearing < 360, na.rm = TRUE))
})

test_that("mcp_areas are the convex hulls of the occupied patches nearest to the year's centre", {
  for (percent in c(100, 60, 25)) {
    areas <- vapply(per_year(function(p) {
      occupied <- which(p > 0)
      centre <- plain_centre(p)
      distance <- sqrt((px[occupied] - centre[1])^2 + (py[occupied] - centre[2])^2)
      nearest <- occupied[order(distance, occupied)][seq_len(ceiling(percent * length(occupied) / 100))]
      hull_area(px[nearest], py[nearest])
    }), identity, 0)
    expect_equal(mcp_areas(landscape, percent), data.frame(year = 2001:2010, mcp_area = areas), label = percent)
  }
})
