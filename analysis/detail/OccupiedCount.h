#pragma once

#include <cstdint>

namespace analysis_detail {

// The number of patches added with a population greater than 0.0: the
// occupied patches of the centres, margins and home ranges.
class OccupiedCount {
public:
    void Add(double, double, double population) { count += population > 0.0; }

    std::int32_t Result() const { return count; }

private:
    std::int32_t count = 0;
};

}  // namespace analysis_detail
