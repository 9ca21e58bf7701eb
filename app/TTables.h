#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/TRates.h"
#include "analysis/TYearTable.h"
#include "app/TTable.h"
#include "model/TPatches.h"

// The tables that quorvane-analyze writes and the Python and R packages
// give, one row of Entries() each: a new table is a new row there, which
// every front end then offers. Static members only; safe from several
// threads. Every member throws std::invalid_argument for a refused value,
// with the message that every front end shows.
class TTables {
public:
    TTables() = delete;

    enum class Kind { Years, Patches, Rates };

    // The options that not every table takes (a new one needs its word for
    // messages in TTables.cpp too); --km, --clean and --occupied-above
    // apply to every table.
    enum Option : unsigned {
        kEdge = 1u << 0,
        kSmoothing = 1u << 1,
        kShiftYear = 1u << 2,
        kPercent = 1u << 3,
        kTurnover = 1u << 4,
        kRateYears = 1u << 5,
    };

    // A table and its options.
    struct Request {
        Kind kind = Kind::Years;
        TYearTable::Options options;
        std::optional<TRates::Years> rateYears;
    };

    struct Entry {
        Kind kind;
        const char* name;  // as --table names it
        const char* rows;  // what a row of a file is, for the help
        unsigned takes;    // the Options it takes
        // The table of one collection (not null), its request checked.
        TTable (*make)(TPatches* patches, const Request& request);
    };

    // Every table, the default (years) first.
    static const std::vector<Entry>& Entries();
    static const Entry& Of(Kind kind);
    // The table of the name, or throws.
    static Kind Named(const std::string& name);

    // Throws for an option that the table does not take and for a value
    // that the options' checks refuse.
    static void Check(const Request& request);

    // The table of the collection (not null), checked first:
    //   years    TYearTable::Make, a column "year" first;
    //   patches  one row per patch in name order (TPatchHistory): patch,
    //            x, y (x_km, y_km with km), years, occupied_years,
    //            occupied_share, first_occupied, last_occupied, longest_run,
    //            colonisations, vacancies, mean_population, max_population,
    //            max_year;
    //   rates    one row per measure of the year table (TRates::OfTable):
    //            measure, slope, slope_se, intercept, r_squared, n,
    //            first_year, last_year.
    static TTable Make(TPatches* patches, const Request& request);

    // The table of the MP file at the path ("-": standard input), loaded as
    // the commands load it on that many threads (at least 1); withPatches,
    // when given, is called with the loaded collection after the table is
    // made; bytesRead, when given, counts the bytes as they are read
    // (TLoadOptions). Throws TMPFileError for a file that cannot be read or
    // is damaged.
    static TTable FileTable(const std::string& path, std::int32_t startYear, const Request& request, unsigned threads,
                            const std::function<void(TPatches*)>& withPatches = {},
                            std::atomic<std::uint64_t>* bytesRead = nullptr);
};
