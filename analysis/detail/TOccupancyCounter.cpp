/*
 * Counts the patch lines and adds each block's per-year nonzero bytes into one counter per year
 * line. The counters are sized by OnYearsPerBlock, so that call must come before any
 * OnNonzeroBlock.
 */
#include "analysis/detail/TOccupancyCounter.h"

TMPConsumer::Values TOccupancyCounter::Wanted() const { return Values::Nonzero; }

void TOccupancyCounter::OnResolution(double) {}

void TOccupancyCounter::OnPatch(std::string, double, double) { ++numPatches; }

void TOccupancyCounter::OnYearsPerBlock(std::int64_t yearsPerBlock) {
    // assign resets every counter to 0 as well as setting the size.
    counts.assign(static_cast<std::size_t>(yearsPerBlock), 0);
}

void TOccupancyCounter::OnNonzeroBlock(std::size_t, const std::uint8_t* nonzero, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) counts[k] += nonzero[k];
}

std::int32_t TOccupancyCounter::GetNumPatches() const { return numPatches; }

const std::vector<std::int32_t>& TOccupancyCounter::GetCounts() const { return counts; }
