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
