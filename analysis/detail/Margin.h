#pragma once

#include <limits>

#include "model/TPatch.h"
#include "model/TPoint.h"

namespace analysis_detail {

// A range margin: the smallest (Upper false) or largest (Upper true) X and Y
// of the patches added with a population greater than 0.0; NaN, NaN when
// there are none.
template <bool Upper>
class Margin {
public:
    void Add(const TPatch* patch, double population) {
        if (!(population > 0.0)) return;
        if (!any || Beyond(patch->GetX(), x)) x = patch->GetX();
        if (!any || Beyond(patch->GetY(), y)) y = patch->GetY();
        any = true;
    }
    TPoint* Result() const { return new TPoint(x, y); }

private:
    static bool Beyond(double value, double margin) { return Upper ? value > margin : value < margin; }

    double x = std::numeric_limits<double>::quiet_NaN();
    double y = std::numeric_limits<double>::quiet_NaN();
    bool any = false;
};

}  // namespace analysis_detail
