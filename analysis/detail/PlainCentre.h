#pragma once

#include <cstdint>

#include "analysis/detail/Select.h"
#include "model/TPatch.h"
#include "model/TPoint.h"

namespace analysis_detail {

// The plain centre: the mean location of the patches added as occupied
// (by default those with a population greater than 0.0); NaN, NaN when
// there are none.
class PlainCentre {
public:
    void Add(const TPatch* patch, double population) { Add(patch->GetX(), patch->GetY(), population, population > 0.0); }
    // As above, for a patch at (x, y), occupied or not.
    // Without a branch, as occupancy is hard to predict. Adding +0.0 for a
    // patch that is not occupied leaves every sum as it is: a sum that
    // starts at +0.0 never becomes -0.0.
    void Add(double x, double y, double, bool occupied) {
        sumX += Select(occupied, x, 0.0);
        sumY += Select(occupied, y, 0.0);
        count += occupied;
    }
    TPoint* Result() const {
        const double divisor = static_cast<double>(count);
        return new TPoint(sumX / divisor, sumY / divisor);
    }

private:
    double sumX = 0.0;
    double sumY = 0.0;
    std::int64_t count = 0;
};

}  // namespace analysis_detail
