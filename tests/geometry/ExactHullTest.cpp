// The hull and its area on nearly collinear points, against a hull and an
// area computed with exact integer arithmetic, and against the pseudo-angle
// package wrapping the hull used to be, wherever that walk found the right
// corners.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ExactHull.h"
#include "PointList.h"
#include "geometry/TPointTools.h"
#include "model/TPoint.h"

namespace {

constexpr double kUnitRoundoff = 0x1p-53;

PointList MakeList(const std::vector<XY>& points) {
    PointList list{};
    for (const XY& p : points) list.Add(p);
    return list;
}

std::vector<XY> Coordinates(std::vector<TPoint*> points) {
    std::vector<XY> coordinates;
    for (TPoint* point : points) {
        coordinates.push_back({point->X(), point->Y()});
        delete point;
    }
    return coordinates;
}

std::vector<XY> HullCorners(const std::vector<XY>& points) {
    return Coordinates(TPointTools::FindConvexHull(MakeList(points).Get()));
}

// What the home-range area measures: the polygon of the corners, 0.0 below
// three of them.
double MeasuredArea(const std::vector<XY>& corners) {
    return corners.size() < 3 ? 0.0 : TPointTools::FindConvexPolygonArea(MakeList(corners).Get());
}

// The promised accuracy: max(1e-9 relative, 8 h u D^2), D the diagonal of
// the corners' bounding box.
double AreaBound(const std::vector<XY>& corners, double exactArea) {
    if (corners.empty()) return 0.0;
    auto [left, right] = std::minmax_element(corners.begin(), corners.end(), [](XY a, XY b) { return a.x < b.x; });
    auto [bottom, top] = std::minmax_element(corners.begin(), corners.end(), [](XY a, XY b) { return a.y < b.y; });
    const double diagonal = std::hypot(right->x - left->x, top->y - bottom->y);
    return std::max(1e-9 * exactArea, 8.0 * static_cast<double>(corners.size()) * kUnitRoundoff * diagonal * diagonal);
}

// The hull as package wrapping by pseudo-angle found it: from the start
// point, each time the candidate of the smallest pseudo-angle above that of
// the side walked last, the farthest on that ray.
std::vector<XY> PreviousHull(const std::vector<XY>& input) {
    if (input.empty()) return {};
    const PointList list = MakeList(input);
    std::vector<TPoint*> points = list.Get();
    std::size_t start = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        if (points[i]->Y() < points[start]->Y()) start = i;
    std::size_t westEnd = start;
    std::size_t eastEnd = start;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i]->Y() != points[start]->Y()) continue;
        if (points[i]->X() < points[westEnd]->X()) westEnd = i;
        if (points[i]->X() > points[eastEnd]->X()) eastEnd = i;
    }
    std::swap(points[0], points[points[westEnd]->X() < points[start]->X() ? eastEnd : start]);
    std::size_t corners = 1;
    double side = -1.0;
    for (;;) {
        TPoint* current = points[corners - 1];
        std::size_t next = points.size();
        double best = 0.0;
        auto consider = [&](std::size_t i) {
            const double angle = TPointTools::Theta(points[i], current);
            if (!(angle > side) || (points[i]->X() == current->X() && points[i]->Y() == current->Y())) return;
            if (next == points.size() || angle < best ||
                (angle == best && points[i]->Distance(current) > points[next]->Distance(current))) {
                next = i;
                best = angle;
            }
        };
        if (corners > 1) consider(0);
        for (std::size_t i = corners; i < points.size(); ++i) consider(i);
        if (next == points.size() || next == 0) break;
        std::swap(points[corners], points[next]);
        ++corners;
        side = best;
    }
    std::vector<XY> result;
    for (std::size_t j = 0; j < corners; ++j) result.push_back({points[j]->X(), points[j]->Y()});
    return result;
}

