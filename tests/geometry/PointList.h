#pragma once

#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

#include "model/TPoint.h"

// Coordinates of a point in a test table.
struct XY {
    double x;
    double y;
    bool operator==(const XY& other) const { return x == other.x && y == other.y; }
};

inline std::ostream& operator<<(std::ostream& out, const XY& c) { return out << "(" << c.x << ", " << c.y << ")"; }

// Owns the points of a point list built from coordinates.
class PointList {
public:
    PointList(std::initializer_list<XY> coordinates) {
        for (const XY& c : coordinates) Add(c);
    }
    void Add(const XY& c) { owned.push_back(std::make_unique<TPoint>(c.x, c.y)); }
    // The list as the geometry operations take it; the points stay owned here.
    std::vector<TPoint*> Get() const {
        std::vector<TPoint*> points;
        for (const auto& point : owned) points.push_back(point.get());
        return points;
    }

private:
    std::vector<std::unique_ptr<TPoint>> owned;
};
