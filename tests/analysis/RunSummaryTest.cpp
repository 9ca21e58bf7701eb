// The summary across files by group and year: its statistics by hand on
// small tables, the quantile rule and names, and what it refuses. The same
// summary is checked against numpy and pandas in the Python tests and
// against R's quantile(type = 7) in the R tests.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/TRunSummary.h"
#include "analysis/detail/RunStatistics.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A table of one column v (a count when count) over the years from first.
TYearTable::Table Table(std::int32_t first, const std::vector<double>& v, const std::string& name = "v") {
    TYearTable::Table table;
    for (std::size_t i = 0; i < v.size(); ++i) table.years.push_back(first + static_cast<std::int32_t>(i));
    table.names = {name};
    table.columns = {v};
    table.counts = {false};
    return table;
}

// The column of the table by name.
const std::vector<double>& Column(const TYearTable::Table& table, const std::string& name) {
    for (std::size_t i = 0; i < table.names.size(); ++i)
        if (table.names[i] == name) return table.columns[i];
    throw std::out_of_range("no column " + name);
}

// NaN equals NaN; otherwise within a few units in the last place.
void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(actual[i])) << what << " row " << i << ": " << actual[i];
        else
            EXPECT_NEAR(actual[i], expected[i], 4e-16 * std::fabs(expected[i])) << what << " row " << i;
    }
}

std::string Refusal(const std::vector<double>& probabilities) {
    try {
        TRunSummary::CheckProbabilities(probabilities);
        return "";
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
}

}  // namespace

// Group A: three files, one of them shorter and one with a year without a
// value; group B: one file. Groups come in the order first added.
TEST(RunSummary, StatisticsByGroupAndYear) {
    TRunSummary summary;
    summary.Add("A", Table(2001, {1, 10, 5}));
    summary.Add("B", Table(2001, {7, 8}));
    summary.Add("A", Table(2001, {2, kNaN}));
    summary.Add("A", Table(2001, {4, 20, kNaN}));
    const std::vector<TGroupTable> groups = summary.Make();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].group, "A");
    EXPECT_EQ(groups[1].group, "B");

    const TYearTable::Table& a = groups[0].table;
    EXPECT_EQ(a.years, (std::vector<std::int32_t>{2001, 2002, 2003}));
    EXPECT_EQ(a.names, (std::vector<std::string>{"files", "v_mean", "v_sd", "v_q05", "v_q50", "v_q95"}));
    EXPECT_EQ(a.counts, (std::vector<bool>{true, false, false, false, false, false}));
    ExpectValues(Column(a, "files"), {3, 3, 2}, "files");
    // 2001: 1, 2, 4; 2002: 10, 20 (one NaN); 2003: 5 (one NaN, one file ends).
    ExpectValues(Column(a, "v_mean"), {7.0 / 3, 15, 5}, "mean");
    ExpectValues(Column(a, "v_sd"), {std::sqrt(7.0 / 3), std::sqrt(50.0), kNaN}, "sd");
    ExpectValues(Column(a, "v_q05"), {1.1, 10.5, 5}, "q05");
    ExpectValues(Column(a, "v_q50"), {2, 15, 5}, "q50");
    ExpectValues(Column(a, "v_q95"), {3.8, 19.5, 5}, "q95");

    const TYearTable::Table& b = groups[1].table;
    ExpectValues(Column(b, "v_mean"), {7, 8}, "B mean");
    ExpectValues(Column(b, "v_sd"), {kNaN, kNaN}, "B sd");
}

TEST(RunSummary, YearsWithoutAnyValueAndChosenQuantiles) {
    TRunSummary summary({0.25, 1, 0});
    summary.Add("all", Table(5, {kNaN, 3}));
    summary.Add("all", Table(5, {kNaN, 1}));
    const TYearTable::Table table = summary.Make().at(0).table;
    EXPECT_EQ(table.names, (std::vector<std::string>{"files", "v_mean", "v_sd", "v_q25", "v_q100", "v_q00"}));
    for (const std::string name : {"v_mean", "v_sd", "v_q25", "v_q100", "v_q00"})
        EXPECT_TRUE(std::isnan(Column(table, name)[0])) << name;
    ExpectValues(Column(table, "files"), {2, 2}, "files");
    ExpectValues(Column(table, "v_q25"), {kNaN, 1.5}, "q25");
    ExpectValues(Column(table, "v_q100"), {kNaN, 3}, "q100");
    ExpectValues(Column(table, "v_q00"), {kNaN, 1}, "q00");
}

TEST(RunSummary, QuantileRule) {
    struct Case {
        std::vector<double> sorted;
        double probability;
        double expected;
    };
    const std::vector<Case> cases = {
        {{}, 0.5, kNaN},
        {{3}, 0.05, 3},
        {{1, 2, 3, 4}, 0.5, 2.5},
        {{1, 2, 3, 4}, 0, 1},
        {{1, 2, 3, 4}, 1, 4},
        {{0, 10}, 0.95, 9.5},          // from the upper end, as numpy interpolates
        {{0, 10}, 0.05, 0.5},
        {{2, 2, 2}, 0.3, 2},
        {{kInf, kInf}, 0.5, kInf},     // infinities without inf - inf
        {{-kInf, 1}, 0.5, -kInf},
        {{1, kInf}, 0.95, kInf},
        {{-kInf, kInf}, 0.5, kNaN},
    };
    for (const Case& c : cases) {
        const double actual = analysis_detail::QuantileOf(c.sorted, c.probability);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(actual));
        else
            EXPECT_EQ(actual, c.expected) << c.probability << " of " << c.sorted.size();
    }
}

TEST(RunSummary, QuantileNames) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0.05, "q05"}, {0.5, "q50"},    {0.95, "q95"},      {0.07, "q07"},       {0.025, "q02.5"},
        {1, "q100"},   {0, "q00"},      {0.999, "q99.9"},   {1e-05, "q00.001"},  {0.1234, "q12.34"},
    };
    for (const auto& [probability, name] : cases) EXPECT_EQ(analysis_detail::QuantileName(probability), name);
}

TEST(RunSummary, Refusals) {
    const std::string rule =
        "\" are not probabilities from 0 to 1 separated by commas, each once, such as 0.05,0.5,0.95";
    EXPECT_EQ(Refusal({}), "quantiles \"" + rule);
    EXPECT_EQ(Refusal({0.5, 1.5}), "quantiles \"0.5,1.5" + rule);
    EXPECT_EQ(Refusal({-0.1}), "quantiles \"-0.1" + rule);
    EXPECT_EQ(Refusal({kNaN}), "quantiles \"nan" + rule);
    EXPECT_EQ(Refusal({0.5, 0.25, 0.5}), "quantiles \"0.5,0.25,0.5" + rule);
    EXPECT_EQ(Refusal({0, 1}), "");

    TRunSummary summary;
    summary.Add("A", Table(2001, {1, 2}));
    TYearTable::Table other = Table(2001, {1, 2}, "w");
    EXPECT_THROW(summary.Add("A", other), std::invalid_argument);
    TYearTable::Table backwards = Table(2001, {1, 2});
    backwards.years = {2002, 2002};
    EXPECT_THROW(summary.Add("B", backwards), std::invalid_argument);
    TYearTable::Table short_ = Table(2001, {1, 2});
    short_.columns[0].pop_back();
    EXPECT_THROW(summary.Add("A", short_), std::invalid_argument);
    // Nothing of the refused tables was kept.
    const std::vector<TGroupTable> groups = summary.Make();
    ASSERT_EQ(groups.size(), 1u);
    ExpectValues(Column(groups[0].table, "files"), {1, 1}, "files");
}
