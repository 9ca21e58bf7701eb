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
    // The tables that the front ends name: the year table of each file
    // ("years"), which is not made here but takes the group pattern too,
    // the summary ("summary") and the risk ("risk").
    enum class Kind { Years, Summary, Risk };
    // The kind of the name; throws std::invalid_argument for another name.
    static Kind Named(const std::string& name);

    // The options of the summary and the risk; those not given take their
    // defaults.
    struct Options {
        Kind kind = Kind::Summary;
        // The probabilities of the quantiles (of the values, or of the
        // files' minimums for the risk); TRunSummary's by default.
        std::optional<std::vector<double>> quantiles;
        // The risk's threshold (needed), its years below (1 by default) and
        // what it applies to (the total population by default).
        std::optional<double> threshold;
        std::optional<std::int32_t> belowYears;
        std::optional<TRunRisk::Measure> measure;
    };
    // Throws std::invalid_argument for an option that the kind does not
    // take, a risk without a threshold, and a value that TRunSummary or
    // TRunRisk refuses.
    static void CheckOptions(const Options& options);

    // Throws as CheckOptions, and for the kind Years.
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
