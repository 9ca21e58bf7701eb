# Writes an MP file of the patches (a data frame of name, x and y, in file
# order) whose block k holds row k of populations (one column per year),
# with blocks written in reverse order; returns the path.
write_mp <- function(patches, populations, path = tempfile(fileext = ".mp"), resolution = "0.5") {
  number <- function(v) ifelse(is.nan(v), "nan", sprintf("%.17g", v))
  blocks <- unlist(lapply(rev(seq_len(nrow(patches))), function(k) {
    c(paste0("Pop. ", k), paste(number(populations[k, ]), "0 0"))
  }))
  writeLines(c(
    "Generated landscape",
    paste("Cell size", resolution, "km"),
    sprintf("%s,%.17g,%.17g,habitat.KCH,100", patches$name, patches$x, patches$y),
    "Migration",
    "Pop. ALL",
    rep("0 0 0", ncol(populations)),
    blocks,
    "end"
  ), path)
  path
}

# A landscape of nine patches over ten years, in file order: populations
# with zeros, a negative value and a patch never occupied; coordinates with
# no ties.
sample_landscape <- function() {
  patches <- data.frame(
    name = c("Wood", "Ash", "Moor", "Brook", "Fen", "Carr", "Heath", "Dell", "Knoll"),
    x = c(3.25, 10.5, 7.75, 1.5, 12.25, 5.5, 9.125, 2.875, 6.625),
    y = c(8.5, 2.25, 11.75, 4.125, 6.875, 0.5, 9.625, 13.25, 5.375)
  )
  set.seed(11)
  populations <- matrix(sample(c(0, 0, 0, 1:120), 90, replace = TRUE), nrow = 9)
  populations[9, ] <- 0
  populations[2, 4] <- -3
  list(patches = patches, populations = populations)
}

# The path of the quorvane-analyze executable, or skips the test.
analyze_binary <- function() {
  binary <- Sys.getenv("QUORVANE_ANALYZE_BINARY")
  if (nzchar(binary)) {
    if (!file.exists(binary)) stop("QUORVANE_ANALYZE_BINARY names no file: ", binary)
    return(binary)
  }
  binary <- Sys.which("quorvane-analyze")
  if (!nzchar(binary)) skip("no quorvane-analyze: set QUORVANE_ANALYZE_BINARY to compare with it")
  binary
}

# What the command writes on standard output (read with read.csv) or, for
# a failure, on standard error.
run_analyze <- function(args) {
  binary <- analyze_binary()
  error <- tempfile()
  output <- suppressWarnings(system2(binary, args, stdout = TRUE, stderr = error))
  status <- attr(output, "status")
  if (!is.null(status) && status != 0) return(list(status = status, stderr = readLines(error)))
  utils::read.csv(text = output, stringsAsFactors = FALSE)
}

woodland <- function() system.file("extdata", "woodland.mp", package = "quorvane")
