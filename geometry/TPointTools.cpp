#include "geometry/TPointTools.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>

#include "geometry/detail/ExactArithmetic.h"
#include "geometry/detail/HullChain.h"
#include "geometry/detail/PowerOfTwoScale.h"

namespace {

using hull::Location;

// A length as an unevaluated sum hi + lo, within a few units of 2^-106
// relative.
struct Length {
    double hi;
    double lo;
};

bool operator<(const Length& a, const Length& b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }

Length Add(const Length& a, const Length& b) {
    const exact::Split sum = exact::TwoSum(a.hi, b.hi);
    const exact::Split normal = exact::FastTwoSum(sum.sum, sum.error + a.lo + b.lo);
    return {normal.sum, normal.error};
}

Length Subtract(const Length& a, const Length& b) { return Add(a, {-b.hi, -b.lo}); }

// The distance between two points: the differences and their squares split
// exactly, the root refined by one Newton step.
Length Distance(TPoint* p, TPoint* q) {
    const exact::Split dx = exact::TwoDiff(p->X(), q->X());
    const exact::Split dy = exact::TwoDiff(p->Y(), q->Y());
    const exact::Split xx = exact::TwoProduct(dx.sum, dx.sum);
    const exact::Split yy = exact::TwoProduct(dy.sum, dy.sum);
    const exact::Split sum = exact::TwoSum(xx.sum, yy.sum);
    const exact::Split square =
        exact::FastTwoSum(sum.sum, sum.error + xx.error + yy.error + 2.0 * (dx.sum * dx.error + dy.sum * dy.error));
    const double root = std::sqrt(square.sum);
    if (root == 0.0) return {0.0, 0.0};
    const exact::Split refined =
        exact::FastTwoSum(root, (std::fma(-root, root, square.sum) + square.error) / (2.0 * root));
    return {refined.sum, refined.error};
}

// Leaves out the points strictly inside the polygon of the extreme points
// in eight directions: none of them can be a corner. A point is dropped
// only when it lies strictly left of every side of that closed walk, which
// puts it strictly inside the hull of the walk's points, whatever the walk's
// shape.
void DropInnerPoints(std::vector<Location>& points) {
    const Location* ends[8] = {&points[0], &points[0], &points[0], &points[0],
                               &points[0], &points[0], &points[0], &points[0]};
    for (const Location& p : points) {
        if (p.y < ends[0]->y) ends[0] = &p;
        if (p.x - p.y > ends[1]->x - ends[1]->y) ends[1] = &p;
        if (p.x > ends[2]->x) ends[2] = &p;
        if (p.x + p.y > ends[3]->x + ends[3]->y) ends[3] = &p;
        if (p.y > ends[4]->y) ends[4] = &p;
        if (p.y - p.x > ends[5]->y - ends[5]->x) ends[5] = &p;
        if (p.x < ends[6]->x) ends[6] = &p;
        if (p.x + p.y < ends[7]->x + ends[7]->y) ends[7] = &p;
    }
    std::vector<Location> walk;
    for (const Location* end : ends)
        if (walk.empty() || !(walk.back() == *end)) walk.push_back(*end);
    while (walk.size() > 1 && walk.back() == walk.front()) walk.pop_back();
    if (walk.size() < 3) return;
    auto inside = [&walk](const Location& p) {
        for (std::size_t i = 0; i < walk.size(); ++i) {
            const Location& a = walk[i];
            const Location& b = walk[(i + 1) % walk.size()];
            if (exact::Orientation(a.x, a.y, b.x, b.y, p.x, p.y) <= 0) return false;
        }
        return true;
    };
    points.erase(std::remove_if(points.begin(), points.end(), inside), points.end());
}

}  // namespace

TPoint* TPointTools::FindCentroid(std::vector<TPoint*> points) {
    double sumX = 0.0;
    double sumY = 0.0;
    for (TPoint* point : points) {
        sumX = sumX + point->X();
        sumY = sumY + point->Y();
    }
    const double n = static_cast<double>(points.size());
    return new TPoint(sumX / n, sumY / n);
}

