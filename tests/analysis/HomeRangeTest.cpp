#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/TCentroidTools.h"
#include "model/TPatch.h"
#include "model/TPatches.h"
#include "tests/analysis/TestTracks.h"

namespace {

struct PatchYears {
    const char* name;
    double x;
    double y;
    std::vector<std::pair<std::int32_t, double>> populations;
};

// Years 1990 to 1995; no patch holds 1991.
//   1990: five occupied patches, one inside the others' hull, and far-off
//         patches that hold 0.0, a negative value or nothing;
//   1992: three occupied patches on one line;
//   1993: two occupied patches, whose two-corner "polygon" would measure NaN;
//   1994: one occupied patch;  1995: none.
class HomeRangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        const PatchYears table[] = {
            {"a", 0, 0, {{1990, 5}, {1992, 1}, {1994, 2}, {1995, 0}}},
            {"b", 4, 1, {{1990, 1}, {1992, 0}}},
            {"c", 3, 4, {{1990, 0.5}}},
            {"d", 1, 3, {{1990, 2}}},
            {"e", 2, 2, {{1990, 7}, {1992, 3}}},
            {"f", 4, 4, {{1992, 1}}},
            {"zero", 100, 100, {{1990, 0}, {1995, 0}}},
            {"negative", -100, 50, {{1990, -3}}},
            {"unheld", 50, -100, {{1992, 0}}},
            {"g", 0.3, 2.4, {{1993, 1}}},
            {"h", 8.0, 4.1, {{1993, 1}}},
        };
        for (const PatchYears& row : table) {
            auto patch = std::make_unique<TPatch>(row.name, "", row.x, row.y);
            for (const auto& [year, value] : row.populations) patch->SetYear(year, value);
            patches.AddPatch(patch.release());
        }
    }

    TPatches patches;
};

}  // namespace

TEST_F(HomeRangeTest, GetMCPAreaMeasuresTheHullOfTheOccupiedPatches) {
    EXPECT_NEAR(TCentroidTools::GetMCPArea(&patches, 1990), 9.0, 1e-9);
    for (std::int32_t year : {1991, 1992, 1993, 1994, 1995, 2000})
        EXPECT_EQ(TCentroidTools::GetMCPArea(&patches, year), 0.0) << year;
}

TEST_F(HomeRangeTest, GetMCPAreasFollowsTheYearList) {
    const std::vector<double> areas = TCentroidTools::GetMCPAreas(&patches);
    ASSERT_EQ(areas.size(), 6u);
    EXPECT_NEAR(areas[0], 9.0, 1e-9);
    for (std::size_t i = 1; i < areas.size(); ++i) EXPECT_EQ(areas[i], 0.0) << 1990 + i;
}

// The series against the one-year form, on random patches where the order
// of the points decides the hull's start and the area's last bits, on
// patches along a transect written in decimals, nearly collinear in binary,
// with a few beside it, and on a small grid where many patches share a
// place and lie on one line; over more years than one block of the series
// takes at a time.
TEST(HomeRange, GetMCPAreasMatchesEachYearsArea) {
    using Place = std::function<std::pair<double, double>(int, std::mt19937&)>;
    constexpr std::int32_t kYears = 1100;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const std::pair<const char*, Place> landscapes[] = {
        {"random",
         [&](int, std::mt19937& engine) {
             const double x = static_cast<double>(engine() % 6) + unit(engine);
             return std::pair{x, static_cast<double>(engine() % 6)};
         }},
        {"transect",
         [](int i, std::mt19937& engine) {
             const std::int64_t k = static_cast<std::int64_t>(engine() % 81) - 40;
             const double aside = i % 20 == 0 ? 0.01 : 0.0;
             return std::pair{static_cast<double>(51234567 + k * 1237) / 100.0 + aside,
                              static_cast<double>(512345678 + k * 2911) / 100.0};
         }},
        {"grid",
         [](int, std::mt19937& engine) {
             return std::pair{static_cast<double>(engine() % 4), static_cast<double>(engine() % 3)};
         }},
    };
    for (const auto& [name, place] : landscapes) {
        std::mt19937 engine(11);
        TPatches patches;
        for (int i = 0; i < 60; ++i) {
            const auto [x, y] = place(i, engine);
            auto patch =
                std::make_unique<TPatch>("P" + std::to_string(engine() % 1000) + "_" + std::to_string(i), "", x, y);
            for (std::int32_t year = 0; year < kYears; ++year) {
                const double draw = unit(engine);
                if (draw >= 0.1) patch->SetYear(year, draw < 0.4 ? 0.0 : draw < 0.45 ? -1.0 : draw);
            }
            patches.AddPatch(patch.release());
        }
        const std::vector<double> areas = TCentroidTools::GetMCPAreas(&patches);
        ASSERT_EQ(areas.size(), static_cast<std::size_t>(kYears)) << name;
        for (std::int32_t year = 0; year < kYears; ++year) {
            EXPECT_EQ(areas[static_cast<std::size_t>(year)], TCentroidTools::GetMCPArea(&patches, year))
                << name << " " << year;
            EXPECT_FALSE(std::isnan(areas[static_cast<std::size_t>(year)])) << name << " " << year;
        }
    }
}

