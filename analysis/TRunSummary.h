#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "analysis/TGroupTable.h"
#include "analysis/TYearTable.h"

// The year tables of many files (replicate runs, scenarios) summarised by
// group and year: for every column, the mean, the sample standard deviation
// and quantiles of the values that the group's files hold in the year.
//
// The files' tables are added one at a time, in a fixed order (the order of
// the files): every sum runs in that order, so the result is the same bit
// for bit however the files were scheduled. The quantiles are exact, so the
// summary keeps each value it is given except NaN: 8 bytes per file, year
// and column (12 MB for 1,000 files of 100 years and 15 columns; up to
// twice that while its lists grow); the rest grows with groups x years x
// columns. The tables themselves are not kept.
//
// One object is changed by one thread at a time; Make is const.
class TRunSummary {
public:
    // The probabilities of the quantiles unless others are given: 0.05, 0.5
    // and 0.95.
    static std::vector<double> DefaultProbabilities();
    // Throws std::invalid_argument unless there is at least one
    // probability, each from 0 to 1 and none twice.
    static void CheckProbabilities(const std::vector<double>& probabilities);

    // Throws std::invalid_argument for probabilities that
    // CheckProbabilities refuses.
    explicit TRunSummary(std::vector<double> probabilities = DefaultProbabilities());

    // Adds the table of one file to its group; a new group comes after
    // those added before. Every table must have the columns of the first,
    // by name and order, and years that ascend without repeating; otherwise
    // throws std::invalid_argument and changes nothing.
    void Add(const std::string& group, const TYearTable::Table& table);

    // One table per group, in the order in which the groups were first
    // added, over every year that a file of the group holds (ascending):
    //   files      the group's files that hold the year (a count)
    // then for every column C of the added tables, over the values (not
    // NaN) of the group's files in the year:
    //   C_mean     their sum in the order of the files, divided by their number
    //   C_sd       the sample standard deviation (n - 1 in the denominator)
    //   C_q05, ... a quantile per probability, named as the percent (q50,
    //              q02.5, q100), by the rule of R's quantile(type = 7) and
    //              numpy's default ("linear")
    // NaN where no value is held, and C_sd for a single value.
    std::vector<TGroupTable> Make() const;

private:
    // The values of one year of a group: values[column] in the order of
    // the files.
    struct Year {
        std::size_t files = 0;
        std::vector<std::vector<double>> values;
    };
    struct Group {
        std::string name;
        std::map<std::int32_t, Year> years;
    };

    std::vector<double> probabilities;
    std::vector<std::string> names;  // the columns, from the first table added
    bool hasNames = false;
    std::vector<Group> groups;
    std::map<std::string, std::size_t> groupIndex;
};
