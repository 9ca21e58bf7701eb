#pragma once

#include <cstdint>

namespace analysis_detail {

// The number of patches added with a population other than 0.0 (NaN
// counts): the occupied patches of the report.
class NonzeroCount {
public:
    void Add(double, double, double population, bool) { count += population != 0.0; }

    std::int32_t Result() const { return count; }

private:
    std::int32_t count = 0;
};

}  // namespace analysis_detail
