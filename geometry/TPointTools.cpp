#include "geometry/TPointTools.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>

namespace {

bool AtSamePlace(TPoint* a, TPoint* b) { return a->X() == b->X() && a->Y() == b->Y(); }

// The index of the hull's first corner: the first of the lowest points in
// input order, unless lowest points lie on both sides of it; then the east
// end of the bottom side (its first copy in input order).
std::size_t FindStartIndex(const std::vector<TPoint*>& points) {
    std::size_t start = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        if (points[i]->Y() < points[start]->Y()) start = i;
    std::size_t westEnd = start;
    std::size_t eastEnd = start;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i]->Y() != points[start]->Y()) continue;
        if (points[i]->X() < points[westEnd]->X()) westEnd = i;
        if (points[i]->X() > points[eastEnd]->X()) eastEnd = i;
    }
    return points[westEnd]->X() < points[start]->X() ? eastEnd : start;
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

double TPointTools::Heron(TPoint* p1, TPoint* p2, TPoint* p3) {
    const double a = p1->Distance(p2);
    const double b = p1->Distance(p3);
    const double c = p2->Distance(p3);
    const double s = (a + b + c) * 0.5;
    return std::sqrt(s * (s - a) * (s - b) * (s - c));
}

double TPointTools::FindConvexPolygonArea(std::vector<TPoint*> points) {
    if (points.empty()) return 0.0;
    const std::unique_ptr<TPoint> centre(FindCentroid(points));
    double total = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) total = total + Heron(points[i], points[i - 1], centre.get());
    return total + Heron(points[0], points.back(), centre.get());
}

// Package wrapping on the caller's copy of the list: the corners found are
// swapped to its front. From each corner the walk turns to the candidate of
// the smallest pseudo-angle above that of the side walked last, the
// farthest one when several lie on that ray, and it ends when that
// candidate is the start point or none is left.
std::vector<TPoint*> TPointTools::FindConvexHull(std::vector<TPoint*> points) {
    if (points.empty()) return {};
    std::swap(points[0], points[FindStartIndex(points)]);
    const std::size_t none = points.size();
    std::size_t corners = 1;
    // Below every pseudo-angle, so that the first side may point due east
    // along the bottom.
    double side = -1.0;
    for (;;) {
        TPoint* current = points[corners - 1];
        std::size_t next = none;
        double best = 0.0;
        auto consider = [&](std::size_t i) {
            const double angle = Theta(points[i], current);
            if (!(angle > side) || AtSamePlace(points[i], current)) return;
            if (next == none || angle < best ||
                (angle == best && points[i]->Distance(current) > points[next]->Distance(current))) {
                next = i;
                best = angle;
            }
        };
        // The start point first, so that it wins over its own copies.
        if (corners > 1) consider(0);
        for (std::size_t i = corners; i < points.size(); ++i) consider(i);
        if (next == none || next == 0) break;
        std::swap(points[corners], points[next]);
        ++corners;
        side = best;
    }
    std::vector<std::unique_ptr<TPoint>> copies;
    copies.reserve(corners);
    for (std::size_t j = 0; j < corners; ++j) copies.push_back(std::make_unique<TPoint>(points[j]->X(), points[j]->Y()));
    std::vector<TPoint*> hull;
    hull.reserve(corners);
    for (auto& copy : copies) hull.push_back(copy.release());
    return hull;
}
