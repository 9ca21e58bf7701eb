#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/TPatch.h"
#include "model/TPatches.h"
#include "model/TValueAllocator.h"
#include "mpfile/detail/TMPConsumer.h"

// The consumer that builds a new collection from what the reader finds: a
// patch per patch line, and the values of each block stored under
// startYear, startYear + 1, and so on. The values of one collection share
// one arena. Used by one thread; the values of a block may be written by
// another.
class TCollectionBuilder : public TMPConsumer {
public:
    explicit TCollectionBuilder(std::int32_t startYear);

    Values Wanted() const override;
    void OnResolution(double resolution) override;
    void OnPatch(std::string name, double x, double y) override;
    void OnYearsPerBlock(std::int64_t yearsPerBlock) override;
    double* OnNumbersBlock(std::size_t patch, std::size_t count) override;

    // The collection built so far; the caller owns it, and the builder
    // holds nothing afterwards.
    TPatches* Release();

private:
    const std::int32_t startYear;
    std::unique_ptr<TPatches> patches = std::make_unique<TPatches>();
    // Memory of one arena for the values of every patch.
    const TValueAllocator<double> allocator = TValueAllocator<double>::WithNewArena();
    // The patches in the order of their lines, owned by the collection.
    std::vector<TPatch*> inLineOrder;
};
