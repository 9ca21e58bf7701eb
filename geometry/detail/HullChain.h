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
// occupied in each year: the locations are sorted once, and the hulls of up
// to 64 subsets are then found together, each in time linear in the number
// of locations. A location that lies strictly inside a triangle of chosen
// locations cannot be a corner; up to six such triangles among the
// corners of the whole list's hull are found once per location, and they
// pass most inner locations over for 64 subsets at a time, before any turn
// is computed.
class SubsetHulls {
public:
    // The locations in input order; one with a NaN or infinite coordinate
    // never joins a hull.
    explicit SubsetHulls(const std::vector<Location>& locations);

    // Takes up to 64 subsets: subset b holds the locations i for which bit
    // b of chosen[i] is set, i being the index in input order; chosen holds
    // one word per location.
    void ChooseSubsets(const std::uint64_t* chosen);

    // The corners, as ChainCorners gives them, of subset b (0 to 63) of the
    // last ChooseSubsets. The list is valid until the next call of either.
    const std::vector<Location>& SubsetCorners(unsigned b);

private:
    static constexpr std::size_t kShields = 6;

    // A location in west-to-east order, with the triangles (indices in
    // input order) that hold it strictly inside.
    struct Entry {
        Location at;
        std::uint32_t index;
        std::uint32_t shieldCount;
        std::array<std::array<std::uint32_t, 3>, kShields> shields;
    };

    // The locations of a subset that may be corners, west to east, each
    // place once, and the first of its lowest in input order.
    struct Candidates {
        std::vector<Location> sorted;
        Location lowest;
        std::uint32_t lowestIndex;
    };

    std::vector<Entry> westToEast;  // the finite locations only
    std::array<Candidates, 64> subsets;
    std::vector<Location> corners;
};

}  // namespace hull
