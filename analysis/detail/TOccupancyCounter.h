#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mpfile/detail/TMPConsumer.h"

// The consumer that counts, for every year line of the blocks, the patches
// whose value is unequal to 0.0 (NaN is), keeping no value: its memory
// grows with the number of years, not with the number of values. Used by
// one thread.
class TOccupancyCounter : public TMPConsumer {
public:
    Values Wanted() const override;
    void OnResolution(double resolution) override;
    void OnPatch(std::string name, double x, double y) override;
    void OnYearsPerBlock(std::int64_t yearsPerBlock) override;
    void OnNonzeroBlock(std::size_t patch, const std::uint8_t* nonzero, std::size_t count) override;

    // The number of patch lines read.
    std::int32_t GetNumPatches() const;
    // counts[k]: the patches counted in year line k + 1 of the blocks; one
    // entry per year line once the reader has read a complete file with at
    // least one patch, none before.
    const std::vector<std::int32_t>& GetCounts() const;

private:
    std::int32_t numPatches = 0;
    std::vector<std::int32_t> counts;
};
