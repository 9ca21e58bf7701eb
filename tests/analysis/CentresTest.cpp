/*
 * Checks the per-year summaries of a patch collection: population sums, occupied points, plain and
 * population-weighted centres, and the lower and upper margins of occupied patches. A table of
 * hand-worked cases covers single years, and the remaining tests compare whole tracks against the
 * one-year results or against a walk written out in the test. A patch counts as occupied only when
 * its value for the year is above zero. The weighted centre, however, weighs every patch holding
 * the year, so zero, negative and NaN values still enter its sums.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/TCentroidTools.h"
#include "tests/analysis/TestTracks.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Only the second case uses another year (4), so that its patch holds no value for kYear.
constexpr std::int32_t kYear = 5;

struct CentreCase {
    std::string label;
    std::vector<PatchData> patches;
    double sum;
    // Expected locations of the occupied patches, in name order rather than the order they were
    // added.
    std::vector<std::pair<double, double>> occupied;
    TrackPoint plain;     // the year field is unused
    TrackPoint weighted;  // the year field is unused
};

// Worked example ("zero population is not occupied"): C holds 0, so the plain centre averages only
// A and B, giving (5, 10). The weighted centre is (0*10 + 10*30) / 40 = 7.5 and (20*30) / 40 = 15.
// In "weights cancel", B's -5 still enters: x = (5*1 - 5*3) / 0 = -inf and y = 0 / 0 = NaN, while
// the plain centre sees only A.
const std::vector<CentreCase> kCentreCases = {
    {"empty collection", {}, 0.0, {}, {0, kNaN, kNaN}, {0, kNaN, kNaN}},
    {"year held by no patch", {{"A", 1, 2, {{4, 10.0}}}}, 0.0, {}, {0, kNaN, kNaN}, {0, kNaN, kNaN}},
    {"zero population is not occupied",
     {{"A", 0, 0, {{kYear, 10.0}}}, {"B", 10, 20, {{kYear, 30.0}}}, {"C", 100, 100, {{kYear, 0.0}}}},
     40.0,
     {{0, 0}, {10, 20}},
     {0, 5, 10},
     {0, 7.5, 15}},
    {"a patch without the year takes no part, even inside its years",
     {{"A", 0, 0, {{kYear, 10.0}}}, {"Gap", 500, 500, {{kYear - 1, 7.0}, {kYear + 1, 7.0}}}},
     10.0,
     {{0, 0}},
     {0, 0, 0},
     {0, 0, 0}},
    {"weights cancel: infinity where the weighted sum is not zero",
     {{"A", 1, 0, {{kYear, 5.0}}}, {"B", 3, 0, {{kYear, -5.0}}}},
     0.0,
     {{1, 0}},
     {0, 1, 0},
     {0, -kInf, kNaN}},
    {"negative population weighs negatively",
     {{"A", 0, 0, {{kYear, 4.0}}}, {"B", 10, 10, {{kYear, -2.0}}}},
     2.0,
     {{0, 0}},
     {0, 0, 0},
     {0, -10, -10}},
    {"NaN population is summed but not occupied",
     {{"A", 2, 4, {{kYear, 1.0}}}, {"B", 6, 8, {{kYear, kNaN}}}},
     kNaN,
     {{2, 4}},
     {0, 2, 4},
     {0, kNaN, kNaN}},
    // Added out of name order; only the sums in name order (A, B, C) keep
    // the 1 that a large term would swallow.
    {"coordinates summed in name order",
     {{"C", 1, 1, {{kYear, 1.0}}}, {"A", 1e16, 1e16, {{kYear, 1.0}}}, {"B", -1e16, -1e16, {{kYear, 1.0}}}},
     3.0,
     {{1e16, 1e16}, {-1e16, -1e16}, {1, 1}},
     {0, 1.0 / 3, 1.0 / 3},
     {0, 1.0 / 3, 1.0 / 3}},
};

}  // namespace

TEST(Centres, PerYearSummaries) {
    for (const CentreCase& c : kCentreCases) {
        SCOPED_TRACE(c.label);
        // MakePatches is given the cases in table order. The expected results are in name order,
        // which shows that the order of adding does not decide the order of summing.
        std::unique_ptr<TPatches> patches = MakePatches(c.patches);
        ExpectSame(c.sum, TCentroidTools::SumPopulations(patches.get(), kYear));
        std::vector<std::pair<double, double>> occupied;
        for (TPoint* point : TCentroidTools::GetNonzeroPoints(patches.get(), kYear)) {
            occupied.emplace_back(point->X(), point->Y());
            // GetNonzeroPoints hands each point to the caller, who must delete it.
            delete point;
        }
        EXPECT_EQ(occupied, c.occupied);
        ExpectPoint(TCentroidTools::Means(patches.get(), kYear), c.plain.x, c.plain.y);
        ExpectPoint(TCentroidTools::WeightedMeans(patches.get(), kYear), c.weighted.x, c.weighted.y);
    }
}

TEST(Centres, PopulationsSummedInNameOrder) {
    // Populations 1e16, -1e16, 1 in name order sum to 1 (any other order
    // loses the 1); weighted, the sums are (3, 5).
    std::unique_ptr<TPatches> patches = MakePatches({{"C", 3, 5, {{kYear, 1.0}}},
                                                     {"A", 1, 1, {{kYear, 1e16}}},
                                                     {"B", 1, 1, {{kYear, -1e16}}}});
    // EXPECT_EQ rather than ExpectSame is used here because the exact value 1 is the point of the
    // test.
    EXPECT_EQ(TCentroidTools::SumPopulations(patches.get(), kYear), 1.0);
    ExpectPoint(TCentroidTools::WeightedMeans(patches.get(), kYear), 3, 5);
}

TEST(Centres, TracksHoldOnePointPerYearOfTheYearList) {
    // Nobody holds 2002, and in 2001 only a zero population is held.
    std::unique_ptr<TPatches> patches = MakePatches({{"A", 0, 0, {{2000, 1.0}, {2003, 3.0}}},
                                                     {"B", 4, 8, {{2000, 3.0}, {2001, 0.0}, {2003, 1.0}}}});
    std::unique_ptr<TCentroids> plain(TCentroidTools::Means(patches.get()));
    // 2000 averages A and B to (2, 4), and the weights 1 and 3 give (12/4, 24/4) = (3, 6). 2001
    // holds only B's zero, so both centres are NaN. 2003 has weights 3 and 1, giving (4/4, 8/4) =
    // (1, 2).
    ExpectTrack(*plain, {{2000, 2, 4}, {2001, kNaN, kNaN}, {2002, kNaN, kNaN}, {2003, 2, 4}});
    std::unique_ptr<TCentroids> weighted(TCentroidTools::WeightedMeans(patches.get()));
    ExpectTrack(*weighted, {{2000, 3, 6}, {2001, kNaN, kNaN}, {2002, kNaN, kNaN}, {2003, 1, 2}});
}

// The tracks sum each year in name order, exactly as the one-year forms do.
TEST(Centres, TracksMatchEachYearsCentre) {
    const std::unique_ptr<TPatches> patches = MakePatches(RandomPatchData(11));
    std::vector<TrackPoint> plain;
    std::vector<TrackPoint> weighted;
    // Years 10 to 39 are taken as the span of the random data, the same span whose 30 totals are
    // asserted below.
    for (std::int32_t year = 10; year < 40; ++year) {
        const std::unique_ptr<TPoint> mean(TCentroidTools::Means(patches.get(), year));
        const std::unique_ptr<TPoint> weightedMean(TCentroidTools::WeightedMeans(patches.get(), year));
        plain.push_back({year, mean->X(), mean->Y()});
        weighted.push_back({year, weightedMean->X(), weightedMean->Y()});
    }
    const std::unique_ptr<TCentroids> plainTrack(TCentroidTools::Means(patches.get()));
    ExpectTrack(*plainTrack, plain);
    const std::unique_ptr<TCentroids> weightedTrack(TCentroidTools::WeightedMeans(patches.get()));
    ExpectTrack(*weightedTrack, weighted);
}

TEST(Centres, TracksOfAnEmptyCollectionAreEmpty) {
    TPatches patches;
    std::unique_ptr<TCentroids> plain(TCentroidTools::Means(&patches));
    ExpectTrack(*plain, {});
    std::unique_ptr<TCentroids> weighted(TCentroidTools::WeightedMeans(&patches));
    ExpectTrack(*weighted, {});
}

TEST(Centres, MarginsOfTheOccupiedPatches) {
    // Year 1: A and C occupied; B holds 0, D is negative, E is NaN, F holds
    // no value: none of them moves a margin. Year 2: none occupied. Year 3:
    // only D, so both margins are its location.
    const std::unique_ptr<TPatches> patches = MakePatches({
        {"A", 1, 9, {{1, 2.0}, {2, 0.0}}},
        {"B", -50, 50, {{1, 0.0}}},
        {"C", 5, -3, {{1, 0.5}}},
        {"D", 100, -100, {{1, -1.0}, {3, 4.0}}},
        {"E", -7, 70, {{1, kNaN}}},
        {"F", 60, 60, {}},
    });
    const std::unique_ptr<TCentroids> lower(TCentroidTools::GetLowerMargins(patches.get()));
    // Year 1 takes x from A (1) and C (5), and y from C (-3) and A (9).
    ExpectTrack(*lower, {{1, 1, -3}, {2, kNaN, kNaN}, {3, 100, -100}});
    const std::unique_ptr<TCentroids> upper(TCentroidTools::GetUpperMargins(patches.get()));
    ExpectTrack(*upper, {{1, 5, 9}, {2, kNaN, kNaN}, {3, 100, -100}});
}

TEST(Centres, MarginsMatchAWalkOverEachYear) {
    const std::unique_ptr<TPatches> patches = MakePatches(RandomPatchData(5));
    std::vector<TrackPoint> lows;
    std::vector<TrackPoint> highs;
    for (std::int32_t year = 10; year < 40; ++year) {
        // NaN marks a margin that no occupied patch has set yet. A year with no occupied patch
        // keeps NaN, as the tracks expect.
        TrackPoint low{year, kNaN, kNaN};
        TrackPoint high{year, kNaN, kNaN};
        for (const std::string& name : patches->GetNames()) {
            const TPatch* patch = patches->GetPatch(name);
            // Written as !(value > 0.0) so that NaN values are skipped along with zero and
            // negative ones.
            if (!patch->HasYear(year) || !(patch->GetYear(year) > 0.0)) continue;
            if (std::isnan(low.x) || patch->GetX() < low.x) low.x = patch->GetX();
            if (std::isnan(low.y) || patch->GetY() < low.y) low.y = patch->GetY();
            if (std::isnan(high.x) || patch->GetX() > high.x) high.x = patch->GetX();
            if (std::isnan(high.y) || patch->GetY() > high.y) high.y = patch->GetY();
        }
        lows.push_back(low);
        highs.push_back(high);
    }
    const std::unique_ptr<TCentroids> lower(TCentroidTools::GetLowerMargins(patches.get()));
    ExpectTrack(*lower, lows);
    const std::unique_ptr<TCentroids> upper(TCentroidTools::GetUpperMargins(patches.get()));
    ExpectTrack(*upper, highs);
}

TEST(Centres, SeriesOfTotalsMatchesEachYearsSum) {
    const std::unique_ptr<TPatches> patches = MakePatches(RandomPatchData(7));
    const std::vector<double> totals = TCentroidTools::SumPopulations(patches.get());
    // One total for each year from 10 to 39, at index year - 10.
    ASSERT_EQ(totals.size(), 30u);
    for (std::int32_t year = 10; year < 40; ++year)
        EXPECT_EQ(totals[static_cast<std::size_t>(year - 10)], TCentroidTools::SumPopulations(patches.get(), year))
            << year;
    TPatches empty;
    // An empty collection has no years, so its series has no entries rather than zeros.
    EXPECT_TRUE(TCentroidTools::SumPopulations(&empty).empty());
}
