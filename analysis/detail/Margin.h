#pragma once

#include <limits>

#include "analysis/detail/Select.h"
#include "model/TPoint.h"

namespace analysis_detail {

// A range margin: the smallest (Upper false) or largest (Upper true) X and Y
// of the patch locations added as occupied; NaN, NaN when there are none.
template <bool Upper>
class Margin {
public:
    // Without a branch on the population, as occupancy is hard to predict.
    // A NaN location moves no margin.
    void Add(double locationX, double locationY, double, bool occupied) {
        x = Select(occupied & Beyond(locationX, x), locationX, x);
        y = Select(occupied & Beyond(locationY, y), locationY, y);
        any = any || occupied;
    }
    TPoint* Result() const {
        const double none = std::numeric_limits<double>::quiet_NaN();
        return any ? new TPoint(x, y) : new TPoint(none, none);
    }

private:
    static bool Beyond(double value, double margin) { return Upper ? value > margin : value < margin; }

    // Start beyond every location, so that the first occupied one moves it.
    double x = Upper ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    double y = Upper ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    bool any = false;
};

}  // namespace analysis_detail
