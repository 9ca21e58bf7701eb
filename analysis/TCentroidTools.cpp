#include "analysis/TCentroidTools.h"

#include <algorithm>
#include <memory>

#include "geometry/TPointTools.h"

std::vector<std::int32_t> TCentroidTools::MakeYearList(TPatches* patches) {
    bool any = false;
    std::int32_t low = 0;
    std::int32_t high = 0;
    patches->ForEachPatch([&](const TPatch* patch) {
        if (patch->GetNumYears() == 0) return;
        low = any ? std::min(low, patch->GetFirstHeldYear()) : patch->GetFirstHeldYear();
        high = any ? std::max(high, patch->GetLastHeldYear()) : patch->GetLastHeldYear();
        any = true;
    });
    std::vector<std::int32_t> years;
    if (!any) return years;
    years.reserve(static_cast<std::size_t>(static_cast<std::int64_t>(high) - low + 1));
    for (std::int64_t year = low; year <= high; ++year) years.push_back(static_cast<std::int32_t>(year));
    return years;
}

std::vector<std::int32_t> TCentroidTools::CountNonzeroPatches(TPatches* patches, const std::vector<std::int32_t>& years) {
    std::vector<std::int32_t> counts(years.size(), 0);
    if (years.empty()) return counts;
    const std::int64_t first = years.front();
    patches->ForEachPatch([&](const TPatch* patch) {
        patch->ForEachYear([&](std::int32_t year, double value) {
            const std::int64_t index = year - first;
            if (value != 0.0 && index >= 0 && index < static_cast<std::int64_t>(counts.size()))
                ++counts[static_cast<std::size_t>(index)];
        });
    });
    return counts;
}

std::vector<TPoint*> TCentroidTools::GetNonzeroPoints(TPatches* patches, std::int32_t year) {
    std::vector<std::unique_ptr<TPoint>> points;
    patches->ForEachPatch([&](const TPatch* patch) {
        if (patch->HasYear(year) && patch->GetYear(year) > 0.0)
            points.push_back(std::make_unique<TPoint>(patch->GetX(), patch->GetY()));
    });
    std::vector<TPoint*> result;
    result.reserve(points.size());
    for (auto& point : points) result.push_back(point.release());
    return result;
}

double TCentroidTools::GetMCPArea(TPatches* patches, std::int32_t year) {
    auto deletePoints = [](std::vector<TPoint*>* list) {
        for (TPoint* point : *list) delete point;
    };
    // Both lists are deleted on every way out, exceptions included.
    std::vector<TPoint*> points = GetNonzeroPoints(patches, year);
    const std::unique_ptr<std::vector<TPoint*>, decltype(deletePoints)> ownPoints(&points, deletePoints);
    std::vector<TPoint*> hull = TPointTools::FindConvexHull(points);
    const std::unique_ptr<std::vector<TPoint*>, decltype(deletePoints)> ownHull(&hull, deletePoints);
    return hull.size() < 3 ? 0.0 : TPointTools::FindConvexPolygonArea(hull);
}

std::vector<double> TCentroidTools::GetMCPAreas(TPatches* patches) {
    const std::vector<std::int32_t> years = MakeYearList(patches);
    std::vector<double> areas;
    areas.reserve(years.size());
    for (std::int32_t year : years) areas.push_back(GetMCPArea(patches, year));
    return areas;
}
