#include "analysis/TRates.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

void TRates::CheckYears(const Years& years) {
    if (years.from > years.to)
        throw std::invalid_argument("rate years " + std::to_string(years.from) + ":" + std::to_string(years.to) +
                                    " end before they start; give FROM:TO with FROM at most TO, such as 2001:2050");
}

TRates::Line TRates::Fit(const std::vector<std::int32_t>& years, const std::vector<double>& values,
                         const std::optional<Years>& within) {
    if (within) CheckYears(*within);
    // The years used, as positions, in year order.
    std::vector<std::size_t> used;
    for (std::size_t i = 0; i < years.size() && i < values.size(); ++i)
        if (std::isfinite(values[i]) && (!within || (years[i] >= within->from && years[i] <= within->to)))
            used.push_back(i);

    Line line{kNaN, kNaN, kNaN, kNaN, static_cast<std::int32_t>(used.size()), kNaN, kNaN};
    if (used.empty()) return line;
    line.firstYear = years[used.front()];
    line.lastYear = years[used.back()];
    if (used.size() < 2) return line;

    const double n = static_cast<double>(used.size());
    double sumYears = 0.0;
    double sumValues = 0.0;
    for (const std::size_t i : used) {
        sumYears += years[i];
        sumValues += values[i];
    }
    const double meanYear = sumYears / n;
    // A measure that does not vary is its own mean, exactly.
    const bool varies =
        std::any_of(used.begin(), used.end(), [&](std::size_t i) { return values[i] != values[used[0]]; });
    const double meanValue = varies ? sumValues / n : values[used[0]];
    double sxx = 0.0;
    double sxy = 0.0;
    for (const std::size_t i : used) {
        const double dx = years[i] - meanYear;
        sxx += dx * dx;
        sxy += dx * (values[i] - meanValue);
    }
    line.slope = sxy / sxx;
    line.intercept = meanValue - line.slope * meanYear;
    // The residuals summed directly, not as syy - slope * sxy, which loses
    // every digit when the points lie close to the line.
    double residuals = 0.0;
    for (const std::size_t i : used) {
        const double residual = (values[i] - meanValue) - line.slope * (years[i] - meanYear);
        residuals += residual * residual;
    }
    // The explained over the total sum of squares, as lm() gives it: no
    // digit is lost when the line explains little.
    const double explained = line.slope * sxy;
    if (varies) line.rSquared = explained / (explained + residuals);
    if (used.size() > 2) line.slopeSe = std::sqrt(residuals / (n - 2.0) / sxx);
    return line;
}

std::vector<TRates::Rate> TRates::OfTable(const TYearTable::Table& table, const std::optional<Years>& within) {
    if (within) CheckYears(*within);
    std::vector<Rate> rates;
    for (std::size_t c = 0; c < table.names.size(); ++c) {
        if (table.names[c] == "patches" || table.names[c] == "occupied_share") continue;
        rates.push_back({table.names[c], Fit(table.years, table.columns[c], within)});
    }
    return rates;
}
