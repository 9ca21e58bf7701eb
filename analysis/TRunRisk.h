#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "analysis/TGroupTable.h"
#include "analysis/TRunSummary.h"
#include "analysis/TYearTable.h"

// The risk that a population falls below a threshold (quasi-extinction),
// from the year tables of many files (replicate runs) by group, as
// population viability analyses give it: per year, the share of the files
// that have fallen below by then; per group, the expected minimum (the mean
// of each file's smallest value) with its quantiles, and the median time
// until the threshold is reached.
//
// A file falls below in the year in which its measure (the total
// population, or the number of occupied patches) has been below the
// threshold (less than it) for belowYears consecutive years; a year without
// a value (NaN) is not below. The files' tables are added one at a time in
// the order of the files, so that the sums run in that order and the result
// is the same however the files were scheduled. The risk keeps each file's
// minimum (8 bytes per file) and counts per group and year; the tables
// themselves are not kept.
//
// One object is changed by one thread at a time; Make is const.
class TRunRisk {
public:
    enum class Measure {
        TotalPopulation,  // the year table's total_population
        Occupied,         // the year table's occupied
    };
    struct Options {
        double threshold = 0.0;  // a finite number
        std::int32_t belowYears = 1;  // at least 1
        Measure measure = Measure::TotalPopulation;
        // The quantiles of the minimum, as TRunSummary's.
        std::vector<double> probabilities = TRunSummary::DefaultProbabilities();
    };
    // Throws std::invalid_argument for a threshold that is not finite, fewer
    // than one year below, or probabilities that TRunSummary refuses.
    static void CheckOptions(const Options& options);
    // The name of the year table's column that holds the measure.
    static std::string ColumnOf(Measure measure);

    // Throws std::invalid_argument for options that CheckOptions refuses.
    explicit TRunRisk(Options options);

    // Adds the table of one file to its group; a new group comes after
    // those added before. Throws std::invalid_argument, changing nothing,
    // when the table has no column of the measure or its years do not
    // ascend one by one.
    void Add(const std::string& group, const TYearTable::Table& table);

    // One table per group, in the order in which the groups were first
    // added, over every year that a file of the group holds (ascending):
    //   files          the group's files that hold the year (a count)
    //   risk           the share of all the group's files that have fallen
    //                  below in this year or before (a file whose years end
    //                  earlier counts as it was in its last year)
    // then the group's figures, the same in each of its rows:
    //   minimum_mean   the mean of the files' minimum values of the measure
    //                  over their years (summed in the order of the files;
    //                  files without a value left out)
    //   minimum_q05, ...  the quantiles of those minimums, named and computed
    //                  as TRunSummary's
    //   median_years_to_threshold  the years from the group's first year to
    //                  the first year whose risk is 0.5 or more: the time by
    //                  which half the files have fallen below (NaN when the
    //                  risk stays below 0.5)
    std::vector<TGroupTable> Make() const;

private:
    struct Year {
        std::size_t files = 0;   // the files that hold the year
        std::size_t fallen = 0;  // the files that fall below in this year
    };
    struct Group {
        std::string name;
        std::size_t files = 0;
        std::map<std::int32_t, Year> years;
        std::vector<double> minimums;  // in the order of the files, NaN left out
    };

    Options options;
    std::vector<Group> groups;
    std::map<std::string, std::size_t> groupIndex;
};
