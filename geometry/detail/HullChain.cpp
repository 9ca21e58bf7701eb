#include "geometry/detail/HullChain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "geometry/detail/ExactArithmetic.h"

#if defined(_MSC_VER)
#include <intrin.h>
#endif

namespace hull {

namespace {

// The position of the lowest set bit of a nonzero word.
unsigned LowestBit(std::uint64_t word) {
#if defined(_MSC_VER)
    unsigned long position;
    _BitScanForward64(&position, word);
    return static_cast<unsigned>(position);
#else
    return static_cast<unsigned>(__builtin_ctzll(word));
#endif
}

bool TurnsLeft(const Location& a, const Location& b, const Location& c) {
    return exact::Orientation(a.x, a.y, b.x, b.y, c.x, c.y) > 0;
}

}  // namespace

void ChainCorners(const std::vector<Location>& sorted, const Location& firstLowest, std::vector<Location>& corners) {
    const std::size_t n = sorted.size();
    if (n < 3) {
        corners.assign(sorted.begin(), sorted.end());
    } else {
        // The line from the west end to the east end splits the points: the
        // lower chain walks those below it from west to east, the upper
        // chain those above it back; points on it are no corners. A point
        // that does not turn left is dropped.
        const Location& west = sorted.front();
        const Location& east = sorted.back();
        // Those below gather at the front of split, those above at its back;
        // split is the second half of corners, beyond what the chain uses.
        corners.resize(2 * n + 1);
        Location* const split = corners.data() + n + 1;
        std::size_t belowCount = 0;
        std::size_t aboveCount = 0;
        for (std::size_t i = 1; i + 1 < n; ++i) {
            const Location& p = sorted[i];
            const int side = exact::Orientation(west.x, west.y, east.x, east.y, p.x, p.y);
            split[belowCount] = p;
            split[n - 1 - aboveCount] = p;
            belowCount += side < 0;
            aboveCount += side > 0;
        }
        std::size_t k = 0;
        const auto add = [&corners, &k](const Location& p, std::size_t floor) {
            while (k >= floor && !TurnsLeft(corners[k - 2], corners[k - 1], p)) --k;
            corners[k++] = p;
        };
        corners[k++] = west;
        for (std::size_t i = 0; i < belowCount; ++i) add(split[i], 2);
        add(east, 2);
        const std::size_t floor = k + 1;
        for (std::size_t i = n - aboveCount; i < n; ++i) add(split[i], floor);
        add(west, floor);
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
    const std::size_t start = firstLowest.x == corners[westEnd].x ? westEnd : eastEnd;
    std::rotate(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(start), corners.end());
}

SubsetHulls::SubsetHulls(const std::vector<Location>& locations) {
    for (std::size_t i = 0; i < locations.size(); ++i)
        if (std::isfinite(locations[i].x) && std::isfinite(locations[i].y))
            westToEast.push_back({locations[i], static_cast<std::uint32_t>(i), 0, {}});
    std::stable_sort(westToEast.begin(), westToEast.end(),
                     [](const Entry& a, const Entry& b) { return WestOf(a.at, b.at); });
    corners.reserve(2 * westToEast.size() + 1);

    // The shields: the triangles holding a location among the fans of the
    // whole hull's corners from kShields corners spread evenly along it.
    const std::vector<std::uint64_t> all(locations.size(), 1);
    ChooseSubsets(all.data());
    std::vector<std::uint32_t> hull;
    for (const Location& c : SubsetCorners(0))
        hull.push_back(std::find_if(westToEast.begin(), westToEast.end(), [&](const Entry& e) { return e.at == c; })->index);
    const std::size_t h = hull.size();
    if (h < 3) return;
    auto inside = [&locations](const std::array<std::uint32_t, 3>& t, const Location& p) {
        return TurnsLeft(locations[t[0]], locations[t[1]], p) && TurnsLeft(locations[t[1]], locations[t[2]], p) &&
               TurnsLeft(locations[t[2]], locations[t[0]], p);
    };
    for (Entry& e : westToEast)
        for (std::size_t k = 0; k < kShields; ++k) {
            const std::size_t apex = k * h / kShields;
            for (std::size_t m = 1; m + 1 < h; ++m) {
                const std::array<std::uint32_t, 3> t{hull[apex], hull[(apex + m) % h], hull[(apex + m + 1) % h]};
                if (inside(t, e.at)) {
                    e.shields[e.shieldCount++] = t;
                    break;
                }
            }
        }
}

void SubsetHulls::ChooseSubsets(const std::uint64_t* chosen) {
    for (Candidates& subset : subsets) {
        subset.sorted.clear();
        subset.lowest = {0.0, HUGE_VAL};
        subset.lowestIndex = UINT32_MAX;
    }
    for (const Entry& e : westToEast) {
        std::uint64_t shielded = 0;
        for (std::uint32_t k = 0; k < e.shieldCount; ++k) {
            const auto& t = e.shields[k];
            shielded |= chosen[t[0]] & chosen[t[1]] & chosen[t[2]];
        }
        // Shielded locations lie inside the hull and are never the lowest.
        for (std::uint64_t keep = chosen[e.index] & ~shielded; keep != 0; keep &= keep - 1) {
            Candidates& subset = subsets[LowestBit(keep)];
            if (e.at.y < subset.lowest.y || (e.at.y == subset.lowest.y && e.index < subset.lowestIndex)) {
                subset.lowest = e.at;
                subset.lowestIndex = e.index;
            }
            if (subset.sorted.empty() || !(subset.sorted.back() == e.at)) subset.sorted.push_back(e.at);
        }
    }
}

const std::vector<Location>& SubsetHulls::SubsetCorners(unsigned b) {
    ChainCorners(subsets[b].sorted, subsets[b].lowest, corners);
    return corners;
}

}  // namespace hull
