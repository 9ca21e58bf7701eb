# The rates against lm() on a landscape whose range moves north at a known
# speed: a band of habitat 150 map units wide, its southern edge moving
# north by 0.8 a year, each patch in it empty in about one year in five.

band_landscape <- function(seed, speed = 0.8, years = 120, patches = 80) {
  set.seed(seed)
  places <- data.frame(name = sprintf("P%03d", seq_len(patches)), x = runif(patches, 0, 500),
                       y = runif(patches, 0, 500))
  south <- speed * (seq_len(years) - 1)
  inside <- outer(places$y, south, function(y, edge) y >= edge & y <= edge + 150)
  occupied <- inside & matrix(runif(patches * years) >= 0.2, nrow = patches)
  write_mp(places, ifelse(occupied, round(runif(patches * years, 1, 500)), 0), resolution = "0.25")
}

test_that("the rates are lm()'s least-squares lines against the year", {
  path <- band_landscape(5)
  for (options in list(list(), list(km = TRUE, turnover = TRUE, rate_years = "1920:2000"))) {
    table <- do.call(analyze, c(list(path, 1901, edge = "0.1:y:high"), options[names(options) != "rate_years"]))
    fitted <- do.call(rates, c(list(path, 1901, edge = "0.1:y:high"), options))
    expect_identical(fitted$measure, setdiff(names(table), c("file", "year", "patches", "occupied_share")))
    span <- if (is.null(options$rate_years)) c(1901, 2020) else c(1920, 2000)
    for (i in seq_len(nrow(fitted))) {
      data <- data.frame(year = table$year, value = table[[fitted$measure[i]]])
      data <- data[is.finite(data$value) & data$year >= span[1] & data$year <= span[2], ]
      model <- summary(lm(value ~ year, data))
      expected <- c(model$coefficients["year", c("Estimate", "Std. Error")],
                    model$coefficients["(Intercept)", "Estimate"], model$r.squared)
      actual <- unlist(fitted[i, c("slope", "slope_se", "intercept", "r_squared")])
      expect_equal(unname(actual), unname(expected), tolerance = 1e-12, label = fitted$measure[i])
      expect_equal(c(fitted$n[i], fitted$first_year[i], fitted$last_year[i]), c(nrow(data), range(data$year)))
    }
  }
  # The northern margin moves at the band's speed, in km a year.
  margin <- subset(rates(path, 1901, km = TRUE), measure == "max_y_km")
  expect_lt(abs(margin$slope - 0.2), 0.02 * 0.2)
})
