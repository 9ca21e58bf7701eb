#pragma once

#include <vector>

namespace app_detail {

// A point on the drawing, in pixels.
struct SvgPoint {
    double x, y;
};

// The median over the points of the distance from each to its nearest other
// point (0 where two points coincide), in the points' units; infinity for
// fewer than two points. The points are finite. Expected time O(n log n)
// for n points through a grid of about one point per cell.
double SvgMedianNearestDistance(const std::vector<SvgPoint>& points);

}  // namespace app_detail
