#pragma once

#include <string>

#include "model/TPatches.h"

// The occupancy report: how many patches hold a non-zero population in
// each year, and what share of all patches that is. Static members only;
// they only read the collection, so they may run at once from several
// threads, on one collection too, while no thread changes it.
class TOccupancyReport {
public:
    TOccupancyReport() = delete;

    // The report of the collection (not null), lines ending in '\n', the
    // fields of a line joined by the delimiter:
    //   Patches, the number of patches
    //   Year, Count, %
    // then for every year of TCentroidTools::MakeYearList the year, its
    // count as TCentroidTools::CountNonzeroPatches gives it and the count as
    // a percentage of all patches, numbers as an output stream writes them
    // by default in the "C" locale (six significant digits: 66.6667).
    static std::string Make(TPatches* patches, const std::string& delimiter);
};
