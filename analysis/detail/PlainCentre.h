#pragma once

#include <cstdint>

#include "analysis/detail/Select.h"
#include "model/TPatch.h"
#include "model/TPoint.h"

namespace analysis_detail {

// The plain centre: the mean location of the patches added with a
// population above the threshold (0.0 unless given); NaN, NaN when there
// are none.
class PlainCentre {
public:
    PlainCentre() = default;
    explicit PlainCentre(double occupiedAbove) : above(occupiedAbove) {}

    void Add(const TPatch* patch, double population) { Add(patch->GetX(), patch->GetY(), population); }
    // As above, for a patch at (x, y).
    // Without a branch, as occupancy is hard to predict. Adding +0.0 for a
    // patch that is not occupied leaves every sum as it is: a sum that
    // starts at +0.0 never becomes -0.0.
    void Add(double x, double y, double population) {
        const bool occupied = population > above;
        sumX += Select(occupied, x, 0.0);
        sumY += Select(occupied, y, 0.0);
        count += occupied;
    }
    TPoint* Result() const {
        const double divisor = static_cast<double>(count);
        return new TPoint(sumX / divisor, sumY / divisor);
    }

private:
    double above = 0.0;
    double sumX = 0.0;
    double sumY = 0.0;
    std::int64_t count = 0;
};

}  // namespace analysis_detail
