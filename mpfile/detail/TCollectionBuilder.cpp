/*
 * Builds a collection as the reader finds its parts: each patch goes into the collection and, by
 * pointer, into a list in line order, so that a block's patch index leads to that patch's value
 * storage.
 */
#include "mpfile/detail/TCollectionBuilder.h"

#include <utility>

TCollectionBuilder::TCollectionBuilder(std::int32_t startYear) : startYear(startYear) {}

TMPConsumer::Values TCollectionBuilder::Wanted() const { return Values::Numbers; }

void TCollectionBuilder::OnResolution(double resolution) { patches->SetResolution(resolution); }

void TCollectionBuilder::OnPatch(std::string name, double x, double y) {
    auto patch = std::make_unique<TPatch>(std::move(name), "", x, y, allocator);
    // Recorded before release; the collection owns the patch afterwards.
    inLineOrder.push_back(patch.get());
    patches->AddPatch(patch.release());
}

void TCollectionBuilder::OnYearsPerBlock(std::int64_t) {}

// The patch index counts patch lines from 0, matching inLineOrder.
double* TCollectionBuilder::OnNumbersBlock(std::size_t patch, std::size_t count) {
    return inLineOrder[patch]->SetYearsInPlace(startYear, count);
}

TPatches* TCollectionBuilder::Release() { return patches.release(); }
