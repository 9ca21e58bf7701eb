test_that("read_mp gives the patches in name order with their populations by year", {
  sample <- sample_landscape()
  landscape <- read_mp(write_mp(sample$patches, sample$populations, resolution = "0.25"), 1990)
  expect_s3_class(landscape, "quorvane_landscape")
  byname <- order(sample$patches$name)
  expect_identical(landscape$patches, sample$patches[byname, ], ignore_attr = "row.names")
  expect_identical(landscape$years, 1990:1999)
  expected <- sample$populations[byname, ]
  dimnames(expected) <- list(sample$patches$name[byname], as.character(1990:1999))
  expect_identical(landscape$populations, expected)
  expect_identical(landscape$resolution, 0.25)
  expect_output(print(landscape), "9 patches, years 1990 to 1999")
})

test_that("a NaN population is a value, and a landscape holds NA where a patch has no value", {
  patches <- data.frame(name = c("B", "A"), x = c(1, 2), y = c(3, 4))
  landscape <- read_mp(write_mp(patches, matrix(c(NaN, 5, 0, 7), nrow = 2)), 2001)
  expect_true(is.nan(landscape$populations["B", "2001"]))
  expect_identical(occupancy(landscape)$nonzero, c(2L, 1L))
  expect_identical(occupancy(landscape)$occupied, c(1L, 1L))
  # A hand-made landscape may lack values.
  landscape$populations["A", "2002"] <- NA
  expect_identical(occupancy(landscape)$nonzero, c(2L, 0L))
})

test_that("a path and start_year stand for the landscape read from it", {
  expect_identical(centres(woodland(), start_year = 2001), centres(read_mp(woodland(), 2001)))
})