bool SameCycle(std::vector<XY> a, const std::vector<XY>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t turn = 0; turn < std::max<std::size_t>(a.size(), 1); ++turn) {
        if (a == b) return true;
        std::rotate(a.begin(), a.begin() + 1, a.end());
    }
    return false;
}

// The hull's corners are the exact ones, its area is within the bound and,
// where the previous walk found the same corners, they come in its order.
void ExpectExactHull(const std::vector<XY>& points, const std::string& label) {
    const std::vector<XY> expected = exact_reference::Corners(points);
    const std::vector<XY> corners = HullCorners(points);
    ASSERT_EQ(corners, expected) << label;
    const double area = MeasuredArea(corners);
    const double exactArea = exact_reference::Area(expected);
    ASSERT_FALSE(std::isnan(area)) << label;
    ASSERT_LE(std::fabs(area - exactArea), AreaBound(corners, exactArea)) << label << ": exact area " << exactArea;
    const std::vector<XY> previous = PreviousHull(points);
    if (SameCycle(previous, expected)) {
        ASSERT_EQ(corners, previous) << label;
    }
}

}  // namespace

// Patches along rivers, coasts and transects, written in decimals, where
// rounded pseudo-angles skipped corners and Heron's formula gave NaN or lost
// all digits of a thin triangle.
TEST(ExactHullTest, NearlyCollinearLandscapesGiveTheExactHullAndArea) {
    struct Case {
        const char* name;
        std::vector<XY> points;
    };
    const Case cases[] = {
        {"a corner behind a nearer point on its side",
         {{506.3, 826.2}, {27.5, 469.8}, {599.4, 895.5}, {-71.8, 700.8}}},
        {"the far end of three points", {{0, 0}, {-39.6, 54}, {-48.4, 66}}},
        {"four decimals on a line", {{9.17, 107.05}, {80.57, 27.25}, {78.87, 29.15}, {2.37, 114.65}}},
        {"three points on a line at UTM scale",
         {{475132.25015815516, 4610907.94448574},
          {480683.8836691395, 4617877.4189771},
          {477402.7658218422, 4613758.33094991}}},
        {"a thin triangle at UTM scale",
         {{499300.17, 5754997.16}, {499911.99, 5756011.46}, {496037.13, 5749587.56}}},
    };
    for (const Case& c : cases) ExpectExactHull(c.points, c.name);

    // The range lost 16 % of its area when the far corner was skipped.
    const std::vector<XY> river = cases[0].points;
    EXPECT_EQ(HullCorners(river), (std::vector<XY>{{27.5, 469.8}, {599.4, 895.5}, {-71.8, 700.8}}));
    EXPECT_NEAR(MeasuredArea(HullCorners(river)), 87190.455, 1e-6);
}

