#include "geometry/TPointTools.h"

#include <cmath>
#include <cstddef>
#include <memory>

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

