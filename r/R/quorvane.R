# The R interface of the Quorvane library. Every check and computation
# happens in the library (src/quorvane.cpp converts R's values for it); this
# file raises the library's failures as conditions and shapes the results as
# data frames.

# Calls the entry point; a failure it returns is raised as a condition of
# class c(CLASSES, "quorvane_error", "error", "condition"), CLASSES those of
# the failure's kind, with the fields path, line and system_error (NA where
# they do not apply), and an interrupt as an interrupt.
call_library <- function(entry, ..., call = sys.call(sys.parent())) {
  raise_failure(.Call(entry, ...), call)
}

# The result itself, or the failure raised as a condition.
raise_failure <- function(result, call) {
  if (is.null(result)) {
    stop(errorCondition("out of memory", class = c("quorvane_memory_error", "quorvane_error"), call = call))
  }
  if (!inherits(result, "quorvane_failure")) return(result)
  if (identical(result$condition, "quorvane_interrupt")) {
    signalCondition(structure(class = c("interrupt", "condition"), list(message = "", call = NULL)))
    invokeRestart("abort")
  }
  stop(structure(
    class = c(result$condition, "quorvane_error", "error", "condition"),
    list(message = result$message, call = call, path = result$path, line = result$line,
         system_error = result$system_error)
  ))
}

# Warns, with class quorvane_percent_warning, when the percent (taken as
# given) may have been meant as a share: the library's note.
note_percent <- function(percent, call) {
  note <- call_library("qv_percent_note", percent, call = call)
  if (nzchar(note)) {
    warning(warningCondition(note, class = c("quorvane_percent_warning", "quorvane_warning"), call = call))
  }
}

type_error <- function(message, call) {
  stop(errorCondition(message, class = c("quorvane_type_error", "quorvane_error"), call = call))
}

new_landscape <- function(loaded) {
  name <- loaded$name
  not_utf8 <- !validUTF8(name)
  Encoding(name[not_utf8]) <- "bytes"
  populations <- loaded$populations
  dimnames(populations) <- list(name, loaded$years)
  structure(
    list(patches = list2DF(list(name = name, x = loaded$x, y = loaded$y)),
         years = loaded$years, populations = populations, resolution = loaded$resolution),
    class = "quorvane_landscape"
  )
}

# x itself when it is a landscape; the landscape of the file when it is a
# path, read from start_year on.
as_landscape <- function(x, start_year, call) {
  if (inherits(x, "quorvane_landscape")) return(x)
  if (is.character(x) && length(x) == 1L) {
    if (is.null(start_year)) type_error("start_year is needed to read a file", call)
    return(new_landscape(call_library("qv_read", path.expand(x), start_year, call = call)))
  }
  type_error("x must be a landscape of read_mp() or the path of an MP file", call)
}

read_mp <- function(path, start_year) {
  if (!is.character(path) || length(path) != 1L || is.na(path)) type_error("path must be one string", sys.call())
  new_landscape(call_library("qv_read", path.expand(path), start_year))
}

print.quorvane_landscape <- function(x, ...) {
  years <- if (length(x$years)) paste(range(x$years), collapse = " to ") else "none"
  cat("<quorvane landscape>", nrow(x$patches), "patches, years", years, "\n")
  cat("resolution", format(x$resolution), "km per map unit\n")
  print(x$patches, ...)
  invisible(x)
}

occupancy <- function(x, start_year = NULL) {
  x <- as_landscape(x, start_year, sys.call())
  list2DF(call_library("qv_occupancy", x))
}

centres <- function(x, start_year = NULL, km = FALSE) {
  x <- as_landscape(x, start_year, sys.call())
  list2DF(call_library("qv_centres", x, FALSE, km))
}

weighted_centres <- function(x, start_year = NULL, km = FALSE) {
  x <- as_landscape(x, start_year, sys.call())
  list2DF(call_library("qv_centres", x, TRUE, km))
}

edge_centres <- function(x, share, axis = "y", from = "high", start_year = NULL, km = FALSE) {
  x <- as_landscape(x, start_year, sys.call())
  list2DF(call_library("qv_edge_centres", x, share, axis, from, km))
}

clean <- function(x, run_length, start_year = NULL) {
  x <- as_landscape(x, start_year, sys.call())
  new_landscape(call_library("qv_clean", x, run_length))
}

smooth_track <- function(track, method = "median", param) {
  list2DF(call_library("qv_smooth", as_track(track, sys.call()), method, param))
}

shift_from <- function(track, year) {
  list2DF(call_library("qv_shift", as_track(track, sys.call()), year))
}

mcp_areas <- function(x, percent = 100, start_year = NULL, km = FALSE) {
  x <- as_landscape(x, start_year, sys.call())
  areas <- list2DF(call_library("qv_mcp_areas", x, percent, km))
  note_percent(percent, sys.call())
  areas
}

turnover <- function(x, start_year = NULL, occupied_above = 0) {
  x <- as_landscape(x, start_year, sys.call())
  list2DF(call_library("qv_turnover", x, occupied_above))
}

patch_table <- function(x, start_year = NULL, km = FALSE, clean = NULL, occupied_above = 0) {
  x <- as_landscape(x, start_year, sys.call())
  list2DF(call_library("qv_table", x, "patches", km, clean, character(), character(), NULL, NULL, FALSE,
                       occupied_above, NULL))
}

