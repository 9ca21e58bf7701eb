# summarise_runs() and risk() against R's own mean(), sd() and
# quantile(type = 7) and a direct computation, on replicate runs of two
# scenarios written with write_mp().

replicate_runs <- function() {
  directory <- tempfile("runs")
  dir.create(directory)
  landscape <- sample_landscape()
  set.seed(5)
  paths <- character()
  for (replicate in 1:4) {
    for (scenario in c("stable", "decline")) {
      trend <- if (scenario == "stable") 1 else 0.8
      populations <- round(landscape$populations * outer(runif(9, 0.5, 1.5), trend^(0:9)), 1)
      populations[sample(length(populations), 8)] <- NaN
      path <- file.path(directory, sprintf("%s_rep%d.mp", scenario, replicate))
      paths <- c(paths, write_mp(landscape$patches, populations, path))
    }
  }
  paths
}

test_that("summarise_runs() gives R's mean, sd and quantile(type = 7) by group and year", {
  paths <- replicate_runs()
  table <- analyze(paths, 2001, group = "([a-z]+)_rep", jobs = 2)
  probabilities <- c(0.05, 0.5, 0.9)
  summary <- analyze(paths, 2001, table = "summary", group = "([a-z]+)_rep", quantiles = probabilities, jobs = 2)
  expect_identical(unique(summary$group), c("stable", "decline"))
  expect_identical(summary$files, rep(4L, nrow(summary)))
  columns <- setdiff(names(table), c("file", "group", "year"))
  for (row in seq_len(nrow(summary))) {
    rows <- table[table$group == summary$group[row] & table$year == summary$year[row], ]
    for (name in columns) {
      values <- rows[[name]][!is.na(rows[[name]])]
      label <- paste(summary$group[row], summary$year[row], name)
      if (length(values) == 0) {
        expect_true(is.na(summary[[paste0(name, "_mean")]][row]), label = label)
        next
      }
      expect_equal(summary[[paste0(name, "_mean")]][row], mean(values), tolerance = 1e-12, label = label)
      expect_equal(summary[[paste0(name, "_sd")]][row], if (length(values) > 1) sd(values) else NA_real_,
                   tolerance = 1e-12, label = label)
      wanted <- unname(quantile(values, probabilities, type = 7))
      got <- unlist(summary[row, paste0(name, c("_q05", "_q50", "_q90"))])
      expect_equal(unname(got), wanted, tolerance = 1e-12, label = label)
    }
  }
  # The same from the table as from the files.
  expect_identical(summarise_runs(table, quantiles = probabilities), summary)
})

test_that("risk() gives the share fallen below, the expected minimum and the median years", {
  paths <- replicate_runs()
  table <- analyze(paths, 2001, jobs = 1)
  threshold <- 300
  result <- risk(table, threshold, below_years = 2, group = "([a-z]+)_rep")
  for (scenario in c("stable", "decline")) {
    files <- paths[startsWith(basename(paths), scenario)]
    totals <- lapply(files, function(path) table$total_population[table$file == path])
    fallen <- sapply(totals, function(total) {
      below <- !is.na(total) & total < threshold
      run <- stats::filter(as.numeric(below), rep(1, 2), sides = 1)  # the years below in each window of two
      cumsum(!is.na(run) & run == 2) > 0
    })
    rows <- result[result$group == scenario, ]
    expect_identical(rows$risk, rowMeans(fallen), label = scenario)
    minimums <- vapply(totals, min, 1, na.rm = TRUE)
    expect_equal(rows$minimum_mean[1], mean(minimums), tolerance = 1e-15)
    expect_equal(rows$minimum_q95[1], unname(quantile(minimums, 0.95, type = 7)), tolerance = 1e-15)
    reached <- which(rowMeans(fallen) >= 0.5)
    expect_identical(rows$median_years_to_threshold[1], if (length(reached)) reached[1] - 1 else NA_real_)
  }
  expect_gt(max(result$risk[result$group == "decline"]), 0)
})
