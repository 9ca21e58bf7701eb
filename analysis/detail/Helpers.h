#pragma once

// Helpers that the analysis operations of several topics share. Internal to
// the library: not installed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/TCentroids.h"
#include "model/TPatch.h"
#include "model/TPatches.h"

namespace analysis_detail {

// Whether the patch holds the year with a population above the threshold
// (greater than 0.0 unless given).
inline bool IsOccupied(const TPatch* patch, std::int32_t year, double occupiedAbove = 0.0) {
    return patch->HasYear(year) && patch->GetYear(year) > occupiedAbove;
}

// The patches in name order.
inline std::vector<const TPatch*> ListPatches(TPatches* patches) {
    std::vector<const TPatch*> list;
    list.reserve(static_cast<std::size_t>(patches->GetNumPatches()));
    patches->ForEachPatch([&list](const TPatch* patch) { list.push_back(patch); });
    return list;
}

// A new track, named "", holding centre(year) for every year, in order.
template <class Centre>
TCentroids* MakeCentreTrack(const std::vector<std::int32_t>& years, Centre centre) {
    std::unique_ptr<TCentroids> track(new TCentroids(""));
    for (const std::int32_t year : years) track->SetCoords(year, centre(year));
    return track.release();
}

// Adds the values that the patch holds for the years first to last, with
// its location and whether it is occupied (its population is above
// occupiedAbove, decided once for all), to the accumulator of their year in
// each list (accumulators[i] belongs to years[i]; years as MakeYearList
// gives them).
template <class... Accumulators>
void AddValuesOf(const TPatch* patch, std::int32_t first, std::int32_t last, const std::vector<std::int32_t>& years,
                 double occupiedAbove, std::vector<Accumulators>&... accumulators) {
    const double x = patch->GetX();
    const double y = patch->GetY();
    const std::int64_t start = years.front();
    patch->ForEachYearIn(first, last, [&](std::int32_t year, double population) {
        const auto at = static_cast<std::size_t>(year - start);
        const bool occupied = population > occupiedAbove;
        (accumulators[at].Add(x, y, population, occupied), ...);
    });
}

// Adds every value held by every patch, with the patch's location, to the
// accumulator of its year in each list, as AddValuesOf with occupied
// meaning a population above 0.0: one pass over the values, patches in
// name order, so each year's values arrive in name order, as in a walk per
// year.
template <class... Accumulators>
void AddHeldValues(TPatches* patches, const std::vector<std::int32_t>& years,
                   std::vector<Accumulators>&... accumulators) {
    if (years.empty()) return;
    patches->ForEachPatch([&](const TPatch* patch) {
        AddValuesOf(patch, years.front(), years.back(), years, 0.0, accumulators...);
    });
}

// The results of the accumulators, one per year.
template <class Accumulator>
auto Results(const std::vector<Accumulator>& accumulators) {
    std::vector<decltype(accumulators.front().Result())> results;
    results.reserve(accumulators.size());
    for (const Accumulator& accumulator : accumulators) results.push_back(accumulator.Result());
    return results;
}

// A new track, named "", of the results of the accumulators, one per year.
template <class Accumulator>
TCentroids* MakeResultTrack(const std::vector<std::int32_t>& years, const std::vector<Accumulator>& accumulators) {
    std::size_t at = 0;
    return MakeCentreTrack(years, [&](std::int32_t) { return accumulators[at++].Result(); });
}

}  // namespace analysis_detail
