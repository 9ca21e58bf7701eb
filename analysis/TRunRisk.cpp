/*
 * Records, file by file, when each replicate's measure first stays below a threshold for a run of
 * years, and the smallest value it reached. It then turns the per-group, per-year counts into a
 * cumulative risk table. CheckOptions validates the options before the constructor keeps them. Add
 * checks a table fully before it touches its group, then updates that group's year counts and its
 * list of minimums. Make reads only those stored counts and minimums, so groups come out in the
 * order of their first Add and years come out ascending from the map.
 */
#include "analysis/TRunRisk.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "analysis/detail/OptionText.h"
#include "analysis/detail/RunStatistics.h"

namespace detail = analysis_detail;

void TRunRisk::CheckOptions(const Options& options) {
    // A NaN threshold would make value < threshold false for every value, so no file could ever
    // fall below.
    if (!std::isfinite(options.threshold))
        throw std::invalid_argument(detail::ThresholdNotNumber(detail::ShownNumber(options.threshold)));
    if (options.belowYears < 1)
        throw std::invalid_argument(detail::OutsideRange("years below", std::to_string(options.belowYears),
                                                         "years below", 1, std::numeric_limits<std::int32_t>::max()));
    // The quantile probabilities follow TRunSummary's rule, so the minimum_ columns are named and
    // computed the same way.
    TRunSummary::CheckProbabilities(options.probabilities);
}

std::string TRunRisk::ColumnOf(Measure measure) {
    // Any measure other than Occupied maps to total_population.
    return measure == Measure::Occupied ? "occupied" : "total_population";
}

// CheckOptions runs on the stored copy; if it throws, construction fails and no object exists.
TRunRisk::TRunRisk(Options options) : options(std::move(options)) { CheckOptions(this->options); }

void TRunRisk::Add(const std::string& group, const TYearTable::Table& table) {
    const std::string name = ColumnOf(options.measure);
    // The column is found by name, and its position in names indexes the parallel columns vector.
    const auto column = std::find(table.names.begin(), table.names.end(), name);
    if (column == table.names.end()) throw std::invalid_argument("a table without the column " + name);
    const std::vector<double>& values = table.columns.at(static_cast<std::size_t>(column - table.names.begin()));
    if (values.size() != table.years.size())
        throw std::invalid_argument("column " + name + " does not hold one value per year");
    // Years must rise by exactly one because the run counts consecutive rows; with a gap, rows
    // 2000 and 2002 would count as consecutive. The sum is taken in 64 bits, so the largest 32-bit
    // year plus one cannot overflow.
    for (std::size_t i = 1; i < table.years.size(); ++i)
        if (static_cast<std::int64_t>(table.years[i]) != static_cast<std::int64_t>(table.years[i - 1]) + 1)
            throw std::invalid_argument("the years of a table must ascend one by one: " +
                                        std::to_string(table.years[i]) + " follows " +
                                        std::to_string(table.years[i - 1]));

    // Every check comes before this point, so a refused table leaves the groups untouched. A new
    // name gets the next index and is appended, which keeps the first-added order.
    const auto found = groupIndex.find(group);
    const std::size_t index = found != groupIndex.end() ? found->second : groups.size();
    if (found == groupIndex.end()) {
        groups.push_back({group, 0, {}, {}});
        groupIndex.emplace(group, index);
    }
    Group& into = groups[index];
    ++into.files;
    // minimum starts as NaN so that !(value >= minimum) holds for the first non-NaN value, since
    // any comparison with NaN is false; after that it holds only for smaller values.
    double minimum = std::numeric_limits<double>::quiet_NaN();
    std::int64_t run = 0;  // the years below up to this one
    bool fallen = false;
    for (std::size_t row = 0; row < values.size(); ++row) {
        const double value = values[row];
        // A NaN value fails the < test and resets the run. Example: belowYears 2, threshold 10,
        // values 12, 8, NaN, 7, 6 give runs 0, 1, 0, 1, 2, so the file falls in the year of the
        // fifth row.
        run = value < options.threshold ? run + 1 : 0;
        if (!std::isnan(value) && !(value >= minimum)) minimum = value;
        Year& year = into.years[table.years[row]];
        ++year.files;
        // fallen makes each file count once, in the first year its run reaches belowYears; later
        // rows only add to files.
        if (!fallen && run >= options.belowYears) {
            fallen = true;
            ++year.fallen;
        }
    }
    // A file with only NaN values adds no minimum but still counts in files.
    if (!std::isnan(minimum)) into.minimums.push_back(minimum);
}

std::vector<TGroupTable> TRunRisk::Make() const {
    std::vector<TGroupTable> result;
    for (const Group& group : groups) {
        TYearTable::Table table;
        table.names = {"files", "risk", "minimum_mean"};
        for (const double p : options.probabilities) table.names.push_back("minimum_" + detail::QuantileName(p));
        table.names.push_back("median_years_to_threshold");
        // Only files is a count; counts stays parallel to names.
        table.counts.assign(table.names.size(), false);
        table.counts[0] = true;
        table.columns.resize(table.names.size());

        double medianYears = std::numeric_limits<double>::quiet_NaN();
        std::size_t fallen = 0;
        // fallen accumulates over the ascending years, so risk is cumulative. Example: 4 files,
        // one falling in 2003 and one in 2005, first year 2000: risk is 0.25 from 2003 and 0.5
        // from 2005, and medianYears is 5.
        for (const auto& [calendarYear, year] : group.years) {
            fallen += year.fallen;
            // The denominator is every file of the group, not the year's files, so a file whose
            // years have ended still counts.
            const double risk = static_cast<double>(fallen) / static_cast<double>(group.files);
            if (std::isnan(medianYears) && risk >= 0.5)
                medianYears = static_cast<double>(calendarYear) - static_cast<double>(group.years.begin()->first);
            table.years.push_back(calendarYear);
            table.columns[0].push_back(static_cast<double>(year.files));
            table.columns[1].push_back(risk);
        }
        // The quantiles need a sorted copy; the mean is taken over the unsorted minimums, so its
        // sum runs in file order.
        std::vector<double> sorted = group.minimums;
        std::sort(sorted.begin(), sorted.end());
        std::vector<double> figures = {detail::MeanOf(group.minimums)};
        for (const double p : options.probabilities) figures.push_back(detail::QuantileOf(sorted, p));
        figures.push_back(medianYears);
        // figures holds one entry per column from index 2 on (the mean, each quantile, the median
        // years), each repeated in every row of the group.
        for (std::size_t i = 0; i < figures.size(); ++i) table.columns[2 + i].assign(table.years.size(), figures[i]);
        result.push_back({group.name, std::move(table)});
    }
    return result;
}
