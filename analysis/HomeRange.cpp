// The home-range area: the minimum convex polygon of the occupied patches.

#include "analysis/TCentroidTools.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "analysis/detail/Helpers.h"
#include "analysis/detail/HomeRangeWork.h"
#include "analysis/detail/OccupiedAbove.h"
#include "analysis/detail/PlainCentre.h"
#include "geometry/TPointTools.h"
#include "geometry/detail/HullChain.h"
#include "geometry/detail/PowerOfTwoScale.h"


namespace {

// Deletes every point of the list, not the list.
struct DeletePoints {
    void operator()(std::vector<TPoint*>* list) const {
        for (TPoint* point : *list) delete point;
    }
};
using PointsOwner = std::unique_ptr<std::vector<TPoint*>, DeletePoints>;

// The area of the polygon of a hull's corners; 0.0 for fewer than three.
double CornersArea(const std::vector<TPoint*>& corners) {
    return corners.size() < 3 ? 0.0 : TPointTools::FindConvexPolygonArea(corners);
}

// The area of the convex hull of the points, which stay the caller's.
double HullArea(const std::vector<TPoint*>& points) {
    std::vector<TPoint*> hull = TPointTools::FindConvexHull(points);
    const PointsOwner ownHull(&hull);
    return CornersArea(hull);
}

}  // namespace

double TCentroidTools::GetMCPArea(TPatches* patches, std::int32_t year) {
    std::vector<TPoint*> points = GetNonzeroPoints(patches, year);
    const PointsOwner ownPoints(&points);
    return HullArea(points);
}

namespace analysis_detail {

// The locations are sorted once; the hulls of 64 years at a time walk the
// occupied ones in that order and give the corners that FindConvexHull
// gives.
HomeRangeWork::HomeRangeWork(TPatches* patches, double occupiedAbove)
    : byName(ListPatches(patches)),
      above(occupiedAbove),
      years(TCentroidTools::MakeYearList(patches)),
      hulls([this] {
          std::vector<hull::Location> locations;
          locations.reserve(byName.size());
          for (const TPatch* patch : byName) locations.push_back({patch->GetX(), patch->GetY()});
          return locations;
      }()),
      areas(years.size()) {}

void HomeRangeWork::Measure(const BlockVisit& visit) {
    // Who is occupied when, one bit per patch and year, gathered for a block
    // of years along each patch's values: occupied[w * count + i] holds the
    // years 64 w to 64 w + 63 of the block for patch i.
    constexpr std::size_t kBlock = 512;
    constexpr std::size_t kWordYears = 64;
    const std::size_t count = byName.size();
    hull::SubsetHulls ownHulls = hulls;  // its lists are used while measuring
    std::vector<std::uint64_t> occupied(count * (kBlock / kWordYears));
    std::vector<TPoint> corners;
    std::vector<TPoint*> polygon;
    for (std::size_t first = kBlock * nextBlock++; first < years.size(); first = kBlock * nextBlock++) {
        const std::size_t block = std::min(kBlock, years.size() - first);
        const std::int32_t blockStart = years[first];
        std::fill(occupied.begin(), occupied.end(), 0);
        const std::int32_t blockEnd = years[first + block - 1];
        for (std::size_t i = 0; i < count; ++i) {
            byName[i]->ForEachYearIn(blockStart, blockEnd, [&](std::int32_t year, double population) {
                const auto at = static_cast<std::size_t>(year - blockStart);
                occupied[at / kWordYears * count + i] |= std::uint64_t{population > above} << at % kWordYears;
            });
            if (visit) visit(byName[i], blockStart, blockEnd);
        }
        for (std::size_t y = 0; y < block; ++y) {
            if (y % kWordYears == 0) ownHulls.ChooseSubsets(occupied.data() + y / kWordYears * count);
            corners.clear();
            for (const hull::Location& c : ownHulls.SubsetCorners(static_cast<unsigned>(y % kWordYears)))
                corners.emplace_back(c.x, c.y);
            polygon.clear();
            for (TPoint& corner : corners) polygon.push_back(&corner);
            areas[first + y] = CornersArea(polygon);
        }
    }
}

std::vector<double> HomeRangeWork::Release() { return std::move(areas); }

}  // namespace analysis_detail

std::vector<double> TCentroidTools::GetMCPAreas(TPatches* patches) {
    analysis_detail::HomeRangeWork work(patches);
    work.Measure();
    return work.Release();
}

namespace {

// How many of count points the percentage takes: ceil(percent * count / 100),
// all of them from 100 on, none for 0 or less and for NaN.
std::size_t PercentOf(std::size_t count, double percent) {
    if (!(percent > 0.0)) return 0;
    if (percent >= 100.0) return count;
    const double share = std::ceil(percent * static_cast<double>(count) / 100.0);
    return std::min(count, static_cast<std::size_t>(share));
}

// The percentage home range of the year, a patch occupied when its
// population is above the threshold.
double PercentArea(TPatches* patches, std::int32_t year, double percent, double occupiedAbove) {
    std::vector<TPoint*> points;
    const PointsOwner ownPoints(&points);
    analysis_detail::PlainCentre centre;
    patches->ForEachPatch([&](const TPatch* patch) {
        if (!patch->HasYear(year)) return;
        const bool occupied = patch->GetYear(year) > occupiedAbove;
        centre.Add(patch->GetX(), patch->GetY(), 0.0, occupied);
        if (!occupied) return;
        auto point = std::make_unique<TPoint>(patch->GetX(), patch->GetY());
        points.push_back(point.get());
        point.release();  // the list's now
    });
    const std::unique_ptr<TPoint> middle(centre.Result());
    // Nearest first; the stable sort keeps name order between equal distances.
    // The distances are measured on the points scaled by a power of two
    // into [-1, 1]: they order the points as their own distances do, and
    // stay finite however far out the points lie.
    const int exponent = scale::LargestExponent(points);
    TPoint scaledCentre = scale::Down(*middle, exponent);
    std::vector<std::pair<double, TPoint*>> byDistance;
    byDistance.reserve(points.size());
    for (TPoint* point : points) byDistance.emplace_back(scale::Down(*point, exponent).Distance(&scaledCentre), point);
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TPoint*> nearest;
    const std::size_t keep = PercentOf(points.size(), percent);
    for (std::size_t i = 0; i < keep; ++i) nearest.push_back(byDistance[i].second);
    return HullArea(nearest);
}

}  // namespace

double TCentroidTools::GetMCPPercentArea(TPatches* patches, std::int32_t year, double percent) {
    return PercentArea(patches, year, percent, 0.0);
}

std::vector<double> TCentroidTools::GetMCPPercentAreas(TPatches* patches, double percent) {
    return analysis_detail::PercentAreas(patches, percent, 0.0);
}

std::vector<double> analysis_detail::PercentAreas(TPatches* patches, double percent, double occupiedAbove) {
    std::vector<double> areas;
    for (const std::int32_t year : TCentroidTools::MakeYearList(patches))
        areas.push_back(PercentArea(patches, year, percent, occupiedAbove));
    return areas;
}
