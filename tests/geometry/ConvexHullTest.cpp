/*
 * Checks TPointTools::FindConvexHull and FindConvexPolygonArea in three ways. A table of hand-made
 * cases fixes the corner order and the start corner. One test checks that the returned corners are
 * new points that outlive the input. A randomized test compares the hull of small integer grids
 * with an independent monotone-chain hull, rotated to the same start corner by ExpectedCorners,
 * and compares the area with an integer shoelace sum.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "PointList.h"
#include "geometry/TPointTools.h"
#include "model/TPoint.h"

namespace {

// The coordinates of the hull's corners, in the order returned; the
// returned points are deleted.
std::vector<XY> HullCorners(const std::vector<TPoint*>& points) {
    std::vector<XY> corners;
    for (TPoint* corner : TPointTools::FindConvexHull(points)) {
        corners.push_back({corner->X(), corner->Y()});
        // The coordinates are copied before the delete, so the returned vector never refers to
        // freed points.
        delete corner;
    }
    return corners;
}

}  // namespace

TEST(ConvexHullTest, GivesEachCornerOnceCounterclockwiseFromTheStartPoint) {
    struct Case {
        const char* name;
        PointList points;
        std::vector<XY> corners;
    };
    // Corners run counterclockwise, and points lying on a side are dropped. The start is the first
    // lowest point in input order, unless that point lies inside the bottom side. In "start inside
    // the bottom side", (2,0) lies between (0,0) and (4,0), so the hull begins at the east end
    // (4,0).
    const Case cases[] = {
        {"empty", {}, {}},
        {"one point", {{2, 3}}, {{2, 3}}},
        {"two points, lower one first", {{5, 5}, {1, 2}}, {{1, 2}, {5, 5}}},
        {"inner point", {{0, 0}, {4, 1}, {3, 4}, {1, 3}, {2, 2}}, {{0, 0}, {4, 1}, {3, 4}, {1, 3}}},
        {"lowest point in the middle of the list",
         {{0, 0}, {2, -1}, {4, 0}, {3, 3}, {1, 3}, {2, 1}},
         {{2, -1}, {4, 0}, {3, 3}, {1, 3}, {0, 0}}},
        {"start is the east end of the bottom side",
         {{4, 0}, {0, 0}, {4, 3}, {0, 3}, {2, 1}},
         {{4, 0}, {4, 3}, {0, 3}, {0, 0}}},
        {"start is the west end of the bottom side",
         {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {2, 1}},
         {{0, 0}, {4, 0}, {4, 3}, {0, 3}}},
        {"start inside the bottom side", {{2, 0}, {0, 0}, {4, 0}, {2, 3}}, {{4, 0}, {2, 3}, {0, 0}}},
        {"points on the sides, nearer ones first",
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {1, 1}},
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
        {"point on a slanted side", {{0, 0}, {2, 1}, {0, 4}, {4, 2}}, {{0, 0}, {4, 2}, {0, 4}}},
        {"duplicates and copies of the start point",
         {{1, 1}, {3, 1}, {1, 1}, {2, 3}, {3, 1}, {2, 3}, {1, 1}},
         {{1, 1}, {3, 1}, {2, 3}}},
        {"slanted line", {{2, 2}, {0, 0}, {3, 3}, {1, 1}, {0, 0}}, {{0, 0}, {3, 3}}},
        {"vertical line", {{0, 3}, {0, 1}, {0, 2}}, {{0, 1}, {0, 3}}},
        {"level line, start at the west end", {{0, 0}, {2, 0}, {4, 0}}, {{0, 0}, {4, 0}}},
        {"level line, start at the east end", {{4, 0}, {2, 0}, {0, 0}}, {{4, 0}, {0, 0}}},
        {"level line, start inside", {{2, 0}, {4, 0}, {0, 0}, {4, 0}}, {{4, 0}, {0, 0}}},
        {"identical points", {{2, 2}, {2, 2}, {2, 2}}, {{2, 2}}},
    };
    for (const Case& c : cases) EXPECT_EQ(HullCorners(c.points.Get()), c.corners) << c.name;
}

TEST(ConvexHullTest, ResultIsIndependentOfTheInput) {
    // The input is held in a unique_ptr so that reset() below can destroy the input points while
    // the hull is still in use.
    auto input = std::make_unique<PointList>(PointList{{4, 0}, {0, 0}, {4, 3}, {0, 3}, {2, 1}});
    const std::vector<TPoint*> points = input->Get();
    std::vector<TPoint*> hull = TPointTools::FindConvexHull(points);

    // The call leaves the list unchanged: the same pointers in the same order, and the inner point
    // (2,1) keeps its coordinates.
    EXPECT_EQ(input->Get(), points);
    EXPECT_EQ(points[4]->X(), 2.0);
    EXPECT_EQ(points[4]->Y(), 1.0);
    for (TPoint* corner : hull) EXPECT_EQ(std::find(points.begin(), points.end(), corner), points.end());

    input.reset();
    // If a corner shared memory with the input, this would read destroyed points. The 4 by 3
    // rectangle has area 12.
    EXPECT_NEAR(TPointTools::FindConvexPolygonArea(hull), 12.0, 1e-9);
    for (TPoint* corner : hull) delete corner;
}

namespace {

using GridPoint = std::pair<std::int64_t, std::int64_t>;  // (x, y)

// This is twice the signed area of triangle o a b, positive when b lies left of o→a. For o=(0,0),
// a=(1,0), b=(0,1) it gives 1·1−0·0=1.
std::int64_t Cross(const GridPoint& o, const GridPoint& a, const GridPoint& b) {
    return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
}

// The hull's corners by the monotone chain: counterclockwise from the point
// of smallest x (then smallest y), no point on a side, distinct points only.
std::vector<GridPoint> MonotoneChainHull(std::vector<GridPoint> points) {
    std::sort(points.begin(), points.end());
    // The points are sorted by x, then y, and duplicates are removed. This is why the result holds
    // distinct points only.
    points.erase(std::unique(points.begin(), points.end()), points.end());
    // With 0, 1 or 2 distinct points, the sorted points are already the answer.
    if (points.size() < 3) return points;
    // Each chain pushes at most n points, so 2n slots never overflow.
    std::vector<GridPoint> hull(2 * points.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The upper chain walks back from the second-to-last point. Stopping pops at lower = k+1 keeps
    // the finished lower chain intact.
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The last point pushed is the first point again. Dropping it also makes a collinear set come
    // out as its two endpoints.
    hull.resize(k - 1);
    return hull;
}

double ShoelaceArea(const std::vector<GridPoint>& polygon) {
    std::int64_t twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const GridPoint& a = polygon[i];
        const GridPoint& b = polygon[(i + 1) % polygon.size()];
        twice += a.first * b.second - b.first * a.second;
    }
    // The sum is exact in int64 for these small grid coordinates.
    return std::fabs(static_cast<double>(twice)) / 2.0;
}

// The reference corners, rotated to the expected first corner: the first
// lowest point in input order when it is a corner, else the east end of the
// bottom side.
std::vector<XY> ExpectedCorners(const std::vector<GridPoint>& points) {
    std::vector<GridPoint> corners = MonotoneChainHull(points);
    // The strict < keeps the earliest of equally low points.
    GridPoint first = points[0];
    for (const GridPoint& p : points)
        if (p.second < first.second) first = p;
    // If that point is not a corner, it lies inside the bottom side. The largest x at the same
    // height is then the east end.
    if (std::find(corners.begin(), corners.end(), first) == corners.end())
        for (const GridPoint& p : points)
            if (p.second == first.second && p.first > first.first) first = p;
    std::rotate(corners.begin(), std::find(corners.begin(), corners.end(), first), corners.end());
    std::vector<XY> expected;
    for (const GridPoint& c : corners) expected.push_back({double(c.first), double(c.second)});
    return expected;
}

}  // namespace

// Small grids give many duplicates, collinear points and level points.
TEST(ConvexHullTest, MatchesAnIndependentHullOnRandomGridPoints) {
    // A fixed seed makes every run draw the same sets.
    std::mt19937 random(20240611);
    // draw returns a value from low to low+count−1.
    auto draw = [&](std::int64_t low, std::int64_t count) { return low + static_cast<std::int64_t>(random() % count); };
    for (int set = 0; set < 20000; ++set) {
        const std::int64_t width = draw(1, 6);
        const std::int64_t height = draw(1, 6);
        const std::int64_t left = draw(-3, 7);
        const std::int64_t bottom = draw(-3, 7);
        // Each set has 1 to 30 points in a box at most 6 by 6, so duplicates, collinear points and
        // level points are frequent.
        std::vector<GridPoint> grid(static_cast<std::size_t>(draw(1, 30)));
        PointList points{};
        for (GridPoint& p : grid) {
            p = {left + draw(0, width), bottom + draw(0, height)};
            points.Add({double(p.first), double(p.second)});
        }

        const std::vector<XY> expected = ExpectedCorners(grid);
        std::vector<TPoint*> hull = TPointTools::FindConvexHull(points.Get());
        std::vector<XY> corners;
        for (TPoint* corner : hull) corners.push_back({corner->X(), corner->Y()});
        // ASSERT stops at the first mismatch, and the message names that set.
        ASSERT_EQ(corners, expected) << "set " << set;
        // Only hulls with at least three corners have an area to compare.
        if (hull.size() >= 3) {
            ASSERT_NEAR(TPointTools::FindConvexPolygonArea(hull), ShoelaceArea(MonotoneChainHull(grid)), 1e-9)
                << "set " << set;
        }
        for (TPoint* corner : hull) delete corner;
    }
}
