#pragma once

// The statistics over many files that the summaries across runs share: the
// mean and sample standard deviation of values in a fixed order, quantiles
// by linear interpolation between order statistics, and the names of the
// quantiles' columns. Internal to the library: not installed.

#include <string>
#include <vector>

namespace analysis_detail {

// The sum of the values in their order, divided by their number; NaN for
// none.
double MeanOf(const std::vector<double>& values);

// The sample standard deviation (n - 1 in the denominator) around the mean
// (MeanOf), its squares summed in the values' order; NaN for fewer than two.
double SampleSdOf(const std::vector<double>& values, double mean);

// The quantile of the sorted values (ascending, no NaN) with the
// probability (0 to 1), by the rule of R's quantile(type = 7) and numpy's
// "linear" method: at h = (n - 1) p, the value at floor(h) plus the share
// h - floor(h) of the step to the next one, interpolated as numpy does
// (from the nearer end); equal neighbours give their value, and an
// infinite neighbour the infinity (as R gives it). NaN for no values.
double QuantileOf(const std::vector<double>& sorted, double probability);

// The column suffix of the quantile: "q" and the percent that the shortest
// text of the probability gives, with at least two digits before any
// decimal point: 0.05 -> q05, 0.5 -> q50, 0.025 -> q02.5, 1 -> q100.
std::string QuantileName(double probability);

}  // namespace analysis_detail
