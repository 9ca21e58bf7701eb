// The year list and the count of occupied patches per year.

#include "analysis/TCentroidTools.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/detail/Helpers.h"
#include "analysis/detail/NonzeroCount.h"

std::vector<std::int32_t> TCentroidTools::MakeYearList(TPatches* patches) {
    bool any = false;
    std::int32_t low = 0;
    std::int32_t high = 0;
    patches->ForEachPatch([&](const TPatch* patch) {
        // A patch holding no years is skipped, so its first and last held years never move the
        // span.
        if (patch->GetNumYears() == 0) return;
        low = any ? std::min(low, patch->GetFirstHeldYear()) : patch->GetFirstHeldYear();
        high = any ? std::max(high, patch->GetLastHeldYear()) : patch->GetLastHeldYear();
        any = true;
    });
    std::vector<std::int32_t> years;
    if (!any) return years;
    // 64-bit arithmetic keeps high - low + 1 and the loop's ++year from overflowing when the span
    // reaches the ends of the int32 range.
    years.reserve(static_cast<std::size_t>(static_cast<std::int64_t>(high) - low + 1));
    for (std::int64_t year = low; year <= high; ++year) years.push_back(static_cast<std::int32_t>(year));
    return years;
}

// NonzeroCount ignores the occupied flag and counts populations other than 0.0, NaN included;
// years must be ascending without gaps, since each value lands at index year minus years.front().
std::vector<std::int32_t> TCentroidTools::CountNonzeroPatches(TPatches* patches, const std::vector<std::int32_t>& years) {
    std::vector<analysis_detail::NonzeroCount> counts(years.size());
    if (!years.empty())
        patches->ForEachPatch([&](const TPatch* patch) {
            analysis_detail::AddValuesOf(patch, years.front(), years.back(), years, 0.0, counts);
        });
    return analysis_detail::Results(counts);
}
