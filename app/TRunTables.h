#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/TGroupTable.h"
#include "analysis/TRunRisk.h"
#include "analysis/TRunSummary.h"
#include "analysis/TYearTable.h"
#include "app/TFailure.h"

// The tables across the files of many runs that every front end makes from
// the files' year tables, grouped by their paths (TFileGroups): the summary
// by group and year (TRunSummary) or the risk of falling below a threshold
// (TRunRisk). An object takes the files' tables one at a time, in the order
// of the files, so that the result is the same bit for bit however the
// files were analysed; it is changed by one thread at a time.
class TRunTables {
public:
    enum class Kind { Summary, Risk };
    struct Options {
        Kind kind = Kind::Summary;
        // The probabilities of the quantiles (of the values, or of the
        // files' minimums for the risk).
        std::vector<double> quantiles = TRunSummary::DefaultProbabilities();
        // The risk's threshold (needed for it, refused for the summary),
        // years below and measure; the measure's column must be in the year
        // table, whatever its options.
        std::optional<double> threshold;
        std::int32_t belowYears = 1;
        TRunRisk::Measure measure = TRunRisk::Measure::TotalPopulation;
    };
    // Throws std::invalid_argument for a value that TRunSummary or TRunRisk
    // refuses, a risk without a threshold, and risk options given for the
    // summary.
    static void CheckOptions(const Options& options);

    // Throws as CheckOptions.
    explicit TRunTables(const Options& options);
    ~TRunTables();
    TRunTables(const TRunTables&) = delete;
    TRunTables& operator=(const TRunTables&) = delete;

    // Adds the year table of the next file to its group; throws
    // std::invalid_argument, changing nothing, for a table that TRunSummary
    // or TRunRisk refuses.
    void Add(const std::string& group, const TYearTable::Table& table);
    // The tables of the groups, in the order in which they were first added.
    std::vector<TGroupTable> Make() const;

    // The table of the MP files at the paths, loaded as the commands load
    // them with the year table's options and analysed on jobs threads (as
    // TFileRunner shares them), each file's group by the pattern (none: one
    // group). In the calling thread, delivered(i, failure) is called for
    // every file i in the order of the files once it has been added, with
    // failure null, or with the failure of a file that could not be
    // analysed, which the table leaves out; tick as in TFileRunner::Run.
    // When delivered or tick throws, no further file starts and the
    // exception passes on.
    // Checks the paths, the pattern against every path and the options
    // before any file is read, and throws std::invalid_argument for them.
    static std::vector<TGroupTable> FromFiles(const std::vector<std::string>& paths, std::int32_t startYear,
                                              const TYearTable::Options& tableOptions,
                                              const std::optional<std::string>& groupPattern, const Options& options,
                                              unsigned jobs,
                                              const std::function<void(std::size_t, const TFailure*)>& delivered,
                                              const std::function<void()>& tick = [] {},
                                              std::chrono::milliseconds tickEvery = std::chrono::milliseconds(100));

    // The table of a long table of many files' year tables, as the front
    // ends hold them: row r belongs to the file files[r] and holds the year
    // years[r] (a whole number) and columns[c][r] of the column names[c];
    // the files are added in the order in which they first appear, the
    // rows of each in their order, and a row whose year does not follow
    // the one before in its file starts the file again (a file given
    // twice). A file's group is found by the pattern
    // in its name when one is given, else is groups[r] of its rows when
    // groups is not empty, else is one group. Throws std::invalid_argument
    // for lengths that differ, a year that is not whole, a file whose rows
    // name two groups, and for what the pattern or Add refuse (a file's
    // rows with the file's name in front).
    static std::vector<TGroupTable> FromRows(const std::vector<std::string>& files,
                                             const std::vector<std::string>& groups, const std::vector<double>& years,
                                             const std::vector<std::string>& names,
                                             const std::vector<std::vector<double>>& columns,
                                             const std::optional<std::string>& groupPattern, const Options& options);

private:
    std::unique_ptr<TRunSummary> summary;  // one of the two
    std::unique_ptr<TRunRisk> risk;
};
