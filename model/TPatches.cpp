/*
 * Owns patches in a name-keyed ordered map, so every list it returns follows name order; GetPatch
 * lends a stored patch, while GetCoordinates hands out new points.
 */
#include "model/TPatches.h"

#include <utility>

TPatches::TPatches() = default;

std::int32_t TPatches::GetNumPatches() const { return static_cast<std::int32_t>(patches.size()); }

double TPatches::GetResolution() const { return resolution; }

void TPatches::SetResolution(double value) { resolution = value; }

void TPatches::AddPatch(TPatch* patch) {
    // Taken over before the map lookup, so a throwing insert still releases the patch; the same
    // pointer stored again must not be deleted by the reset.
    std::unique_ptr<TPatch> owned(patch);
    std::unique_ptr<TPatch>& slot = patches[patch->GetName()];
    if (slot.get() == patch) {
        owned.release();  // the very patch stored again
        return;
    }
    slot = std::move(owned);
}

TPatch* TPatches::GetPatch(std::string name) const {
    const auto it = patches.find(name);
    if (it == patches.end()) throw "Patch does not exist";
    return it->second.get();
}

bool TPatches::PatchExists(std::string name) const { return patches.count(name) != 0; }

std::vector<std::string> TPatches::GetNames() const {
    std::vector<std::string> names;
    names.reserve(patches.size());
    for (const auto& entry : patches) names.push_back(entry.first);
    return names;
}

std::vector<TPoint*> TPatches::GetCoordinates() const {
    std::vector<std::unique_ptr<TPoint>> points;
    points.reserve(patches.size());
    // Points are gathered in unique_ptrs first, so a failure partway frees those already made;
    // only then are they released to the caller.
    for (const auto& entry : patches) points.push_back(std::make_unique<TPoint>(entry.second->GetX(), entry.second->GetY()));
    std::vector<TPoint*> result;
    result.reserve(points.size());
    for (auto& point : points) result.push_back(point.release());
    return result;
}

std::vector<double> TPatches::GetPatchSizes(std::int32_t year) const {
    std::vector<double> sizes;
    sizes.reserve(patches.size());
    for (const auto& entry : patches) sizes.push_back(entry.second->GetYear(year));
    return sizes;
}
