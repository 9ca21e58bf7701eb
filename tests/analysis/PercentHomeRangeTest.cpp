#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "analysis/TCentroidTools.h"
#include "tests/analysis/TestTracks.h"

namespace {

// Year 1: five occupied patches around the plain centre (2, 2): e at the
// centre, d 2^0.5 away, b and c 5^0.5 away, a 8^0.5 away; z holds 0 and n
// is negative, far away. Year 2: two occupied patches. Year 3: none.
std::unique_ptr<TPatches> Patches() {
    return MakePatches({
        {"a", 0, 0, {{1, 5}, {2, 1}, {3, 0}}},
        {"b", 4, 1, {{1, 1}, {2, 1}}},
        {"c", 3, 4, {{1, 0.5}}},
        {"d", 1, 3, {{1, 2}}},
        {"e", 2, 2, {{1, 7}}},
        {"n", -100, 50, {{1, -3}}},
        {"z", 100, 100, {{1, 0}}},
    });
}

}  // namespace

TEST(PercentHomeRange, TakesTheShareNearestToThePlainCentre) {
    const std::unique_ptr<TPatches> patches = Patches();
    struct Case {
        double percent;
        double area;
    };
    const Case cases[] = {
        {100, 9.0},  // all five: the hull of a, b, c, d
        {150, 9.0},
        {80, 4.0},   // e, d, b, c: a is left out
        {61, 4.0},   // ceil(3.05) = 4
        {60, 0.5},   // e, d and b, which comes before c at the same distance
        {40, 0.0},   // two patches
        {0, 0.0},
        {-5, 0.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(TCentroidTools::GetMCPPercentArea(patches.get(), 1, c.percent), c.area, 1e-9) << c.percent;
    EXPECT_EQ(TCentroidTools::GetMCPPercentArea(patches.get(), 2, 100), 0.0);
    EXPECT_EQ(TCentroidTools::GetMCPPercentArea(patches.get(), 3, 100), 0.0);
    EXPECT_EQ(TCentroidTools::GetMCPPercentArea(patches.get(), 9, 100), 0.0);
}

TEST(PercentHomeRange, SeriesFollowsTheYearList) {
    const std::unique_ptr<TPatches> patches = Patches();
    const std::vector<double> areas = TCentroidTools::GetMCPPercentAreas(patches.get(), 80);
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_NEAR(areas[0], 4.0, 1e-9);
    EXPECT_EQ(areas[1], 0.0);
    EXPECT_EQ(areas[2], 0.0);
}
