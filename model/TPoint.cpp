/*
 * Implements the point's arithmetic; Diff and Clone return heap points that the caller must
 * delete.
 */
#include "model/TPoint.h"

#include <cmath>

TPoint* TPoint::Diff(TPoint* other) const { return new TPoint(x - other->x, y - other->y); }

TPoint* TPoint::Clone() const { return new TPoint(x, y); }

double TPoint::Distance(TPoint* other) const {
    const double dx = x - other->x;
    const double dy = y - other->y;
    return std::sqrt(dx * dx + dy * dy);
}
