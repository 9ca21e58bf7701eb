// The occupied patches, the total population and the plain and weighted
// centres of a year, and the tracks of the centres.

#include "analysis/TCentroidTools.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/detail/Helpers.h"
#include "analysis/detail/Margin.h"
#include "analysis/detail/PlainCentre.h"
#include "analysis/detail/PopulationSum.h"
#include "analysis/detail/WeightedCentre.h"

using analysis_detail::IsOccupied;
using analysis_detail::AddHeldValues;
using analysis_detail::MakeResultTrack;
using analysis_detail::Margin;
using analysis_detail::PlainCentre;
using analysis_detail::PopulationSum;
using analysis_detail::Results;
using analysis_detail::WeightedCentre;

namespace {

// Calls visit(patch, population) for every patch that holds the year, in
// name order.
template <class Visit>
void ForEachHolder(TPatches* patches, std::int32_t year, Visit visit) {
    patches->ForEachPatch([&](const TPatch* patch) {
        if (patch->HasYear(year)) visit(patch, patch->GetYear(year));
    });
}

// A new point at the centre of the patches that hold the year.
template <class Centre>
TPoint* CentreOfHolders(TPatches* patches, std::int32_t year) {
    Centre centre;
    ForEachHolder(patches, year, [&centre](const TPatch* patch, double population) { centre.Add(patch, population); });
    return centre.Result();
}

// A new track, named "", of the centre of the patches that hold each year
// of the year list. One pass over every patch's values in name order adds
// each year's values in name order, as a walk per year would.
template <class Centre>
TCentroids* MakeTrackOfHolders(TPatches* patches) {
    const std::vector<std::int32_t> years = TCentroidTools::MakeYearList(patches);
    std::vector<Centre> centres(years.size());
    AddHeldValues(patches, years, centres);
    return MakeResultTrack(years, centres);
}

}  // namespace

std::vector<TPoint*> TCentroidTools::GetNonzeroPoints(TPatches* patches, std::int32_t year) {
    std::vector<std::unique_ptr<TPoint>> points;
    patches->ForEachPatch([&](const TPatch* patch) {
        if (IsOccupied(patch, year)) points.push_back(std::make_unique<TPoint>(patch->GetX(), patch->GetY()));
    });
    std::vector<TPoint*> result;
    result.reserve(points.size());
    for (auto& point : points) result.push_back(point.release());
    return result;
}

double TCentroidTools::SumPopulations(TPatches* patches, std::int32_t year) {
    double sum = 0.0;
    ForEachHolder(patches, year, [&](const TPatch*, double population) { sum += population; });
    return sum;
}

std::vector<double> TCentroidTools::SumPopulations(TPatches* patches) {
    const std::vector<std::int32_t> years = MakeYearList(patches);
    std::vector<PopulationSum> sums(years.size());
    AddHeldValues(patches, years, sums);
    return Results(sums);
}

TPoint* TCentroidTools::Means(TPatches* patches, std::int32_t year) {
    return CentreOfHolders<PlainCentre>(patches, year);
}

TPoint* TCentroidTools::WeightedMeans(TPatches* patches, std::int32_t year) {
    return CentreOfHolders<WeightedCentre>(patches, year);
}

TCentroids* TCentroidTools::Means(TPatches* patches) { return MakeTrackOfHolders<PlainCentre>(patches); }

TCentroids* TCentroidTools::WeightedMeans(TPatches* patches) { return MakeTrackOfHolders<WeightedCentre>(patches); }

TCentroids* TCentroidTools::GetLowerMargins(TPatches* patches) { return MakeTrackOfHolders<Margin<false>>(patches); }

TCentroids* TCentroidTools::GetUpperMargins(TPatches* patches) { return MakeTrackOfHolders<Margin<true>>(patches); }
