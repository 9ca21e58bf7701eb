#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/TCentroidTools.h"
#include "mpfile/TMPParser.h"

namespace {

constexpr std::int32_t kStartYear = 2000;

std::unique_ptr<TPatches> LoadWoodland() {
    return std::unique_ptr<TPatches>(
        TMPParser::LoadMP(std::string(QUORVANE_SOURCE_DIR) + "/examples/woodland.mp", kStartYear));
}

struct Expected {
    std::int32_t year;
    double x;
    double y;
};

void ExpectTrackPoints(TCentroids* track, std::size_t numYears, const std::vector<Expected>& expected) {
    const std::vector<std::int32_t> years = track->GetYearList();
    ASSERT_EQ(years.size(), numYears);
    EXPECT_EQ(years.front(), kStartYear);
    EXPECT_EQ(track->GetName(), "");
    for (const Expected& point : expected) {
        SCOPED_TRACE("year " + std::to_string(point.year));
        std::unique_ptr<TPoint> actual(track->GetCoords(point.year));
        EXPECT_DOUBLE_EQ(actual->X(), point.x);
        EXPECT_DOUBLE_EQ(actual->Y(), point.y);
    }
}

}  // namespace

// The expected centres were worked out from the file's figures by hand and
// with a separate script, summing over the patches in name order.
TEST(ExampleTracks, TotalsMatchTheFilesAggregateBlock) {
    const std::vector<double> aggregate = {335, 344, 279, 276, 280, 265, 278, 293, 307, 320,
                                           304, 324, 333, 359, 380, 394, 419, 439, 422, 441};
    std::unique_ptr<TPatches> patches = LoadWoodland();
    ASSERT_EQ(TCentroidTools::MakeYearList(patches.get()).size(), aggregate.size());
    for (std::size_t i = 0; i < aggregate.size(); ++i)
        EXPECT_EQ(TCentroidTools::SumPopulations(patches.get(), kStartYear + static_cast<std::int32_t>(i)),
                  aggregate[i]);
}

TEST(ExampleTracks, CentreTracks) {
    std::unique_ptr<TPatches> patches = LoadWoodland();
    std::unique_ptr<TCentroids> weighted(TCentroidTools::WeightedMeans(patches.get()));
    ExpectTrackPoints(weighted.get(), 20,
                      {{2000, 14.690298507462687, 45.516417910447764},
                       {2006, 14.29478417266187, 46.57302158273381},
                       {2019, 14.813265306122448, 47.245124716553285}});
    // 2000: Birch Hollow, Fen Edge, Heath South, Oak Ridge and Pine Bank are
    // occupied; 2006: Heath North replaces Fen Edge and Heath South.
    std::unique_ptr<TCentroids> plain(TCentroidTools::Means(patches.get()));
    ExpectTrackPoints(plain.get(), 20,
                      {{2000, (15.10 + 9.85 + 21.05 + 12.40 + 17.30) / 5, (44.20 + 41.30 + 46.90 + 48.75 + 39.65) / 5},
                       {2006, (15.10 + 20.55 + 12.40 + 17.30) / 4, (44.20 + 52.10 + 48.75 + 39.65) / 4}});
}

TEST(ExampleTracks, WesternHalfOfThePopulation) {
    // Walking east from Willow Carr (always empty): Fen Edge, Oak Ridge,
    // Birch Hollow. In 2000 the half (167.5) takes 45 + 120 and 2.5 of Birch
    // Hollow's 80; in 2006 Fen Edge is empty and Oak Ridge alone holds half.
    std::unique_ptr<TPatches> patches = LoadWoodland();
    std::unique_ptr<TCentroids> weighted(TCentroidTools::GetSubpopulationWeightedMeans(patches.get(), 0.5, 'X', true));
    ExpectTrackPoints(weighted.get(), 20,
                      {{2000, (15.10 * 2.5 + 9.85 * 45 + 12.40 * 120) / 167.5,
                        (44.20 * 2.5 + 41.30 * 45 + 48.75 * 120) / 167.5},
                       {2006, 12.40, 48.75},
                       {2013, 12.087465181058494, 47.83690807799443}});
    std::unique_ptr<TCentroids> plain(TCentroidTools::GetSubpopulationMeans(patches.get(), 0.5, 'X', true));
    ExpectTrackPoints(plain.get(), 20,
                      {{2000, (15.10 + 9.85 + 12.40) / 3, (44.20 + 41.30 + 48.75) / 3},
                       {2006, 12.40, 48.75},
                       {2019, (9.85 + 12.40) / 2, (41.30 + 48.75) / 2}});
}
