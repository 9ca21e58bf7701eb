/*
 * Checks the point helpers of TPointTools one behaviour at a time: the vertex mean, the
 * pseudo-angle Theta, Heron's triangle area and the fan area of a convex polygon. Input points are
 * either stack TPoints or held by a PointList, which owns them and hands out raw pointers, so no
 * test deletes an input point. Only the centroid comes back as a new point and is taken into a
 * unique_ptr. Thin and collinear triangles are measured against exact_reference::Area, the same
 * reference the hull tests use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "ExactHull.h"
#include "PointList.h"
#include "geometry/TPointTools.h"
#include "model/TPoint.h"

TEST(TPointToolsTest, FindCentroidIsTheVertexMean) {
    struct Case {
        PointList points;
        XY expected;
    };
    const Case cases[] = {
        {{{0, 0}, {4, 0}, {4, 2}, {0, 2}}, {2, 1}},
        {{{0, 0}, {0, 0}, {3, 3}}, {1, 1}},  // a point listed twice weighs twice
        {{{-1.5, 7}}, {-1.5, 7}},
    };
    // Expected is the plain mean of the listed vertices: for the second case (0 + 0 + 3) / 3 = 1
    // on each axis, where a mean of the distinct points would give 1.5.
    for (const Case& c : cases) {
        // FindCentroid returns a point the caller owns; the unique_ptr releases it at the end of
        // each pass.
        const std::unique_ptr<TPoint> centre(TPointTools::FindCentroid(c.points.Get()));
        EXPECT_DOUBLE_EQ(centre->X(), c.expected.x);
        EXPECT_DOUBLE_EQ(centre->Y(), c.expected.y);
    }
}

TEST(TPointToolsTest, FindCentroidOfNothingIsNaN) {
    // With no points FindCentroid still returns a point, so centre is dereferenced without a null
    // check; NaN never compares equal to anything, hence isnan.
    const std::unique_ptr<TPoint> centre(TPointTools::FindCentroid({}));
    EXPECT_TRUE(std::isnan(centre->X()));
    EXPECT_TRUE(std::isnan(centre->Y()));
}

TEST(TPointToolsTest, ThetaMeasuresTheDirectionFromTheSecondPointToTheFirst) {
    struct Case {
        XY direction;
        double expected;
    };
    // Only on the axes and diagonals are these true degrees: (2, 1) must give 30 where atan2 gives
    // about 26.6, and (-1, 2) 120 where it gives about 116.6, so Theta is a pseudo-angle that
    // matches degrees at multiples of 45.
    const Case cases[] = {
        {{1, 0}, 0.0},     {{1, 1}, 45.0},   {{0, 1}, 90.0},   {{-1, 1}, 135.0}, {{-1, 0}, 180.0},
        {{-1, -1}, 225.0}, {{0, -1}, 270.0}, {{1, -1}, 315.0}, {{2, 1}, 30.0},   {{0, 0}, 0.0},
        {{-1, 2}, 120.0},  {{-2, -1}, 210.0}, {{1, -2}, 300.0},
    };
    // Away from the origin, so that a swapped difference shows.
    TPoint from(3, -2);
    // Each direction is added to from, so Theta(&to, &from) measures the direction from from to
    // to.
    for (const Case& c : cases) {
        TPoint to(from.X() + c.direction.x, from.Y() + c.direction.y);
        const double forward = TPointTools::Theta(&to, &from);
        EXPECT_DOUBLE_EQ(forward, c.expected) << c.direction.x << "," << c.direction.y;
        // The zero direction has no reverse and is skipped.
        if (c.direction.x == 0 && c.direction.y == 0) continue;
        // Swapping the arguments turns the direction by a half turn, so Theta must add or take
        // away 180 and stay in [0, 360): 135 comes back as 315, and 315 as 135.
        const double back = forward < 180.0 ? forward + 180.0 : forward - 180.0;
        EXPECT_DOUBLE_EQ(TPointTools::Theta(&from, &to), back) << c.direction.x << "," << c.direction.y;
    }
}

TEST(TPointToolsTest, ThetaGrowsWithTheTrueAngle) {
    std::vector<XY> directions;
    for (int dx = -4; dx <= 4; ++dx)
        for (int dy = -4; dy <= 4; ++dy)
            if (dx != 0 || dy != 0) directions.push_back({double(dx), double(dy)});
    // atan2 gives (-pi, pi]; adding a full turn to negatives maps it onto [0, 2pi), so sorting
    // walks once around from the positive x axis, where Theta is 0.
    auto trueAngle = [](const XY& d) {
        const double angle = std::atan2(d.y, d.x);
        return angle < 0 ? angle + 2 * std::acos(-1.0) : angle;
    };
    std::sort(directions.begin(), directions.end(),
              [&](const XY& a, const XY& b) { return trueAngle(a) < trueAngle(b); });
    TPoint origin(0, 0);
    for (std::size_t i = 0; i + 1 < directions.size(); ++i) {
        TPoint a(directions[i].x, directions[i].y);
        TPoint b(directions[i + 1].x, directions[i + 1].y);
        // Directions on one ray, such as (1, 1) to (4, 4), share a true angle and must get equal
        // Theta; other neighbours must get strictly increasing Theta, which is what ordering by
        // pseudo-angle relies on.
        const bool sameDirection = std::fabs(trueAngle(directions[i]) - trueAngle(directions[i + 1])) < 1e-12;
        if (sameDirection)
            EXPECT_EQ(TPointTools::Theta(&a, &origin), TPointTools::Theta(&b, &origin));
        else
            EXPECT_LT(TPointTools::Theta(&a, &origin), TPointTools::Theta(&b, &origin))
                << a.X() << "," << a.Y() << " vs " << b.X() << "," << b.Y();
    }
}

TEST(TPointToolsTest, HeronGivesTheAreaInEveryArgumentOrder) {
    TPoint p[] = {{0, 0}, {4, 0}, {0, 3}};
    int order[] = {0, 1, 2};
    // next_permutation from the sorted order {0, 1, 2} visits all six orders before returning
    // false, so every assignment of the 3-4-5 triangle's vertices must give 6.
    do {
        EXPECT_DOUBLE_EQ(TPointTools::Heron(&p[order[0]], &p[order[1]], &p[order[2]]), 6.0);
    } while (std::next_permutation(std::begin(order), std::end(order)));

    // Three equal points make every side 0; the area must be exactly 0, not merely near it.
    TPoint a(2, 5), b(2, 5), c(2, 5);
    EXPECT_EQ(TPointTools::Heron(&a, &b, &c), 0.0);
}

// Points on a line, or nearly so, in decimals: the plain formula gave NaN
// or an area wrong in every digit. The stable one stays within a few units
// of 2^-53 times the square of the longest side.
TEST(TPointToolsTest, HeronIsNeverNaNAndKeepsThinTrianglesAccurate) {
    struct Case {
        const char* name;
        XY a, b, c;
    };
    const Case cases[] = {
        {"on a diagonal", {0, 0}, {1, 1}, {4, 4}},
        {"decimals on a line", {9.17, 107.05}, {80.57, 27.25}, {2.37, 114.65}},
        {"on a line at UTM scale",
         {475132.25015815516, 4610907.94448574},
         {480683.8836691395, 4617877.4189771},
         {477402.7658218422, 4613758.33094991}},
        {"thin at UTM scale", {499300.17, 5754997.16}, {499911.99, 5756011.46}, {496037.13, 5749587.56}},
        {"right angle", {0, 0}, {4, 0}, {0, 3}},
    };
    for (const Case& c : cases) {
        const double exact = exact_reference::Area({c.a, c.b, c.c});
        double longest = 0.0;
        // longest is the largest of the three pairwise distances, taken in double from the
        // decimals as written.
        for (auto [p, q] : {std::pair{c.a, c.b}, {c.a, c.c}, {c.b, c.c}})
            longest = std::max(longest, std::hypot(p.x - q.x, p.y - q.y));
        TPoint p[] = {{c.a.x, c.a.y}, {c.b.x, c.b.y}, {c.c.x, c.c.y}};
        int order[] = {0, 1, 2};
        do {
            const double area = TPointTools::Heron(&p[order[0]], &p[order[1]], &p[order[2]]);
            EXPECT_FALSE(std::isnan(area)) << c.name;
            // The tolerance grows with the square of the longest side: for the thin UTM triangle
            // that side is about 7502, so the bound is about 4 * 1.1e-16 * 5.63e7, roughly 2.5e-8.
            EXPECT_NEAR(area, exact, 4 * 0x1p-53 * longest * longest) << c.name;
        } while (std::next_permutation(std::begin(order), std::end(order)));
    }
}

TEST(TPointToolsTest, FindConvexPolygonAreaSumsTheFanAboutTheVertexMean) {
    struct Case {
        const char* name;
        PointList points;
        double expected;
    };
    const Case cases[] = {
        {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.0},
        {"clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1.0},
        {"first vertex repeated", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 1.0},
        {"quadrilateral", {{0, 0}, {4, 1}, {3, 4}, {1, 3}}, 9.0},
        {"triangle", {{1, 1}, {5, 1}, {1, 4}}, 6.0},
        {"single vertex", {{3, 3}}, 0.0},
        {"empty", {}, 0.0},
    };
    // The clockwise square must give the same 1 as the counterclockwise one. The repeated first
    // vertex moves the vertex mean to (0.4, 0.4), but any inside point gives the same fan sum, and
    // the repeat adds a triangle of zero area. The quadrilateral's shoelace sum is 18, half of it
    // 9. One vertex or none must give 0.
    for (const Case& c : cases) EXPECT_NEAR(TPointTools::FindConvexPolygonArea(c.points.Get()), c.expected, 1e-9) << c.name;
}