double TPointTools::Theta(TPoint* p1, TPoint* p2) {
    const double dx = p1->X() - p2->X();
    const double dy = p1->Y() - p2->Y();
    double t = (dx == 0.0 && dy == 0.0) ? 0.0 : dy / (std::fabs(dy) + std::fabs(dx));
    if (dx < 0.0)
        t = 2.0 - t;
    else if (dy < 0.0)
        t = t + 4.0;
    return t * 90.0;
}

// Heron's formula in the arrangement of sides a >= b >= c whose factors
// never subtract nearly equal values, on sides carried to twice the double
// precision so that the factor c - (a - b) of a thin triangle keeps its
// digits. That factor is never negative in exact arithmetic; a rounding
// below zero is taken as zero.
double TPointTools::Heron(TPoint* p1, TPoint* p2, TPoint* p3) {
    Length sides[3] = {Distance(p1, p2), Distance(p1, p3), Distance(p2, p3)};
    std::sort(std::begin(sides), std::end(sides));
    const Length& a = sides[2];
    const Length& b = sides[1];
    const Length& c = sides[0];
    const Length aMinusB = Subtract(a, b);
    const double f1 = Add(a, Add(b, c)).hi;
    const double f2 = std::max(0.0, Subtract(c, aMinusB).hi);
    const double f3 = Add(c, aMinusB).hi;
    const double f4 = Add(a, Subtract(b, c)).hi;
    return 0.25 * std::sqrt((f1 * f3) * (f2 * f4));
}

// The fan is measured on the vertices scaled by a power of two into [-1, 1],
// where no side, product or sum overflows, nor underflows unless it is
// negligible: the area is that of the vertices themselves, scaled exactly,
// wherever neither leaves the normal range, and the one scaled back is
// finite wherever the exact area plus its error is. It is measured
// in a frame centred on the rounded vertex mean: far from the origin (map
// coordinates) the shift to that frame is exact, and the rest of the mean,
// taken there, is not rounded to the spacing of the map coordinates, which
// can exceed the width of a thin polygon.
double TPointTools::FindConvexPolygonArea(std::vector<TPoint*> points) {
    if (points.empty()) return 0.0;
    const int exponent = scale::LargestExponent(points);
    std::vector<TPoint> scaled;
    scaled.reserve(points.size());
    for (TPoint* point : points) scaled.push_back(scale::Down(*point, exponent));
    std::vector<TPoint*> corners;
    corners.reserve(scaled.size());
    for (TPoint& point : scaled) corners.push_back(&point);
    const std::unique_ptr<TPoint> origin(FindCentroid(corners));
    for (TPoint* corner : corners) *corner = TPoint(corner->X() - origin->X(), corner->Y() - origin->Y());
    const std::unique_ptr<TPoint> centre(FindCentroid(corners));
    double total = 0.0;
    for (std::size_t i = 1; i < corners.size(); ++i) total = total + Heron(corners[i], corners[i - 1], centre.get());
    total = total + Heron(corners[0], corners.back(), centre.get());
    return std::ldexp(total, 2 * exponent);
}

// Exact corners in n log n: the points that cannot be corners are dropped,
// the rest sorted from west to east and walked by the monotone chain.
std::vector<TPoint*> TPointTools::FindConvexHull(std::vector<TPoint*> points) {
    std::vector<Location> candidates;
    candidates.reserve(points.size());
    for (TPoint* point : points)
        if (std::isfinite(point->X()) && std::isfinite(point->Y())) candidates.push_back({point->X(), point->Y()});
    if (candidates.empty()) return {};
    Location firstLowest = candidates[0];
    for (const Location& c : candidates)
        if (c.y < firstLowest.y) firstLowest = c;
    DropInnerPoints(candidates);
    std::sort(candidates.begin(), candidates.end(),
              [](const Location& a, const Location& b) { return hull::WestOf(a, b); });
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    std::vector<Location> corners;
    hull::ChainCorners(candidates, firstLowest, corners);

    std::vector<std::unique_ptr<TPoint>> copies;
    copies.reserve(corners.size());
    for (const Location& c : corners) copies.push_back(std::make_unique<TPoint>(c.x, c.y));
    std::vector<TPoint*> result;
    result.reserve(copies.size());
    for (auto& copy : copies) result.push_back(copy.release());
    return result;
}
