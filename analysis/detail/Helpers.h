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

// Whether the patch holds the year with a population greater than 0.0.
inline bool IsOccupied(const TPatch* patch, std::int32_t year) { return patch->HasYear(year) && patch->GetYear(year) > 0.0; }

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

}  // namespace analysis_detail
