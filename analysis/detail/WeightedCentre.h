#pragma once

#include "model/TPatch.h"
#include "model/TPoint.h"

namespace analysis_detail {

// The centre of the patches added, weighted by their populations.
class WeightedCentre {
public:
    void Add(const TPatch* patch, double weight) { Add(patch->GetX(), patch->GetY(), weight, false); }
    // As above, for a patch at (x, y); whether it is occupied plays no part.
    void Add(double x, double y, double weight, bool) {
        sumX += x * weight;
        sumY += y * weight;
        sumW += weight;
    }
    TPoint* Result() const { return new TPoint(sumX / sumW, sumY / sumW); }

private:
    double sumX = 0.0;
    double sumY = 0.0;
    double sumW = 0.0;
};

}  // namespace analysis_detail
