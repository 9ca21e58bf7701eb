#pragma once

#include <memory>
#include <vector>

#include "model/TCentroids.h"

// A centre track from a front end's arrays of years, x and y. Static
// members only; safe from several threads.
class TTrackArrays {
public:
    TTrackArrays() = delete;

    // A new track, named "", of the point (x[i], y[i]) in years[i]. The
    // years are whole numbers within the 32-bit range that ascend one by
    // one, as a year list: a year without a point is given, with x and y
    // NaN (R's NA), not left out. Throws std::invalid_argument when the
    // lengths differ, a year is refused (NaN, not whole, out of range), or
    // a year repeats, goes back or skips years.
    static std::unique_ptr<TCentroids> Make(const std::vector<double>& years, const std::vector<double>& x,
                                            const std::vector<double>& y);
};
