#pragma once

#include <cstdint>
#include <cstring>

namespace analysis_detail {

// condition ? chosen : other, bit for bit, without a branch: the
// accumulators take every value, and whether a patch is occupied is too
// irregular for a branch to be predicted.
inline double Select(bool condition, double chosen, double other) {
    std::uint64_t chosenBits;
    std::uint64_t otherBits;
    std::memcpy(&chosenBits, &chosen, sizeof chosen);
    std::memcpy(&otherBits, &other, sizeof other);
    const std::uint64_t mask = 0 - static_cast<std::uint64_t>(condition);
    const std::uint64_t bits = (chosenBits & mask) | (otherBits & ~mask);
    double result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

}  // namespace analysis_detail
