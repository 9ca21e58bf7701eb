// The least-squares rates against hand computations and in their
// degenerate cases. Their agreement with numpy's polyfit and R's lm() on
// generated landscapes is checked by the Python and R tests.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/TRates.h"
#include "tests/analysis/TestTracks.h"

namespace {

const double kNaN = std::nan("");

// Compares the fields in the order slope, standard error, intercept, r squared, n, first year,
// last year, only as far as expected reaches, so a shorter list leaves the rest unchecked. A NaN
// expectation demands a NaN; otherwise the tolerance is 1e-12 times the larger of 1 and the
// expected magnitude, about 1.6e-9 for an intercept near -1600.
void ExpectLine(const TRates::Line& line, const std::vector<double>& expected) {
    const std::vector<double> actual = {line.slope,          line.slopeSe,  line.intercept, line.rSquared,
                                        double(line.n),      line.firstYear, line.lastYear};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("field " + std::to_string(i));
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(actual[i])) << actual[i];
        else
            EXPECT_NEAR(actual[i], expected[i], 1e-12 * std::max(1.0, std::fabs(expected[i])));
    }
}

}  // namespace

// 1, 3, 2, 5, 4 over 2000 to 2004: centred years -2..2, Sxx 10, Sxy 8, Syy
// 10, residuals -0.4, 0.8, -1, 1.2, -0.6 (RSS 3.6).
TEST(Rates, FitsTheLeastSquaresLineWithItsStandardError) {
    const std::vector<std::int32_t> years = {2000, 2001, 2002, 2003, 2004};
    // The slope is Sxy / Sxx = 0.8, r squared Sxy² / (Sxx · Syy) = 64 / 100, the standard error
    // sqrt(RSS / (n - 2) / Sxx) = sqrt(3.6 / 3 / 10), and the intercept the mean value 3 less the
    // slope times the mean year 2002.
    ExpectLine(TRates::Fit(years, {1, 3, 2, 5, 4}), {0.8, std::sqrt(0.12), 3 - 0.8 * 2002, 0.64, 5, 2000, 2004});
    // Years far from 0 lose no digits: the same values a billion years on.
    std::vector<std::int32_t> late;
    for (const std::int32_t year : years) late.push_back(year + 1000000000);
    // Only five fields are given, so the first and last years go unchecked here.
    ExpectLine(TRates::Fit(late, {1, 3, 2, 5, 4}), {0.8, std::sqrt(0.12), 3 - 0.8 * 1000002002.0, 0.64, 5});
}

TEST(Rates, LeavesOutYearsWithoutAValueAndCannotFitTooFew) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::int32_t> years = {2000, 2001, 2002, 2003, 2004};
    struct Case {
        const char* what;
        std::vector<double> values;
        std::optional<TRates::Years> within;
        std::vector<double> expected;  // slope, se, intercept, r squared, n, first, last
    };
    // With the non-finite values dropped, 3 in 2001 and 5 in 2003 fit exactly: slope 1, intercept
    // 3 - 2001, r squared 1, and no standard error since n - 2 is 0. Within 2001 to 2003 the
    // values 3, 2, 5 give Sxx 2, Sxy 2 and Syy 14/3, so r squared is 4 / (2 · 14/3) = 3/7. A
    // constant measure has Syy 0, so r squared is 0/0.
    const std::vector<Case> cases = {
        {"NaN and infinite values left out", {kNaN, 3, inf, 5, -inf}, std::nullopt, {1, kNaN, -1998, 1, 2, 2001, 2003}},
        {"within the years", {1, 3, 2, 5, 4}, TRates::Years{2001, 2003},
         {1, std::sqrt(4.0 / 3), 10.0 / 3 - 2002, 3.0 / 7, 3, 2001, 2003}},
        {"one year", {kNaN, kNaN, 7, kNaN, kNaN}, std::nullopt, {kNaN, kNaN, kNaN, kNaN, 1, 2002, 2002}},
        {"no year", {kNaN, kNaN, kNaN, kNaN, kNaN}, std::nullopt, {kNaN, kNaN, kNaN, kNaN, 0, kNaN, kNaN}},
        {"a measure that does not vary", {0.1, 0.1, 0.1, 0.1, 0.1}, std::nullopt, {0, 0, 0.1, kNaN, 5, 2000, 2004}},
        {"years outside the values", {1, 3, 2, 5, 4}, TRates::Years{1990, 1995},
         {kNaN, kNaN, kNaN, kNaN, 0, kNaN, kNaN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectLine(TRates::Fit(years, c.values, c.within), c.expected);
    }
    // A range that ends before it starts is refused, while a range outside the years only yields n
    // 0.
    EXPECT_THROW(TRates::Fit(years, cases[0].values, TRates::Years{2003, 2001}), std::invalid_argument);
}

TEST(Rates, OfTableFitsEveryMeasureButPatchesAndTheirShare) {
    TYearTable::Table table;
    table.years = {1, 2, 3};
    table.names = {"patches", "occupied", "occupied_share", "max_y"};
    table.columns = {{4, 4, 4}, {1, 2, 4}, {0.25, 0.5, 1}, {10, 12, 14}};
    table.counts = {true, true, false, false};
    const std::vector<TRates::Rate> rates = TRates::OfTable(table);
    ASSERT_EQ(rates.size(), 2u);
    EXPECT_EQ(rates[0].measure, "occupied");
    EXPECT_EQ(rates[1].measure, "max_y");
    ExpectLine(rates[1].line, {2, 0, 8, 1, 3, 1, 3});
}
