// The risk of falling below a threshold across files: the curve, the
// expected minimum and the median time against a direct computation on
// random trajectories, the rules on small tables, and what it refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/TRunRisk.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A year table of the columns total_population and occupied over the years
// from first.
TYearTable::Table Table(std::int32_t first, const std::vector<double>& total, std::vector<double> occupied = {}) {
    if (occupied.empty()) occupied.assign(total.size(), 1);
    TYearTable::Table table;
    for (std::size_t i = 0; i < total.size(); ++i) table.years.push_back(first + static_cast<std::int32_t>(i));
    table.names = {"occupied", "total_population"};
    table.columns = {occupied, total};
    table.counts = {true, false};
    return table;
}

const std::vector<double>& Column(const TYearTable::Table& table, const std::string& name) {
    const auto at = std::find(table.names.begin(), table.names.end(), name);
    if (at == table.names.end()) throw std::out_of_range("no column " + name);
    return table.columns[static_cast<std::size_t>(at - table.names.begin())];
}

TRunRisk::Options Below(double threshold, std::int32_t years = 1) {
    TRunRisk::Options options;
    options.threshold = threshold;
    options.belowYears = years;
    return options;
}

// Whether the trajectory has been below the threshold for years
// consecutive years in some window that ends at or before year t: every
// window checked on its own.
bool FallenBy(const std::vector<double>& trajectory, std::size_t t, double threshold, std::size_t years) {
    for (std::size_t end = years - 1; end <= t; ++end) {
        bool all = true;
        for (std::size_t i = end + 1 - years; i <= end; ++i) all = all && trajectory[i] < threshold;
        if (all) return true;
    }
    return false;
}

}  // namespace

TEST(RunRisk, AgreesWithADirectComputation) {
    std::mt19937 engine(7);
    std::normal_distribution<double> step(-0.03, 0.15);
    constexpr std::size_t kFiles = 41;
    constexpr std::size_t kYears = 60;
    std::vector<std::vector<double>> trajectories;
    for (std::size_t f = 0; f < kFiles; ++f) {
        std::vector<double> trajectory;
        double n = 400;
        for (std::size_t t = 0; t < kYears; ++t) trajectory.push_back(n = std::round(n * std::exp(step(engine))));
        trajectories.push_back(trajectory);
    }
    for (const std::int32_t years : {1, 3}) {
        TRunRisk risk(Below(150, years));
        for (const std::vector<double>& trajectory : trajectories) risk.Add("all", Table(1990, trajectory));
        const TYearTable::Table table = risk.Make().at(0).table;
        ASSERT_EQ(table.years.size(), kYears);

        double medianYears = kNaN;
        for (std::size_t t = 0; t < kYears; ++t) {
            std::size_t fallen = 0;
            for (const std::vector<double>& trajectory : trajectories)
                fallen += FallenBy(trajectory, t, 150, static_cast<std::size_t>(years)) ? 1 : 0;
            const double share = static_cast<double>(fallen) / kFiles;
            EXPECT_EQ(Column(table, "risk")[t], share) << "year " << t << ", " << years << " years below";
            if (std::isnan(medianYears) && 2 * fallen >= kFiles) medianYears = static_cast<double>(t);
        }
        ASSERT_FALSE(std::isnan(medianYears)) << "the fixture should reach half";
        std::vector<double> minimums;
        double sum = 0;
        for (const std::vector<double>& trajectory : trajectories) {
            minimums.push_back(*std::min_element(trajectory.begin(), trajectory.end()));
            sum += minimums.back();
        }
        std::sort(minimums.begin(), minimums.end());
        // 41 files: the 5 % quantile lies at 2 of 0..40, the 95 % one at 38.
        for (std::size_t t = 0; t < kYears; ++t) {
            EXPECT_EQ(Column(table, "files")[t], kFiles);
            EXPECT_EQ(Column(table, "minimum_mean")[t], sum / kFiles);
            EXPECT_EQ(Column(table, "minimum_q05")[t], minimums[2]);
            EXPECT_EQ(Column(table, "minimum_q50")[t], minimums[20]);
            EXPECT_EQ(Column(table, "minimum_q95")[t], minimums[38]);
            EXPECT_EQ(Column(table, "median_years_to_threshold")[t], medianYears);
        }
    }
}

