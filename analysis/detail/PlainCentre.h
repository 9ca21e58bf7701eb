#pragma once

#include <cstdint>

#include "model/TPatch.h"
#include "model/TPoint.h"

namespace analysis_detail {

// The plain centre: the mean location of the patches added with a
// population greater than 0.0; NaN, NaN when there are none.
class PlainCentre {
public:
    void Add(const TPatch* patch, double population) {
        if (population > 0.0) {
            sumX += patch->GetX();
            sumY += patch->GetY();
            ++count;
        }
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
