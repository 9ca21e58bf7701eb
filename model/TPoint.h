#pragma once

// A point in the plane with double-precision coordinates.
class TPoint {
public:
    TPoint(double x, double y) : x(x), y(y) {}

    // The stored coordinates; callers only read through these references.
    double& X() { return x; }
    double& Y() { return y; }

    // A new point: this point minus the other. The caller owns it.
    TPoint* Diff(TPoint* other) const;
    // A new point with the same coordinates. The caller owns it.
    TPoint* Clone() const;
    // Euclidean distance between this point and the other.
    double Distance(TPoint* other) const;

private:
    double x;
    double y;
};
