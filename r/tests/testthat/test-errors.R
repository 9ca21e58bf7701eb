# Failures are conditions with the command's messages, a class and the file's
# path, line and system error apart.

damaged <- function(lines) {
  path <- tempfile(fileext = ".mp")
  writeLines(lines, path)
  path
}

test_that("files that cannot be read or are damaged give quorvane_mp_error with path and line", {
  head <- c("Run", "A,1,2,a.KCH", "B,3,4", "Migration", "Pop. ALL", "9", "9")
  cases <- list(
    list(path = file.path(tempdir(), "missing.mp"), line = NA_real_, system_error = 2L,
         message = "cannot open: No such file or directory"),
    list(path = damaged(character()), line = NA_real_, message = "the file is empty"),
    list(path = damaged(c("a,b,c", "1,2,3")), line = NA_real_, message = "no population results found"),
    list(path = damaged(c(head, "Pop. 3", "1", "2", "end")), line = 8,
         message = "line 8: block header \"Pop. 3\" names no patch"),
    list(path = damaged(c(head, "Pop. 1", "1", "NA", "Pop. 2", "1", "2", "end")), line = 10,
         message = "line 10: population \"NA\" is not a number"),
    list(path = damaged(c(head, "Pop. 2", "1", "2", "Pop. 1", "5")), line = 13,
         message = "line 13: end of file in the population block of patch \"A\"")
  )
  for (case in cases) {
    for (error in list(tryCatch(read_mp(case$path, 2001), error = identity),
                       tryCatch(analyze(case$path, 2001), error = identity))) {
      expect_s3_class(error, "quorvane_mp_error")
      expect_s3_class(error, "quorvane_error")
      expect_identical(error$path, case$path)
      expect_identical(error$line, case$line, label = case$message)
      expect_identical(error$system_error, if (is.null(case$system_error)) NA_integer_ else case$system_error)
      expect_true(startsWith(conditionMessage(error), paste0(case$path, ": ", case$message)),
                  label = conditionMessage(error))
    }
  }
})

test_that("a failure's message is the one quorvane-analyze writes", {
  cases <- list(
    list(file = damaged(c("Run", "A,1,2,a.KCH", "Migration", "Pop. ALL", "9", "Pop. 1", "x")), options = list()),
    list(file = woodland(), options = list(shift_from = 1990), args = c("--shift-from", "1990"))
  )
  for (case in cases) {
    expected <- run_analyze(c(case$args, "2001", case$file))
    actual <- tryCatch(do.call(analyze, c(list(case$file, 2001), case$options)), error = identity)
    expect_identical(expected$status, 2L)
    expect_identical(expected$stderr, paste0("quorvane-analyze: ", conditionMessage(actual)))
  }
})

test_that("what is neither a landscape nor a path is refused", {
  expect_error(centres(42), "x must be a landscape", class = "quorvane_type_error")
  expect_error(centres(woodland()), "start_year is needed", class = "quorvane_type_error")
  expect_error(shift_from(list(1), 2001), "track must be a data frame", class = "quorvane_type_error")
})

test_that("a landscape whose arrays do not match its names is refused, not read past its end", {
  landscape <- read_mp(woodland(), 2001)
  short <- landscape
  short$patches <- list(name = landscape$patches$name, x = landscape$patches$x[1:3], y = landscape$patches$y)
  expect_error(occupancy(short), "one x and one y per patch name (7 names, 3 x, 7 y)", fixed = TRUE,
               class = "quorvane_value_error")
  fewer_rows <- landscape
  fewer_rows$populations <- landscape$populations[1:3, ]
  expect_error(centres(fewer_rows), "one row per patch and one column per year (7 x 20, not 3 x 20)",
               fixed = TRUE, class = "quorvane_value_error")
  twice <- landscape
  twice$years[2] <- 2001L
  expect_error(mcp_areas(twice), "the years of a landscape must ascend: 2001 follows 2001", fixed = TRUE,
               class = "quorvane_value_error")
})
