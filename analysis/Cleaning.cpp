// Cleaning: keeping the patches that hold non-zero values in a run of years.

#include "analysis/TCentroidTools.h"

#include <cstdint>
#include <memory>

namespace {

// Whether runLength consecutive held years of the patch all hold a value
// unequal to 0.0; always for a run length of 0, never for a negative one.
bool HoldsNonzeroRun(const TPatch* patch, std::int32_t runLength) {
    if (runLength <= 0) return runLength == 0;
    std::int64_t streak = 0;
    bool found = false;
    patch->ForEachYear([&](std::int32_t, double value) {
        streak = value != 0.0 ? streak + 1 : 0;
        found = found || streak >= runLength;
    });
    return found;
}

}  // namespace

TPatches* TCentroidTools::CleanPatches(TPatches* patches, std::int32_t runLength) {
    std::unique_ptr<TPatches> result(new TPatches());
    result->SetResolution(patches->GetResolution());
    patches->ForEachPatch([&](const TPatch* patch) {
        if (HoldsNonzeroRun(patch, runLength)) result->AddPatch(patch->Clone());
    });
    return result.release();
}
