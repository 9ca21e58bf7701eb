/*
 * Keeps one owned point per year in an ordered map: GetCoords hands back a copy, and SetCoords
 * takes ownership.
 */
#include "model/TCentroids.h"

#include <utility>

TCentroids::TCentroids(std::string name) : name(std::move(name)) {}

const std::string& TCentroids::GetName() const { return name; }

bool TCentroids::YearExists(std::int32_t year) const { return points.count(year) != 0; }

std::vector<std::int32_t> TCentroids::GetYearList() const {
    std::vector<std::int32_t> years;
    years.reserve(points.size());
    for (const auto& entry : points) years.push_back(entry.first);
    return years;
}

TPoint* TCentroids::GetCoords(std::int32_t year) const {
    const auto it = points.find(year);
    if (it == points.end()) throw "Year does not exist.";
    return it->second->Clone();
}

void TCentroids::SetCoords(std::int32_t year, TPoint* point) {
    // Owned before the map insert, so the point is released if that insert throws; storing the
    // same pointer again must skip the reset, which would delete it.
    std::unique_ptr<TPoint> owned(point);
    std::unique_ptr<TPoint>& slot = points[year];
    if (slot.get() == point) {
        owned.release();  // the very point stored again
        return;
    }
    slot = std::move(owned);
}
