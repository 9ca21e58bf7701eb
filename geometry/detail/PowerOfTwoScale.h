#pragma once

// Scaling of coordinates by a power of two, which is exact in binary: a
// computation on scaled coordinates gives its results scaled, bit for bit,
// wherever neither it nor the same computation on the coordinates
// themselves leaves the normal range of doubles. Used inside the library
// only.

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/TPoint.h"

namespace scale {

// The exponent e for which the largest finite coordinate magnitude of the
// points lies in [2^(e-1), 2^e), so that the coordinates times 2^-e lie
// within 1 of 0; 0 when every finite coordinate is 0.0.
inline int LargestExponent(const std::vector<TPoint*>& points) {
    double largest = 0.0;
    for (TPoint* point : points)
        for (const double coordinate : {point->X(), point->Y()})
            if (std::isfinite(coordinate)) largest = std::max(largest, std::fabs(coordinate));
    int exponent = 0;
    std::frexp(largest, &exponent);
    return exponent;
}

// The point times 2^-exponent.
inline TPoint Down(TPoint& point, int exponent) {
    return {std::ldexp(point.X(), -exponent), std::ldexp(point.Y(), -exponent)};
}

}  // namespace scale
