#pragma once

// The changes of occupancy from one year to the next: the patches
// colonised (occupied in a year and not in the year before) and vacated
// (occupied in the year before and not in the year). A year that a patch
// does not hold counts as not occupied. Internal to the library: not
// installed.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/detail/Helpers.h"
#include "model/TPatch.h"

namespace analysis_detail {

// Adds, for each patch whose occupancy in a year differs from that in the
// year before, 1 to the year's count of changes: the patches colonised and
// vacated together, which the counts of occupied patches of the two years
// tell apart (see Colonised); one count per value keeps the walk short. Covers the years first to last of the list
// years (as MakeYearList gives it; changes[i] belongs to years[i]); the
// change into a year is that from the year before, which may lie before
// first. The first year of the list has no year before it: its count,
// which counts it as coming after a year without an occupied patch, is no
// change. Touches only the counts of the years first to last, so calls
// for disjoint years may run at once.
inline void AddChanges(const TPatch* patch, std::int32_t first, std::int32_t last,
                       const std::vector<std::int32_t>& years, double occupiedAbove, std::vector<std::int32_t>& changes) {
    if (first > last) return;
    const std::int64_t start = years.front();
    // The year before the one visited next, and whether it was occupied.
    std::int64_t before = std::int64_t{first} - 1;
    bool wasOccupied = before >= start && IsOccupied(patch, static_cast<std::int32_t>(before), occupiedAbove);
    patch->ForEachYearIn(first, last, [&](std::int32_t year, double population) {
        // A year that the patch does not hold ends an occupied stretch.
        if (year != before + 1 && wasOccupied) {
            ++changes[static_cast<std::size_t>(before + 1 - start)];
            wasOccupied = false;
        }
        const bool occupied = population > occupiedAbove;
        changes[static_cast<std::size_t>(year - start)] += occupied != wasOccupied;
        wasOccupied = occupied;
        before = year;
    });
    if (wasOccupied && before < last) ++changes[static_cast<std::size_t>(before + 1 - start)];
}

// The patches colonised in a year of changes (from AddChanges) and occupied
// patches, occupied the year before: as many as the occupied patches grew
// by, and half of the other changes.
inline std::int32_t Colonised(std::int32_t changes, std::int32_t occupied, std::int32_t occupiedBefore) {
    return (changes + occupied - occupiedBefore) / 2;
}

}  // namespace analysis_detail
