/*
 * Finds the corners of a convex hull with the monotone chain over points already sorted west to
 * east, deciding every turn exactly, then rotates the list to start at its lowest corner. The
 * SubsetHulls constructor keeps the locations, sorts the indices of the finite ones west to east
 * once, and reserves buffers sized for later hulls.
 */
#include "geometry/HullChain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "geometry/ExactArithmetic.h"

namespace hull {

namespace {

bool TurnsLeft(const Location& a, const Location& b, const Location& c) {
    return exact::Orientation(a.x, a.y, b.x, b.y, c.x, c.y) > 0;
}

}  // namespace

void ChainCorners(const std::vector<Location>& sorted, const Location& firstLowest, std::vector<Location>& corners) {
    const std::size_t n = sorted.size();
    if (n < 3) {
        corners.assign(sorted.begin(), sorted.end());
    } else {
        // The lower chain from west to east, then the upper one back; a
        // point that does not turn left is dropped.
        corners.resize(2 * n);
        std::size_t k = 0;
        for (std::size_t i = 0; i < n; ++i) {
            while (k >= 2 && !TurnsLeft(corners[k - 2], corners[k - 1], sorted[i])) --k;
            corners[k++] = sorted[i];
        }
        // The upper chain may pop down to, but never past, the east end, so the lower chain stays
        // whole.
        const std::size_t lower = k + 1;
        // Visits n-2 down to 0, skipping the east end already stored and closing on the west end
        // again.
        for (std::size_t i = n - 1; i-- > 0;) {
            while (k >= lower && !TurnsLeft(corners[k - 2], corners[k - 1], sorted[i])) --k;
            corners[k++] = sorted[i];
        }
        // Drops the repeated west end.
        corners.resize(k - 1);
    }
    if (corners.empty()) return;
    std::size_t westEnd = 0;
    std::size_t eastEnd = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) {
        const Location& c = corners[i];
        if (c.y < corners[westEnd].y || (c.y == corners[westEnd].y && c.x < corners[westEnd].x)) westEnd = i;
        if (c.y < corners[eastEnd].y || (c.y == corners[eastEnd].y && c.x > corners[eastEnd].x)) eastEnd = i;
    }
    // Bottom side (0,0)–(4,0) with firstLowest (2,0), not a corner: the x values differ, so the
    // list starts at (4,0).
    const std::size_t start = firstLowest.x == corners[westEnd].x ? westEnd : eastEnd;
    std::rotate(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(start), corners.end());
}

SubsetHulls::SubsetHulls(std::vector<Location> all) : locations(std::move(all)) {
    westToEast.reserve(locations.size());
    for (std::size_t i = 0; i < locations.size(); ++i)
        if (std::isfinite(locations[i].x) && std::isfinite(locations[i].y)) westToEast.push_back(i);
    // A stable sort keeps equal locations in input order.
    std::stable_sort(westToEast.begin(), westToEast.end(),
                     [this](std::size_t a, std::size_t b) { return WestOf(locations[a], locations[b]); });
    subset.reserve(westToEast.size());
    corners.reserve(2 * westToEast.size());
}

}  // namespace hull
