#pragma once

// The monotone-chain convex hull behind TPointTools::FindConvexHull and the
// per-year hulls of the home-range area. Used inside the library only.

#include <cstddef>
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
// hull then takes time linear in the number of locations.
class SubsetHulls {
public:
    // The locations in input order; one with a NaN or infinite coordinate
    // never joins a hull.
    explicit SubsetHulls(std::vector<Location> locations);

    // The corners, as ChainCorners gives them, of the hull of the locations
    // i for which chosen(i) is true, i being the index in input order. The
    // list is valid until the next call.
    template <class Chosen>
    const std::vector<Location>& Corners(Chosen chosen) {
        subset.clear();
        std::size_t lowest = locations.size();
        for (const std::size_t i : westToEast) {
            if (!chosen(i)) continue;
            const Location& here = locations[i];
            if (lowest == locations.size() || here.y < locations[lowest].y ||
                (here.y == locations[lowest].y && i < lowest))
                lowest = i;
            if (subset.empty() || !(subset.back() == here)) subset.push_back(here);
        }
        corners.clear();
        if (!subset.empty()) ChainCorners(subset, locations[lowest], corners);
        return corners;
    }

private:
    std::vector<Location> locations;
    std::vector<std::size_t> westToEast;  // indices of the finite locations
    std::vector<Location> subset;
    std::vector<Location> corners;
};

}  // namespace hull
