/*
 * Computes the statistics shared by the summaries across runs: the mean, the sample standard
 * deviation, interpolated quantiles and the quantile column names. Each statistic returns NaN when
 * there are too few values. QuantileName gets the percent by moving the decimal point in the
 * shortest text of the probability, not by multiplying by 100, so 0.025 gives exactly 2.5.
 */
#include "analysis/detail/RunStatistics.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>

#include "analysis/TNumberText.h"

namespace analysis_detail {

namespace {

// The result for empty input, and for fewer than two values in SampleSdOf.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

double MeanOf(const std::vector<double>& values) {
    if (values.empty()) return kNaN;
    double sum = 0.0;
    for (const double value : values) sum += value;
    return sum / static_cast<double>(values.size());
}

double SampleSdOf(const std::vector<double>& values, double mean) {
    // With n - 1 in the denominator, a single value would divide by zero, so fewer than two values
    // give NaN.
    if (values.size() < 2) return kNaN;
    double squares = 0.0;
    for (const double value : values) squares += (value - mean) * (value - mean);
    return std::sqrt(squares / static_cast<double>(values.size() - 1));
}

double QuantileOf(const std::vector<double>& sorted, double probability) {
    if (sorted.empty()) return kNaN;
    // With 5 values and probability 0.3: h = 1.2, below = 1 and share = 0.2. The result is
    // sorted[1] plus 0.2 of the step up to sorted[2].
    const double h = static_cast<double>(sorted.size() - 1) * probability;
    const auto below = static_cast<std::size_t>(std::floor(h));
    const double low = sorted[below];
    // Probability 1, or a single value, puts below on the last index, which has no next neighbour.
    if (below + 1 >= sorted.size()) return low;
    const double high = sorted[below + 1];
    const double share = h - static_cast<double>(below);
    // Returning low itself keeps equal infinite neighbours from producing inf - inf.
    if (share == 0.0 || low == high) return low;
    if (std::isinf(low) || std::isinf(high)) return (1.0 - share) * low + share * high;  // no inf - inf
    const double step = high - low;
    // Interpolating from the nearer end: share 0.2 adds 0.2 of the step to low, while share 0.8
    // takes 0.2 of the step off high.
    return share < 0.5 ? low + step * share : high - step * (1.0 - share);
}

std::string QuantileName(double probability) {
    // The digits and the decimal exponent of the shortest text ("0.025",
    // "1e-05"), the point then moved two places to the right.
    const std::string text = TNumberText::Shortest(probability);
    const std::size_t e = text.find('e');
    const std::string mantissa = text.substr(0, e);
    // For "1e-05" the mantissa is "1" and the exponent is -5; text without an 'e' has exponent 0.
    const int exponent = e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1);
    const std::size_t point = mantissa.find('.');
    std::string digits = mantissa;
    if (point != std::string::npos) digits.erase(point, 1);
    // The number of digits before the point after multiplying by 100. For "0.025", 1 + 0 + 2 = 3
    // over digits "0025", giving whole "002" and fraction "5". For "1e-05", 1 - 5 + 2 = -2.
    const long integerDigits =
        static_cast<long>(point == std::string::npos ? mantissa.size() : point) + exponent + 2;
    std::string whole;
    std::string fraction;
    if (integerDigits <= 0) {
        // A negative count becomes leading zeros of the fraction: "1e-05" gives fraction "001"
        // and, after padding, q00.001.
        fraction = std::string(static_cast<std::size_t>(-integerDigits), '0') + digits;
    } else if (static_cast<std::size_t>(integerDigits) >= digits.size()) {
        // For "1": 1 + 0 + 2 = 3 positions over one digit, so whole is "100" and the name is q100.
        whole = digits + std::string(static_cast<std::size_t>(integerDigits) - digits.size(), '0');
    } else {
        whole = digits.substr(0, static_cast<std::size_t>(integerDigits));
        fraction = digits.substr(static_cast<std::size_t>(integerDigits));
    }
    // All zeros (probability 0 gives "000") makes find_first_not_of return npos, which erases
    // everything; padding then restores "00".
    whole.erase(0, whole.find_first_not_of('0'));
    // An all-zero fraction makes find_last_not_of return npos, and npos + 1 wraps to 0, which
    // empties the fraction.
    fraction.erase(fraction.find_last_not_of('0') + 1);
    if (whole.size() < 2) whole.insert(0, 2 - whole.size(), '0');
    return "q" + whole + (fraction.empty() ? "" : "." + fraction);
}

}  // namespace analysis_detail
