#pragma once

#include <cstdint>
#include <vector>

#include "model/TPatches.h"
#include "model/TPoint.h"

// Analysis operations over patch collections. Static members only.
class TCentroidTools {
public:
    TCentroidTools() = delete;

    // The years from the smallest to the largest year held by any patch,
    // ascending and without gaps; patches that hold no year take no part.
    // Empty when no patch holds a year.
    static std::vector<std::int32_t> MakeYearList(TPatches* patches);

    // One new point per patch occupied in the year (population > 0.0), at
    // its location, in name order. The caller owns the points.
    static std::vector<TPoint*> GetNonzeroPoints(TPatches* patches, std::int32_t year);

    // For each year of a year list as MakeYearList gives it (ascending,
    // without gaps), the number of patches whose value for the year is
    // unequal to 0.0 (NaN and negative values count).
    static std::vector<std::int32_t> CountNonzeroPatches(TPatches* patches, const std::vector<std::int32_t>& years);

    // The area of the convex hull of the locations of the patches occupied
    // in the year (population > 0.0), in squared coordinate units. 0.0 when
    // the hull has fewer than three corners: no, one, or only collinear
    // occupied patches.
    static double GetMCPArea(TPatches* patches, std::int32_t year);

    // GetMCPArea for every year of MakeYearList, in its order; 0.0 for a
    // year that no patch holds.
    static std::vector<double> GetMCPAreas(TPatches* patches);
};
