// The home-range area: the minimum convex polygon of the occupied patches.

#include "analysis/TCentroidTools.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/detail/Helpers.h"
#include "geometry/TPointTools.h"

using analysis_detail::IsOccupied;
using analysis_detail::ListPatches;

namespace {

// Deletes every point of the list, not the list.
struct DeletePoints {
    void operator()(std::vector<TPoint*>* list) const {
        for (TPoint* point : *list) delete point;
    }
};
using PointsOwner = std::unique_ptr<std::vector<TPoint*>, DeletePoints>;

// The area of the convex hull of the points, which stay the caller's; 0.0
// when the hull has fewer than three corners.
double HullArea(const std::vector<TPoint*>& points) {
    std::vector<TPoint*> hull = TPointTools::FindConvexHull(points);
    const PointsOwner ownHull(&hull);
    return hull.size() < 3 ? 0.0 : TPointTools::FindConvexPolygonArea(hull);
}

}  // namespace

double TCentroidTools::GetMCPArea(TPatches* patches, std::int32_t year) {
    std::vector<TPoint*> points = GetNonzeroPoints(patches, year);
    const PointsOwner ownPoints(&points);
    return HullArea(points);
}

std::vector<double> TCentroidTools::GetMCPAreas(TPatches* patches) {
    // One location per patch serves every year.
    const std::vector<const TPatch*> byName = ListPatches(patches);
    std::vector<TPoint> locations;
    locations.reserve(byName.size());
    for (const TPatch* patch : byName) locations.emplace_back(patch->GetX(), patch->GetY());
    const std::vector<std::int32_t> years = MakeYearList(patches);
    std::vector<double> areas;
    areas.reserve(years.size());
    std::vector<TPoint*> points;
    for (const std::int32_t year : years) {
        points.clear();
        for (std::size_t i = 0; i < byName.size(); ++i)
            if (IsOccupied(byName[i], year)) points.push_back(&locations[i]);
        areas.push_back(HullArea(points));
    }
    return areas;
}
