#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/TYearTable.h"

// Rates of change: the ordinary least-squares line of a yearly measure
// against the calendar year, as range-shift studies report the speed of a
// margin or a centre. The fit centres the years and the values on their
// means before it forms any sum, and every sum runs in year order, so that
// the same series gives the same bits on every platform and thread.
// Static members only; safe from several threads.
class TRates {
public:
    TRates() = delete;

    // The calendar years from to to (both included).
    struct Years {
        std::int32_t from = 0;
        std::int32_t to = 0;
    };

    // The fitted line; NaN marks what cannot be computed.
    struct Line {
        double slope = 0.0;      // per year; NaN below 2 years
        double slopeSe = 0.0;    // the slope's standard error, n - 2 degrees of freedom; NaN below 3 years
        double intercept = 0.0;  // the value in year 0; NaN below 2 years
        double rSquared = 0.0;   // NaN below 2 years and when the values do not vary
        std::int32_t n = 0;      // the years used
        double firstYear = 0.0;  // the first and last year used; NaN for none
        double lastYear = 0.0;
    };

    // A refused span (from after to) throws std::invalid_argument.
    static void CheckYears(const Years& years);

    // The line of values[i] against years[i] over the i whose value is a
    // finite number (NaN and the infinities are left out) and, with within,
    // whose year lies in it. years and values have one entry each per year.
    static Line Fit(const std::vector<std::int32_t>& years, const std::vector<double>& values,
                    const std::optional<Years>& within = std::nullopt);

    // The line of one measure.
    struct Rate {
        std::string measure;
        Line line;
    };
    // The line of every measure of a year table, in the order of its
    // columns: every column but patches (the same in every year) and
    // occupied_share (occupied over patches).
    static std::vector<Rate> OfTable(const TYearTable::Table& table, const std::optional<Years>& within = std::nullopt);
};
