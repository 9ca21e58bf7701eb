# Replicate runs of two scenarios: how far north does the weighted centre
# get by 2020, and how many runs fall below 250 individuals for two years?
library(quorvane)

paths <- Sys.glob("examples/runs/*.mp")
runs <- analyze(paths, 2001, km = TRUE, group = "(baseline|warming)_rep")  # a row per file and year
bands <- summarise_runs(runs)             # by the group column: mean, sd and quantiles per year
print(subset(bands, year == 2020,
             c(group, weighted_centre_y_km_mean, weighted_centre_y_km_q05, weighted_centre_y_km_q95)))
at_risk <- risk(runs, threshold = 250, below_years = 2)
print(subset(at_risk, year == 2020, c(group, risk, minimum_mean)))
