# The table of cases that the command, the Python package and the R package
# share (tests/cases/front-ends.json in the repository, named by
# QUORVANE_CASES, its files' folder by QUORVANE_SOURCE_DIR): each case through quorvane-analyze (QUORVANE_ANALYZE_BINARY)
# and through the package, with the same values bit for bit or the same
# refusal.

cases_table <- function() {
  path <- Sys.getenv("QUORVANE_CASES")
  if (!nzchar(path)) skip("QUORVANE_CASES names no table of cases (set when the tests run under CTest)")
  if (!requireNamespace("jsonlite", quietly = TRUE)) skip("the table of cases needs jsonlite (r-cran-jsonlite)")
  jsonlite::fromJSON(path, simplifyVector = FALSE)
}

# A value of the table as R gets it: numbers from their text, {"str": ...}
# as text, the rest as it is; a list of values as a vector.
case_value <- function(item) {
  if (is.list(item) && !is.null(item$str)) return(item$str)
  if (is.list(item)) return(unlist(lapply(item, case_value)))
  if (is.character(item)) {
    number <- switch(item, nan = NaN, inf = Inf, "-inf" = -Inf, suppressWarnings(as.numeric(item)))
    if (!is.na(number) || is.nan(number)) return(number)
  }
  item
}

# A value in the command's spelling.
command_text <- function(item) if (is.list(item)) item$str else item

case_paths <- function(table) {
  # The table lies in tests/cases/ of the source folder, unless named apart.
  source_dir <- Sys.getenv("QUORVANE_SOURCE_DIR", dirname(dirname(dirname(normalizePath(Sys.getenv("QUORVANE_CASES"))))))
  directory <- tempfile("cases")
  dir.create(directory)
  paths <- list("-" = "-")
  for (name in names(table$files)) {
    given <- table$files[[name]]
    paths[[name]] <- if (!is.null(given$source)) {
      file.path(source_dir, given$source)
    } else {
      file.path(directory, paste0(name, ".mp"))
    }
    if (!is.null(given$text)) writeBin(charToRaw(given$text), paths[[name]])
  }
  paths
}

flags <- c(table = "--table", clean = "--clean", edge = "--edge", smooth = "--smooth", shift_from = "--shift-from",
           mcp_percent = "--mcp-percent", occupied_above = "--occupied-above", rate_years = "--rate-years",
           jobs = "--jobs", group = "--group", quantiles = "--quantiles", threshold = "--threshold",
           below_years = "--below-years", threshold_on = "--threshold-on")
# The options that are flags of the command.
switches <- c(km = "--km", turnover = "--turnover")

command_arguments <- function(case, files) {
  arguments <- character()
  for (name in names(case$options)) {
    given <- case$options[[name]]
    if (name %in% names(switches)) {
      if (isTRUE(given)) arguments <- c(arguments, switches[[name]])
      next
    }
    items <- if (is.list(given) && is.null(given$str)) given else list(given)
    for (item in items) arguments <- c(arguments, flags[[name]], command_text(item))
  }
  c(arguments, command_text(case$start_year), files)
}

# The command's status, standard output (as a table of texts) and standard
# error (lines).
run_command <- function(arguments) {
  binary <- analyze_binary()
  error <- tempfile()
  output <- suppressWarnings(system2(binary, shQuote(arguments), stdout = TRUE, stderr = error, stdin = "/dev/null"))
  status <- attr(output, "status")
  table <- if (length(output)) utils::read.csv(text = output, colClasses = "character", check.names = FALSE) else NULL
  list(status = if (is.null(status)) 0L else status, table = table, stderr = readLines(error))
}

# actual is the number that the command wrote as text, bit for bit (NA for
# NA, the sign of a zero kept).
expect_same <- function(actual, text, label) {
  actual <- as.numeric(actual)
  if (identical(text, "NA")) {
    expect_true(is.na(actual), label = label)
    return(invisible())
  }
  expected <- as.numeric(text)
  expect_true(identical(actual, expected) && identical(1 / actual > 0, 1 / expected > 0),
              label = paste(label, format(actual, digits = 17), "vs", text))
}

expect_same_columns <- function(actual, texts, label) {
  expect_identical(length(actual), length(texts), label = label)
  for (row in seq_along(texts)) expect_same(actual[[row]], texts[[row]], paste(label, "row", row))
}

# The package's table is the command's, column by column, texts as texts;
# skip leaves out the command's first columns (file).
compare_table <- function(frame, expected, skip = 0L) {
  names <- names(expected)[seq_along(expected) > skip]
  expect_identical(names(frame), names)
  for (name in names) {
    if (is.character(frame[[name]])) {
      expect_identical(frame[[name]], expected[[name]], label = name)
    } else {
      expect_same_columns(frame[[name]], expected[[name]], name)
    }
  }
}

check_pinned <- function(case, frame) {
  for (name in names(case$pinned)) {
    wanted <- vapply(case$pinned[[name]], as.character, "")
    if (is.character(frame[[name]])) {
      expect_identical(frame[[name]], wanted, label = name)
    } else {
      expect_same_columns(frame[[name]], wanted, name)
    }
  }
}

case_files <- function(case, paths) {
  vapply(case$files, function(name) if (is.list(name)) name$str else paths[[name]], "")
}

track_of <- function(case, landscape) {
  given <- case$args$track
  if (identical(given, "centres")) return(centres(landscape))
  data.frame(year = case_value(given$year), x = case_value(given$x), y = case_value(given$y))
}

