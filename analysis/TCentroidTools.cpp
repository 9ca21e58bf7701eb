#include "analysis/TCentroidTools.h"

#include <algorithm>
#include <memory>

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

namespace {

// Calls visit(patch, population) for every patch that holds the year, in
// name order.
template <class Visit>
void ForEachHolder(TPatches* patches, std::int32_t year, Visit visit) {
    patches->ForEachPatch([&](const TPatch* patch) {
        if (patch->HasYear(year)) visit(patch, patch->GetYear(year));
    });
}

// A new track, named "", holding centre(year) for every year, in order.
template <class Centre>
TCentroids* MakeTrack(const std::vector<std::int32_t>& years, Centre centre) {
    std::unique_ptr<TCentroids> track(new TCentroids(""));
    for (const std::int32_t year : years) track->SetCoords(year, centre(year));
    return track.release();
}

}  // namespace

double TCentroidTools::SumPopulations(TPatches* patches, std::int32_t year) {
    double sum = 0.0;
    ForEachHolder(patches, year, [&](const TPatch*, double population) { sum += population; });
    return sum;
}

TPoint* TCentroidTools::Means(TPatches* patches, std::int32_t year) {
    double sumX = 0.0;
    double sumY = 0.0;
    std::int64_t count = 0;
    ForEachHolder(patches, year, [&](const TPatch* patch, double population) {
        if (population > 0.0) {
            sumX += patch->GetX();
            sumY += patch->GetY();
            ++count;
        }
    });
    const double divisor = static_cast<double>(count);
    return new TPoint(sumX / divisor, sumY / divisor);
}

TPoint* TCentroidTools::WeightedMeans(TPatches* patches, std::int32_t year) {
    double sumX = 0.0;
    double sumY = 0.0;
    double sumW = 0.0;
    ForEachHolder(patches, year, [&](const TPatch* patch, double weight) {
        sumX += patch->GetX() * weight;
        sumY += patch->GetY() * weight;
        sumW += weight;
    });
    return new TPoint(sumX / sumW, sumY / sumW);
}

TCentroids* TCentroidTools::Means(TPatches* patches) {
    return MakeTrack(MakeYearList(patches), [patches](std::int32_t year) { return Means(patches, year); });
}

TCentroids* TCentroidTools::WeightedMeans(TPatches* patches) {
    return MakeTrack(MakeYearList(patches), [patches](std::int32_t year) { return WeightedMeans(patches, year); });
}
