# analyze() against the table that quorvane-analyze writes for the same
# files and options: the same columns, names and values.

# Every column as double but file, which stays as it is.
as_doubles <- function(table) {
  table[-1] <- lapply(table[-1], as.double)
  table
}

test_that("analyze gives quorvane-analyze's table, with every option and for several files", {
  sample <- sample_landscape()
  generated <- write_mp(sample$patches, sample$populations)
  cases <- list(
    list(files = woodland(), args = character(), options = list()),
    list(files = c(generated, woodland()),
         args = c("--km", "--clean", "3", "--edge", "0.1:y:high", "--edge", "0.5:x:low", "--smooth", "median:5",
                  "--smooth", "exp:0.3", "--shift-from", "2005", "--mcp-percent", "95", "--jobs", "2"),
         options = list(km = TRUE, clean = 3, edge = c("0.1:y:high", "0.5:x:low"), smooth = c("median:5", "exp:0.3"),
                        shift_from = 2005, mcp_percent = 95, jobs = 2)),
    list(files = generated, args = c("--smooth", "mean:2", "--shift-from", "2001", "--mcp-percent", "12.5"),
         options = list(smooth = "mean:2", shift_from = 2001, mcp_percent = 12.5, jobs = 1))
  )
  for (case in cases) {
    expected <- run_analyze(c(case$args, "2001", case$files))
    actual <- do.call(analyze, c(list(case$files, 2001), case$options))
    expect_identical(names(actual), names(expected))
    expect_identical(as_doubles(actual), as_doubles(expected), label = paste(case$args, collapse = " "))
  }
})

test_that("analyze's columns agree with the analyses of a landscape", {
  table <- analyze(woodland(), 2001, edge = "0.2:x:low", mcp_percent = 50)
  landscape <- read_mp(woodland(), 2001)
  expect_identical(table$occupied_share, occupancy(landscape)$occupied_share)
  expect_identical(table[c("weighted_centre_x", "weighted_centre_y")],
                   setNames(weighted_centres(landscape)[c("x", "y")], c("weighted_centre_x", "weighted_centre_y")))
  expect_identical(table$edge_x_low_0.2_weighted_centre_y, edge_centres(landscape, 0.2, "x", "low")$weighted_centre_y)
  expect_identical(table$mcp_50_area, mcp_areas(landscape, 50)$mcp_area)
})

test_that("report raises a failing file and writes no page, or collects it and leaves it out of the page", {
  damaged <- tempfile(fileext = ".mp")
  writeLines(c("Run", "A,1,2,a.KCH", "Migration", "Pop. ALL", "9", "Pop. 1", "NA", "end"), damaged)
  page <- tempfile(fileext = ".html")
  writeLines("kept", page)
  expect_error(report(c(woodland(), damaged), 2001, page), class = "quorvane_mp_error")
  expect_identical(readLines(page), "kept")
  failures <- report(c(woodland(), damaged), 2001, page, km = TRUE, errors = "collect")
  expect_identical(failures$file, damaged)
  html <- paste(readLines(page, encoding = "UTF-8"), collapse = "\n")
  expect_true(grepl(paste0('"path":"', woodland(), '"'), html, fixed = TRUE))
  expect_false(grepl(damaged, html, fixed = TRUE))
  expect_identical(nrow(report(woodland(), 2001, page, errors = "collect")), 0L)
  unlink(c(damaged, page))
})
