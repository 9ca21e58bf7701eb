#pragma once

#include <cstdint>

namespace analysis_detail {

// The number of patches added as occupied: the occupied patches of the
// centres, margins and home ranges.
class OccupiedCount {
public:
    void Add(double, double, double, bool occupied) { count += occupied; }

    std::int32_t Result() const { return count; }

private:
    std::int32_t count = 0;
};

}  // namespace analysis_detail