TEST(RunRisk, RunsBelowAndTheMedianTime) {
    TRunRisk risk(Below(10, 2));
    // Below in 2001 and 2003 only: no run of two (a NaN year breaks one too).
    risk.Add("A", Table(2000, {20, 5, 15, 5, kNaN, 5, 20}));
    // Below from 2002 on: fallen in 2003; its shorter list ends in 2004,
    // and it counts as fallen after that.
    risk.Add("A", Table(2000, {20, 15, 9, 8, 30}));
    // Below 2004 and 2005: fallen in 2005.
    risk.Add("A", Table(2000, {12, 11, 12, 11, 2, 1, 50}));
    // Never below.
    risk.Add("A", Table(2000, {12, 13, 14, 15, 16, 17, 18}));
    const TYearTable::Table table = risk.Make().at(0).table;
    EXPECT_EQ(table.names, (std::vector<std::string>{"files", "risk", "minimum_mean", "minimum_q05", "minimum_q50",
                                                     "minimum_q95", "median_years_to_threshold"}));
    EXPECT_EQ(Column(table, "files"), (std::vector<double>{4, 4, 4, 4, 4, 3, 3}));
    EXPECT_EQ(Column(table, "risk"), (std::vector<double>{0, 0, 0, 0.25, 0.25, 0.5, 0.5}));
    // Half the files fall below by 2005, five years after 2000; the minimums
    // are 5, 8, 1 and 12.
    EXPECT_EQ(Column(table, "median_years_to_threshold")[0], 5);
    EXPECT_EQ(Column(table, "minimum_mean")[6], 6.5);
    EXPECT_EQ(Column(table, "minimum_q50")[6], 6.5);

    // Exactly half fall below: the median is the year they do; fewer: NaN.
    TRunRisk half(Below(10));
    half.Add("H", Table(0, {20, 5}));
    half.Add("H", Table(0, {20, 20}));
    half.Add("F", Table(0, {20, 5}));
    half.Add("F", Table(0, {20, 20}));
    half.Add("F", Table(0, {20, 20}));
    const std::vector<TGroupTable> groups = half.Make();
    EXPECT_EQ(Column(groups.at(0).table, "median_years_to_threshold")[0], 1);
    EXPECT_TRUE(std::isnan(Column(groups.at(1).table, "median_years_to_threshold")[0]));
}

TEST(RunRisk, OccupiedPatchesAsTheMeasure) {
    TRunRisk::Options options = Below(2);
    options.measure = TRunRisk::Measure::Occupied;
    options.probabilities = {0.5};
    TRunRisk risk(options);
    risk.Add("all", Table(1, {100, 100, 100}, {3, 1, 0}));
    risk.Add("all", Table(1, {0, 0, 0}, {4, 4, 2}));
    const TYearTable::Table table = risk.Make().at(0).table;
    EXPECT_EQ(table.names, (std::vector<std::string>{"files", "risk", "minimum_mean", "minimum_q50",
                                                     "median_years_to_threshold"}));
    EXPECT_EQ(Column(table, "risk"), (std::vector<double>{0, 0.5, 0.5}));
    EXPECT_EQ(Column(table, "minimum_mean")[0], 1);
}

TEST(RunRisk, Refusals) {
    struct Case {
        TRunRisk::Options options;
        std::string message;
    };
    TRunRisk::Options noQuantiles = Below(1);
    noQuantiles.probabilities = {};
    const std::vector<Case> cases = {
        {Below(kNaN), "threshold \"nan\" is not a number such as 100"},
        {Below(-std::numeric_limits<double>::infinity()), "threshold \"-inf\" is not a number such as 100"},
        {Below(10, 0), "years below 0 is outside the range of years below (1 to 2147483647)"},
        {noQuantiles, "quantiles \"\" are not probabilities from 0 to 1 separated by commas, each once, such as "
                      "0.05,0.5,0.95"},
    };
    for (const Case& c : cases) {
        try {
            TRunRisk risk(c.options);
            ADD_FAILURE() << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }

    TRunRisk risk(Below(10));
    TYearTable::Table gap = Table(2000, {1, 2});
    gap.years = {2000, 2002};
    EXPECT_THROW(risk.Add("A", gap), std::invalid_argument);
    TYearTable::Table without = Table(2000, {1, 2});
    without.names[1] = "total_population_km";
    EXPECT_THROW(risk.Add("A", without), std::invalid_argument);
    EXPECT_TRUE(risk.Make().empty());
}