run_analysis <- function(case, paths) {
  args <- lapply(case$args, case_value)
  if (case$call %in% c("summarise", "risk")) {
    runs <- analyze(case_files(case, paths), case_value(case$start_year))
    return(do.call(if (case$call == "risk") risk else summarise_runs, c(list(runs), args)))
  }
  landscape <- read_mp(case_files(case, paths)[[1]], case_value(case$start_year))
  km <- if (is.null(args$km)) FALSE else args$km
  switch(case$call,
    occupancy = occupancy(landscape),
    centres = centres(landscape, km = km),
    weighted_centres = weighted_centres(landscape, km = km),
    edge_centres = edge_centres(landscape, args$share, args$axis, args$from, km = km),
    mcp_areas = mcp_areas(landscape, args$percent, km = km),
    cleaned = occupancy(clean(landscape, args$run_length)),
    turnover = do.call(turnover, c(list(landscape), args)),
    patch_table = do.call(patch_table, c(list(landscape), args)),
    rates = do.call(rates, c(list(landscape), args)),
    smoothed = smooth_track(track_of(case, landscape), args$method, args$param),
    shift_from = shift_from(track_of(case, landscape), args$year)
  )
}

run_table <- function(case, paths, errors) {
  options <- lapply(case$options, case_value)
  do.call(analyze, c(list(case_files(case, paths), case_value(case$start_year)), options, list(errors = errors)))
}

condition_classes <- c(damaged = "quorvane_mp_error", cannot_read = "quorvane_read_error",
                       refused = "quorvane_value_error")

test_that("every case of the table gives the command's values or its refusal", {
  table <- cases_table()
  paths <- case_paths(table)
  for (case in table$cases) {
    fronts <- if (is.null(case$fronts)) c("command", "python", "r") else unlist(case$fronts)
    if (!"r" %in% fronts) next
    label <- case$name
    run <- if (case$call == "table") run_table else function(case, paths, errors) run_analysis(case, paths)
    files <- case_files(case, paths)
    expect <- case$expect
    if (identical(expect, "values")) {
      notes <- character()
      result <- withCallingHandlers(run(case, paths, "raise"), quorvane_percent_warning = function(w) {
        notes <<- c(notes, conditionMessage(w))
        invokeRestart("muffleWarning")
      })
      expected_notes <- if (is.null(case$note)) character() else case$note
      expect_identical(notes, expected_notes, label = label)
      noted <- if (length(notes)) paste("quorvane-analyze: note:", notes) else character()
      if (case$call == "table") {
        done <- run_command(command_arguments(case, files))
        expect_identical(done[c("status", "stderr")], list(status = 0L, stderr = noted), label = label)
        compare_table(result, done$table)
      } else if (case$call %in% c("patch_table", "rates")) {
        done <- run_command(c(vapply(case$command$options, command_text, ""), command_text(case$start_year), files[[1]]))
        expect_identical(done[c("status", "stderr")], list(status = 0L, stderr = noted), label = label)
        compare_table(result, done$table, skip = 1L)
      } else if (case$call %in% c("summarise", "risk")) {
        done <- run_command(c(unlist(case$command$options), command_text(case$start_year), files))
        expect_identical(done[c("status", "stderr")], list(status = 0L, stderr = noted), label = label)
        compare_table(result, done$table)
      } else if (!is.null(case$command)) {
        done <- run_command(c(unlist(case$command$options), command_text(case$start_year), files[[1]]))
        expect_identical(done[c("status", "stderr")], list(status = 0L, stderr = noted), label = label)
        expect_same_columns(result$year, done$table$year, paste(label, "year"))
        for (mine in names(case$command$columns)) {
          expect_same_columns(result[[mine]], done$table[[case$command$columns[[mine]]]], paste(label, mine))
        }
      }
      check_pinned(case, result)
    } else if (!is.null(expect$refused)) {
      refused <- gsub("{path}", files[[1]], expect$refused, fixed = TRUE)
      error <- tryCatch(run(case, paths, "raise"), error = identity)
      expect_s3_class(error, "quorvane_value_error")
      expect_identical(conditionMessage(error), refused, label = label)
      if ("command" %in% fronts) {
        done <- run_command(command_arguments(case, files))
        expect_identical(done[c("status", "stderr")], list(status = 1L, stderr = paste("quorvane-analyze:", refused)),
                         label = label)
      }
    } else if (!is.null(expect$failures)) {
      failures <- lapply(expect$failures, function(failure) {
        path <- paths[[failure[[1]]]]
        list(path = path, message = gsub("{path}", path, failure[[2]], fixed = TRUE), kind = failure[[3]])
      })
      done <- run_command(command_arguments(case, files))
      expect_identical(done$status, 2L, label = label)
      expect_identical(done$stderr, paste("quorvane-analyze:", vapply(failures, `[[`, "", "message")), label = label)
      if (isTRUE(expect$collect)) {
        collected <- run(case, paths, "collect")
        compare_table(collected$table, done$table)
        expect_identical(collected$failures, data.frame(file = vapply(failures, `[[`, "", "path"),
                                                        message = vapply(failures, `[[`, "", "message")))
      }
      error <- tryCatch(run(case, paths, "raise"), error = identity)
      expect_s3_class(error, condition_classes[[failures[[1]]$kind]])
      if (failures[[1]]$kind == "damaged") expect_false(inherits(error, "quorvane_read_error"))
      expect_identical(conditionMessage(error), failures[[1]]$message, label = label)
    } else {
      expect_error(run(case, paths, "raise"), class = "quorvane_type_error", label = label)
    }
  }
})
