#pragma once

#include <cstdint>

namespace analysis_detail {

// The number of patches added with a population above the threshold
// (0.0 unless given): the occupied patches of the centres, margins and home
// ranges.
class OccupiedCount {
public:
    OccupiedCount() = default;
    explicit OccupiedCount(double occupiedAbove) : above(occupiedAbove) {}

    void Add(double, double, double population) { count += population > above; }

    std::int32_t Result() const { return count; }

private:
    double above = 0.0;
    std::int32_t count = 0;
};

}  // namespace analysis_detail