namespace {

using Generator = std::function<std::vector<XY>(std::mt19937_64&)>;

std::int64_t Draw(std::mt19937_64& random, std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
}

double Uniform(std::mt19937_64& random, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
}

// Points on a line through a point (x0, y0) in steps of (dx, dy), all in
// hundredths, written as decimals with two places: on one line in decimal,
// in general not in binary.
std::vector<XY> DecimalLine(std::mt19937_64& random, std::int64_t x0, std::int64_t y0, std::int64_t step) {
    std::int64_t dx = Draw(random, -step, step);
    const std::int64_t dy = Draw(random, -step, step);
    if (dx == 0 && dy == 0) dx = 1;
    std::vector<XY> points(static_cast<std::size_t>(Draw(random, 2, 25)));
    for (XY& p : points) {
        const std::int64_t k = Draw(random, -40, 40);
        p = {static_cast<double>(x0 + k * dx) / 100.0, static_cast<double>(y0 + k * dy) / 100.0};
    }
    return points;
}

std::vector<XY> UtmLine(std::mt19937_64& random) {
    return DecimalLine(random, Draw(random, 40000000, 60000000), Draw(random, 500000000, 600000000), 90000);
}

std::vector<XY> OriginLine(std::mt19937_64& random) {
    return DecimalLine(random, Draw(random, -10000, 10000), Draw(random, -10000, 10000), 1000);
}

// A decimal line with a few points moved off it by one hundredth.
std::vector<XY> Thin(std::mt19937_64& random) {
    std::vector<XY> points = Draw(random, 0, 1) ? UtmLine(random) : OriginLine(random);
    for (int moved = 0; moved < 2; ++moved) {
        XY& p = points[static_cast<std::size_t>(Draw(random, 0, static_cast<std::int64_t>(points.size()) - 1))];
        (Draw(random, 0, 1) ? p.x : p.y) += Draw(random, 0, 1) ? 0.01 : -0.01;
    }
    return points;
}

const std::pair<const char*, Generator> kSets[] = {
    {"uniform",
     [](std::mt19937_64& random) {
         std::vector<XY> points(static_cast<std::size_t>(Draw(random, 1, 40)));
         for (XY& p : points) p = {Uniform(random, -1000, 1000), Uniform(random, -1000, 1000)};
         return points;
     }},
    {"integer grid",
     [](std::mt19937_64& random) {
         std::vector<XY> points(static_cast<std::size_t>(Draw(random, 1, 30)));
         for (XY& p : points) p = {double(Draw(random, -3, 3)), double(Draw(random, -3, 3))};
         return points;
     }},
    {"collinear integers",
     [](std::mt19937_64& random) {
         const std::int64_t x0 = Draw(random, -50, 50), y0 = Draw(random, -50, 50);
         const std::int64_t dx = Draw(random, -5, 5), dy = Draw(random, -5, 5);
         std::vector<XY> points(static_cast<std::size_t>(Draw(random, 1, 20)));
         for (XY& p : points) {
             const std::int64_t k = Draw(random, -10, 10);
             p = {double(x0 + k * dx), double(y0 + k * dy)};
         }
         return points;
     }},
    {"duplicates",
     [](std::mt19937_64& random) {
         std::vector<XY> distinct(static_cast<std::size_t>(Draw(random, 1, 4)));
         for (XY& p : distinct) p = {Uniform(random, -10, 10), Uniform(random, -10, 10)};
         std::vector<XY> points(static_cast<std::size_t>(Draw(random, 1, 30)));
         for (XY& p : points)
             p = distinct[static_cast<std::size_t>(Draw(random, 0, static_cast<std::int64_t>(distinct.size()) - 1))];
         return points;
     }},
    {"decimal line at UTM scale", UtmLine},
    {"decimal line near the origin", OriginLine},
    {"thin", Thin},
    {"rounded points on a line at UTM scale",
     [](std::mt19937_64& random) {
         const XY a{Uniform(random, 4e5, 6e5), Uniform(random, 4e6, 6e6)};
         const XY b{a.x + Uniform(random, -1e4, 1e4), a.y + Uniform(random, -1e4, 1e4)};
         std::vector<XY> points(static_cast<std::size_t>(Draw(random, 3, 20)));
         for (XY& p : points) {
             const double t = Uniform(random, -1, 2);
             p = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
         }
         return points;
     }},
    {"ring",
     [](std::mt19937_64& random) {
         std::vector<XY> points(static_cast<std::size_t>(Draw(random, 3, 60)));
         for (XY& p : points) {
             const double angle = Uniform(random, 0, 6.283185307179586);
             p = {512345.67 + 1000 * std::cos(angle), 5123456.78 + 1000 * std::sin(angle)};
         }
         return points;
     }},
};

}  // namespace

TEST(ExactHullTest, MatchesTheExactHullOnRandomSets) {
    std::mt19937_64 random(20261217);
    for (const auto& [name, generate] : kSets)
        for (int set = 0; set < 200; ++set) {
            const std::vector<XY> points = generate(random);
            ExpectExactHull(points, std::string(name) + " set " + std::to_string(set));
            if (HasFatalFailure()) return;
        }
}
