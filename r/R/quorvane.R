# The R interface of the Quorvane library. Every computation happens in the
# library (src/quorvane.cpp calls it); this file checks the kind of the
# arguments, raises the library's failures as conditions and shapes the
# results as data frames.

# Calls the entry point; a failure it returns is raised as a condition of
# class c(CLASS, "quorvane_error", "error", "condition") with the fields
# path, line and system_error (NA where they do not apply), and an
# interrupt as an interrupt.
call_library <- function(entry, ..., call = sys.call(sys.parent())) {
  result <- .Call(entry, ...)
  if (is.null(result)) stop("out of memory", call. = FALSE)
  if (!inherits(result, "quorvane_failure")) return(result)
  if (identical(result$condition, "quorvane_interrupt")) {
    signalCondition(structure(class = c("interrupt", "condition"), list(message = "", call = NULL)))
    invokeRestart("abort")
  }
  stop(structure(
    class = c(unique(c(result$condition, "quorvane_error")), "error", "condition"),
    list(message = result$message, call = call, path = result$path, line = result$line,
         system_error = result$system_error)
  ))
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
    if (is.null(start_year)) {
      stop(errorCondition("start_year is needed to read a file", class = "quorvane_error", call = call))
    }
    return(new_landscape(call_library("qv_read", path.expand(x), start_year, call = call)))
  }
  stop(errorCondition("x must be a landscape of read_mp() or the path of an MP file",
                      class = "quorvane_error", call = call))
}

read_mp <- function(path, start_year) {
  if (!is.character(path) || length(path) != 1L || is.na(path)) {
    stop(errorCondition("path must be one string", class = "quorvane_error", call = sys.call()))
  }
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

centres <- function(x, start_year = NULL) {
  x <- as_landscape(x, start_year, sys.call())
  list2DF(call_library("qv_centres", x, FALSE))
}

weighted_centres <- function(x, start_year = NULL) {
  x <- as_landscape(x, start_year, sys.call())
  list2DF(call_library("qv_centres", x, TRUE))
}

edge_centres <- function(x, share, axis = "y", from = "high", start_year = NULL) {
  x <- as_landscape(x, start_year, sys.call())
  list2DF(call_library("qv_edge_centres", x, share, axis, from))
}

clean <- function(x, run_length, start_year = NULL) {
  x <- as_landscape(x, start_year, sys.call())
  new_landscape(call_library("qv_clean", x, run_length))
}

smooth_track <- function(track, method = c("median", "mean", "exp"), param) {
  method <- match.arg(method)
  list2DF(call_library("qv_smooth", as_track(track, sys.call()), method, param))
}

shift_from <- function(track, year) {
  list2DF(call_library("qv_shift", as_track(track, sys.call()), year))
}

mcp_areas <- function(x, percent = 100, start_year = NULL) {
  x <- as_landscape(x, start_year, sys.call())
  list2DF(call_library("qv_mcp_areas", x, percent))
}

# The year, x and y columns of a track such as centres() gives.
as_track <- function(track, call) {
  if (!is.data.frame(track) || !all(c("year", "x", "y") %in% names(track))) {
    stop(errorCondition("track must be a data frame with columns year, x and y, as centres() gives",
                        class = "quorvane_error", call = call))
  }
  list(year = as.integer(track$year), x = as.double(track$x), y = as.double(track$y))
}

analyze <- function(paths, start_year, km = FALSE, clean = NULL, edge = character(),
                    smooth = character(), shift_from = NULL, mcp_percent = NULL, jobs = NULL) {
  if (!is.character(paths) || !length(paths) || anyNA(paths)) {
    stop(errorCondition("paths must be a character vector of MP files", class = "quorvane_error",
                        call = sys.call()))
  }
  if (!is.logical(km) || length(km) != 1L || is.na(km)) {
    stop(errorCondition("km must be TRUE or FALSE", class = "quorvane_error", call = sys.call()))
  }
  table <- call_library("qv_analyze", path.expand(paths), start_year, km, clean,
                        as.character(edge), as.character(smooth), shift_from, mcp_percent, jobs)
  names(table$columns) <- table$names
  list2DF(c(list(file = table$file, year = table$year), table$columns))
}
