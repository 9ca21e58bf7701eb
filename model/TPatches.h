#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/TPatch.h"
#include "model/TPoint.h"

// The patches of one landscape, keyed by name and kept in name order (bytes
// compared as unsigned values, a prefix first), plus the map resolution.
// The collection owns every patch stored in it.
//
// Thread-safety: distinct collections may be created, loaded, analysed and
// destroyed in different threads at once, and const members of one
// collection may run at once from several threads; anything else needs the
// caller's lock.
class TPatches {
public:
    // Empty, with resolution 1.0.
    TPatches();
    TPatches(const TPatches&) = delete;
    TPatches& operator=(const TPatches&) = delete;

    std::int32_t GetNumPatches() const;
    double GetResolution() const;
    void SetResolution(double resolution);

    // Stores the patch (not null) under its name and takes ownership of it.
    // A different patch stored under that name before is released.
    void AddPatch(TPatch* patch);
    // The patch stored under the name, still owned by the collection;
    // throws "Patch does not exist" (const char*) when there is none.
    TPatch* GetPatch(std::string name) const;
    bool PatchExists(std::string name) const;
    // All names, in name order.
    std::vector<std::string> GetNames() const;
    // A new copy of every patch's location, in name order. The caller owns
    // the points.
    std::vector<TPoint*> GetCoordinates() const;
    // Every patch's population in the year, in name order; throws
    // "Year does not exist" (const char*) when a patch lacks the year.
    std::vector<double> GetPatchSizes(std::int32_t year) const;

    // Calls visit(patch) for every patch, in name order.
    template <class Visit>
    void ForEachPatch(Visit visit) const {
        for (const auto& entry : patches) visit(static_cast<const TPatch*>(entry.second.get()));
    }

private:
    std::map<std::string, std::unique_ptr<TPatch>> patches;
    double resolution = 1.0;
};