// Far out and close in, where the sides of the fan, their products or the
// distances to the centre overflow or underflow: the plain and the
// percentage home range of four occupied patches at (+-s, +-s) around one
// at the centre measure 4 s^2, and a landscape scaled by 2^k measures its
// own areas times 4^k, bit for bit, whichever patches are nearest to the
// centre.
TEST(HomeRange, AreasAreFiniteAndScaleExactlyAtTheEndsOfTheRange) {
    const auto square = [](double s) {
        return MakePatches({{"a", -s, -s, {{1, 1}}},
                            {"b", s, -s, {{1, 1}}},
                            {"c", s, s, {{1, 1}}},
                            {"d", -s, s, {{1, 1}}},
                            {"e", 0, 0, {{1, 1}}}});
    };
    for (const double s : {1e77, 1e-150, 1e150}) {
        const std::unique_ptr<TPatches> patches = square(s);
        const double area = 4 * s * s;
        EXPECT_NEAR(TCentroidTools::GetMCPArea(patches.get(), 1), area, 1e-12 * area) << s;
        EXPECT_NEAR(TCentroidTools::GetMCPAreas(patches.get())[0], area, 1e-12 * area) << s;
        EXPECT_NEAR(TCentroidTools::GetMCPPercentArea(patches.get(), 1, 100), area, 1e-12 * area) << s;
    }

    // Two landscapes, each nearest to its plain centre e, then c or d, ...,
    // and farthest a: 80 % leaves a out, 60 % takes three. The thin one,
    // 2^100 times as long as it is wide, keeps finite areas at scales where
    // the squares of its distances overflow.
    const double t = std::ldexp(1.0, 100);
    const std::vector<PatchData> landscapes[] = {
        {{"a", 0, 0, {{1, 5}}}, {"b", 4, 1, {{1, 1}}}, {"c", 3, 4, {{1, 0.5}}}, {"d", 1, 3, {{1, 2}}}, {"e", 2, 2, {{1, 7}}}},
        {{"a", -4 * t, 0, {{1, 1}}}, {"b", 3 * t, 1, {{1, 1}}}, {"c", -t, 1, {{1, 1}}}, {"d", t, -2, {{1, 1}}}, {"e", 0, 0, {{1, 1}}}},
    };
    const std::pair<std::size_t, int> scalings[] = {{0, -510}, {0, -300}, {0, 300}, {0, 510}, {1, -300}, {1, 440}};
    for (const auto& [landscape, k] : scalings) {
        std::vector<PatchData> data = landscapes[landscape];
        const std::unique_ptr<TPatches> unscaled = MakePatches(data);
        for (PatchData& patch : data) {
            patch.x = std::ldexp(patch.x, k);
            patch.y = std::ldexp(patch.y, k);
        }
        const std::unique_ptr<TPatches> scaled = MakePatches(data);
        EXPECT_EQ(TCentroidTools::GetMCPArea(scaled.get(), 1),
                  std::ldexp(TCentroidTools::GetMCPArea(unscaled.get(), 1), 2 * k)) << landscape << " " << k;
        EXPECT_EQ(TCentroidTools::GetMCPAreas(scaled.get())[0],
                  std::ldexp(TCentroidTools::GetMCPAreas(unscaled.get())[0], 2 * k)) << landscape << " " << k;
        for (const double percent : {80.0, 60.0})
            EXPECT_EQ(TCentroidTools::GetMCPPercentArea(scaled.get(), 1, percent),
                      std::ldexp(TCentroidTools::GetMCPPercentArea(unscaled.get(), 1, percent), 2 * k))
                << landscape << " " << k << " " << percent;
    }
}
