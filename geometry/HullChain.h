#pragma once

// The monotone-chain convex hull behind TPointTools::FindConvexHull and the
// per-year hulls of the home-range area. Used inside the library only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hull {

// A location in the plane, held by value.
struct Location {
    double x;
    double y;
};

// Ascending x, then ascending y: the order the chain walks.
inline bool WestOf(const Location& a, const Location& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

inline bool operator==(const Location& a, const Location& b) { return a.x == b.x && a.y == b.y; }

// Fills corners with the corners of the convex hull of sorted, which must
// hold distinct points of finite coordinates in ascending WestOf order.
// Every turn is decided exactly, so the corners are those of the exact hull
// of the given doubles, each once and counterclockwise; a point on a side
// is no corner. They begin at the start corner: firstLowest, the first of
// the lowest points in input order, when it is a corner, else the east end
// of the bottom side. Points on one line give their two ends, a single
// point itself. Linear in the number of points.
void ChainCorners(const std::vector<Location>& sorted, const Location& firstLowest, std::vector<Location>& corners);

// The hulls of many subsets of one list of locations, such as the patches
// occupied in each year: the locations are sorted once, and each subset's
// hull then takes time linear in the number of locations. A location that
// lies strictly inside a triangle of chosen locations cannot be a corner;
// up to three such triangles among the corners of the whole list's hull are
// found once per location, so that most inner locations are passed over
// without a turn being computed.
class SubsetHulls {
public:
    // The locations in input order; one with a NaN or infinite coordinate
    // never joins a hull.
    explicit SubsetHulls(const std::vector<Location>& locations);

    // The corners, as ChainCorners gives them, of the hull of the locations
    // i for which chosen[i] is nonzero, i being the index in input order;
    // chosen holds one flag per location. The list is valid until the next
    // call.
    const std::vector<Location>& Corners(const std::uint8_t* chosen);

private:
    // A location in west-to-east order, with the triangles (indices in
    // input order) that hold it strictly inside.
    struct Entry {
        Location at;
        std::uint32_t index;
        std::uint32_t shieldCount;
        std::array<std::array<std::uint32_t, 3>, 3> shields;
    };

    std::vector<Entry> westToEast;  // the finite locations only
    std::vector<Location> subset;
    std::vector<Location> corners;
};

}  // namespace hull
