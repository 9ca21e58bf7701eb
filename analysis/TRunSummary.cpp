/*
 * Collects, for each group and calendar year, every non-NaN value that the added files hold in
 * each column. Make turns each list into a mean, a sample standard deviation and quantiles. Add
 * checks the rows and column names before it changes anything, and the first table fixes the names
 * that every later table must match. Make reads only the stored lists, giving groups in
 * first-added order and years ascending from the map.
 */
#include "analysis/TRunSummary.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "analysis/detail/OptionText.h"
#include "analysis/detail/RunStatistics.h"

namespace detail = analysis_detail;

namespace {

// Throws std::invalid_argument unless the years ascend without repeating
// and every column holds one value per year.
void CheckRows(const TYearTable::Table& table) {
    // Years must ascend strictly because each row adds one to years[year].files; a repeated year
    // would count one file twice.
    for (std::size_t i = 1; i < table.years.size(); ++i)
        if (table.years[i] <= table.years[i - 1])
            throw std::invalid_argument("the years of a table must ascend without repeating: " +
                                        std::to_string(table.years[i]) + " follows " +
                                        std::to_string(table.years[i - 1]));
    // The i >= columns.size() test catches a table with more names than columns before columns[i]
    // is read.
    for (std::size_t i = 0; i < table.names.size(); ++i)
        if (i >= table.columns.size() || table.columns[i].size() != table.years.size())
            throw std::invalid_argument("column " + table.names[i] + " does not hold one value per year");
}

}  // namespace

std::vector<double> TRunSummary::DefaultProbabilities() { return {0.05, 0.5, 0.95}; }

void TRunSummary::CheckProbabilities(const std::vector<double>& probabilities) {
    // An empty list is refused from the start. text still gathers every probability,
    // comma-separated as ShownNumber prints them, so the message shows the whole list.
    bool refused = probabilities.empty();
    std::string text;
    for (std::size_t i = 0; i < probabilities.size(); ++i) {
        const double p = probabilities[i];
        text += (i == 0 ? "" : ",") + detail::ShownNumber(p);
        // The negated range test also refuses NaN. Counting over the entries before i finds a
        // duplicate at its second occurrence.
        if (!(p >= 0.0 && p <= 1.0) || std::count(probabilities.begin(), probabilities.begin() + i, p) > 0)
            refused = true;
    }
    if (refused) throw std::invalid_argument(detail::QuantilesRefused(text));
}

TRunSummary::TRunSummary(std::vector<double> probabilities) : probabilities(std::move(probabilities)) {
    CheckProbabilities(this->probabilities);
}

void TRunSummary::Add(const std::string& group, const TYearTable::Table& table) {
    CheckRows(table);
    // Only tables after the first are compared. i stops at the first name that differs: a first
    // table of [a, b, c] and this one of [a, x] give "column x where column b was", and a table
    // that runs out of names gives "no column".
    if (hasNames && table.names != names) {
        std::size_t i = 0;
        while (i < names.size() && i < table.names.size() && names[i] == table.names[i]) ++i;
        throw std::invalid_argument(
            "a table's columns differ from those of the first: " +
            (i < table.names.size() ? "column " + table.names[i] : std::string("no column")) + " where " +
            (i < names.size() ? "column " + names[i] : std::string("no column")) + " was");
    }
    // The names are taken only once every check has passed, so a refused first table leaves the
    // summary empty.
    if (!hasNames) {
        names = table.names;
        hasNames = true;
    }
    const auto found = groupIndex.find(group);
    const std::size_t index = found != groupIndex.end() ? found->second : groups.size();
    if (found == groupIndex.end()) {
        groups.push_back({group, {}});
        groupIndex.emplace(group, index);
    }
    std::map<std::int32_t, Year>& years = groups[index].years;
    for (std::size_t row = 0; row < table.years.size(); ++row) {
        Year& year = years[table.years[row]];
        // The resize does nothing after the year's first file; it gives a year first seen in this
        // file one list per column.
        year.values.resize(names.size());
        // files counts a file that holds the year even when all its values are NaN, so a mean can
        // be NaN while files is above zero.
        ++year.files;
        for (std::size_t column = 0; column < names.size(); ++column) {
            const double value = table.columns[column][row];
            if (!std::isnan(value)) year.values[column].push_back(value);
        }
    }
}

std::vector<TGroupTable> TRunSummary::Make() const {
    std::vector<TGroupTable> result;
    for (const Group& group : groups) {
        TYearTable::Table table;
        // One files column, then, for each name, a mean, an sd and one column per probability: 15
        // names and 3 probabilities give 1 + 15 × 5 = 76 columns.
        const std::size_t width = 1 + names.size() * (2 + probabilities.size());
        table.columns.resize(width);
        table.names.push_back("files");
        table.counts.push_back(true);
        for (const std::string& name : names) {
            table.names.push_back(name + "_mean");
            table.names.push_back(name + "_sd");
            for (const double p : probabilities) table.names.push_back(name + "_" + detail::QuantileName(p));
        }
        // Only the first column, files, is flagged as a count.
        table.counts.resize(width, false);
        std::vector<double> sorted;
        for (const auto& [calendarYear, year] : group.years) {
            table.years.push_back(calendarYear);
            std::size_t at = 0;
            table.columns[at++].push_back(static_cast<double>(year.files));
            for (std::size_t column = 0; column < names.size(); ++column) {
                const std::vector<double>& values = year.values[column];
                const double mean = detail::MeanOf(values);
                table.columns[at++].push_back(mean);
                table.columns[at++].push_back(detail::SampleSdOf(values, mean));
                // sorted is reused across columns and years to keep its capacity; values
                // themselves stay in file order for the mean and sd sums.
                sorted = values;
                std::sort(sorted.begin(), sorted.end());
                for (const double p : probabilities) table.columns[at++].push_back(detail::QuantileOf(sorted, p));
            }
        }
        result.push_back({group.name, std::move(table)});
    }
    return result;
}
