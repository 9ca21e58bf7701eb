#pragma once

#include <vector>

#include "model/TPoint.h"

// Plane geometry over points. Static members only. Point arguments and the
// points in a list must not be null; no operation changes, keeps or releases
// a point it is given. Every member may run at once from several threads.
class TPointTools {
public:
    TPointTools() = delete;

    // A new point at the mean of the points, each listed point weighing the
    // same. The caller owns it. An empty list gives (NaN, NaN).
    static TPoint* FindCentroid(std::vector<TPoint*> points);

    // The pseudo-angle of the direction from p2 to p1: degrees in
    // [0.0, 360.0), counterclockwise from the positive X axis, monotone in
    // the true angle and equal to it on the axes and diagonals. Identical
    // points give 0.0. Rounding gives 360.0 for a direction a hair below
    // due east (|dy| / |dx| under about 1e-16).
    static double Theta(TPoint* p1, TPoint* p2);

    // The area of the triangle p1 p2 p3 by Heron's formula in a stable
    // arrangement, on side lengths carried to twice the double precision:
    // never NaN for coordinates up to 1e100 in magnitude, 0.0 for points on
    // one line up to rounding, and within a few units of 2^-53 times the
    // square of the longest side of the exact area, however thin the
    // triangle.
    static double Heron(TPoint* p1, TPoint* p2, TPoint* p3);

    // The area of the convex polygon whose vertices the list gives in
    // boundary order (either rotation), as the triangles between each side
    // and the mean of the vertices. 0.0 for an empty list or one vertex;
    // never NaN for finite coordinates. For h vertices within a box of
    // diagonal D it is within max(1e-9 relative, 8 h 2^-53 D^2) of the exact
    // area, and finite wherever the exact area plus that bound is a finite
    // double (for every coordinate below 1e153 in magnitude): it is measured
    // on the vertices scaled by a power of two into [-1, 1], so that
    // vertices scaled by 2^k give the area times 4^k, bit for bit, where both
    // are normal doubles.
    static double FindConvexPolygonArea(std::vector<TPoint*> points);

    // New copies of the corners of the convex hull of the points; the caller
    // owns them. Every turn is decided exactly, so these are the corners of
    // the exact hull of the given doubles, however nearly collinear the
    // points (exact for coordinates of 0.0 or of magnitude 1e-100 to 1e100).
    // Each corner appears once, counterclockwise, beginning at the first of
    // the lowest points in input order, or at the east end of the bottom
    // side when that point lies inside it. Points on a side between two
    // corners are left out: points on one line give their two ends (the
    // start first), identical points give one. An empty list gives an empty
    // list; points with a NaN or infinite coordinate are left out.
    // O(n log n) time for n points.
    static std::vector<TPoint*> FindConvexHull(std::vector<TPoint*> points);
};