rates <- function(x, start_year = NULL, km = FALSE, clean = NULL, edge = character(), mcp_percent = NULL,
                  turnover = FALSE, occupied_above = 0, rate_years = NULL) {
  x <- as_landscape(x, start_year, sys.call())
  table <- list2DF(call_library("qv_table", x, "rates", km, clean, edge, character(), NULL, mcp_percent, turnover,
                                occupied_above, rate_years))
  if (!is.null(mcp_percent)) note_percent(mcp_percent, sys.call())
  table
}

# The track itself when it is a data frame with columns year, x and y.
as_track <- function(track, call) {
  if (!is.data.frame(track) || !all(c("year", "x", "y") %in% names(track))) {
    type_error("track must be a data frame with columns year, x and y, as centres() gives", call)
  }
  track
}

analyze <- function(paths, start_year, table = "years", km = FALSE, clean = NULL, edge = character(),
                    smooth = character(), shift_from = NULL, mcp_percent = NULL, turnover = FALSE,
                    occupied_above = 0, rate_years = NULL, jobs = NULL, errors = c("raise", "collect"),
                    group = NULL, quantiles = NULL, threshold = NULL, below_years = NULL, threshold_on = NULL) {
  errors <- match.arg(errors)
  if (!is.character(paths) || anyNA(paths)) {
    type_error("paths must be a character vector of MP files", sys.call())
  }
  # The options of the tables across the files are checked, and the groups
  # found, before any file is read.
  across <- call_library("qv_check_run_options", table, quantiles, threshold, below_years, threshold_on)
  if (across) {
    run <- call_library("qv_run_files", path.expand(paths), start_year, "years", km, clean, edge, smooth,
                        shift_from, mcp_percent, turnover, occupied_above, rate_years, jobs, group, table,
                        quantiles, threshold, below_years, threshold_on)
    if (!is.null(mcp_percent)) note_percent(mcp_percent, sys.call())
    failed <- vapply(run$failures, function(entry) entry$index, 1L)
    failures <- lapply(run$failures, function(entry) entry$failure)
    return(finish(group_frame(run$tables), paths[failed], failures, errors, sys.call()))
  }
  groups <- if (is.null(group)) NULL else call_library("qv_file_groups", group, path.expand(paths))
  outcomes <- call_library("qv_analyze", path.expand(paths), start_year, table, km, clean, edge, smooth,
                           shift_from, mcp_percent, turnover, occupied_above, rate_years, jobs)
  if (!is.null(mcp_percent)) note_percent(mcp_percent, sys.call())
  failed <- vapply(outcomes, inherits, TRUE, "quorvane_failure")
  tables <- lapply(which(!failed), function(i) {
    columns <- outcomes[[i]]
    rows <- length(columns[[1]])
    c(list(file = rep(paths[i], rows)), if (!is.null(groups)) list(group = rep(groups[i], rows)), columns)
  })
  result <- if (length(tables)) {
    do.call(rbind, lapply(tables, list2DF))
  } else {
    empty <- list(file = character(), if (table == "years") integer() else character())
    names(empty)[2] <- c(years = "year", patches = "patch", rates = "measure")[[table]]
    list2DF(empty)
  }
  finish(result, paths[failed], outcomes[failed], errors, sys.call())
}

# The table, or the first failure raised; with errors = "collect", a list
# of the table and the failures' files and messages.
finish <- function(table, files, failures, errors, call) {
  if (errors == "raise") {
    if (length(failures)) raise_failure(failures[[1]], call)
    return(table)
  }
  messages <- vapply(failures, function(failure) failure$message, "")
  list(table = table, failures = data.frame(file = files, message = unname(messages)))
}

# The summary or the risk of a table of many files (a data frame with file
# and year, as analyze() gives it), through the library.
run_table <- function(table, group, kind, quantiles, threshold, below_years, threshold_on, call) {
  if (!is.data.frame(table) || !all(c("file", "year") %in% names(table))) {
    type_error("table must be a data frame with columns file and year, as analyze() gives", call)
  }
  if (!is.null(group) && (!is.character(group) || length(group) != 1L || is.na(group))) {
    type_error("group must be one string", call)
  }
  groups <- if (is.null(group) && "group" %in% names(table)) as.character(table$group) else character()
  names <- setdiff(names(table), c("file", "group", "year"))
  results <- call_library("qv_run_rows", as.character(table$file), groups, table$year, names,
                          unname(as.list(table[names])), group, kind, quantiles, threshold, below_years,
                          threshold_on, call = call)
  group_frame(results)
}

# The groups' tables as one data frame with the column group first.
group_frame <- function(results) {
  frames <- lapply(results, function(result) {
    list2DF(c(list(group = rep(result$group, length(result$table$year))), result$table))
  })
  if (length(frames)) do.call(rbind, frames) else data.frame(group = character(), year = integer())
}

summarise_runs <- function(table, group = NULL, quantiles = c(0.05, 0.5, 0.95)) {
  run_table(table, group, "summary", quantiles, NULL, NULL, NULL, sys.call())
}

risk <- function(table, threshold, below_years = 1L, threshold_on = "total", group = NULL,
                 quantiles = c(0.05, 0.5, 0.95)) {
  run_table(table, group, "risk", quantiles, threshold, below_years, threshold_on, sys.call())
}
