#pragma once

// The analyses of TCentroidTools whose occupied patches are those with a
// population above a threshold, for the year table's --occupied-above; at
// a threshold of 0.0 each gives what the operation it names gives. Defined
// in the sources of their topics. Internal to the library: not installed.

#include <cstdint>
#include <vector>

#include "model/TCentroids.h"
#include "model/TPatches.h"

namespace analysis_detail {

// GetMCPPercentAreas: the patches occupied, and the plain centre that
// orders them by distance, by the threshold.
std::vector<double> PercentAreas(TPatches* patches, double percent, double occupiedAbove);

// GetSubpopulationMeans (weighted false) or GetSubpopulationWeightedMeans:
// the plain centre takes the patches of the subpopulation whose population
// in the year is above the threshold (the whole population, also of the
// patch whose part reaches the target); the weighted centre is unchanged.
TCentroids* SubpopulationTrack(TPatches* patches, double proportion, char selector, bool forward, bool weighted,
                               double occupiedAbove);

}  // namespace analysis_detail
