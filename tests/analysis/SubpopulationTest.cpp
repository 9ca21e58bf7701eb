/*
 * Checks how TCentroidTools orders patches along an axis and cuts a share of one year's population
 * from an ordered list of names. It also checks the yearly centre tracks built from those cuts.
 * MakeLine gives a fixed five-patch line with a known total, and CentreTracks works its means out
 * by hand. TracksMatchEachYearsCut compares the track routines with per-year calls to
 * GetSubpopulation followed by Means or WeightedMeans, demanding exact equality on random patches.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/TCentroidTools.h"
#include "tests/analysis/TestTracks.h"

namespace {

using Names = std::vector<std::string>;
// NaN serves both as a sort key and as a proportion, and ExpectTrack accepts NaN for the empty
// centres.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct SortCase {
    std::string label;
    std::vector<PatchData> patches;
    char selector;
    Names expected;
};

TEST(Subpopulation, SortOnOrdinate) {
    // Equal keys are not kept in name order: A3, B1, C3, D1 by X gives B, D, C, A. A NaN key at
    // the front is left there, and lower-case 'x' sorts on Y just as 'Y' does.
    const std::vector<SortCase> cases = {
        {"by X", {{"A", 2, 0, {}}, {"B", 2, 0, {}}, {"C", 1, 0, {}}}, 'X', {"C", "B", "A"}},
        {"the exchange moves equal keys out of name order",
         {{"A", 3, 0, {}}, {"B", 1, 0, {}}, {"C", 3, 0, {}}, {"D", 1, 0, {}}},
         'X',
         {"B", "D", "C", "A"}},
        {"Y", {{"A", 0, 3, {}}, {"B", 9, 1, {}}, {"C", 5, 2, {}}}, 'Y', {"B", "C", "A"}},
        {"lower-case x selects Y", {{"A", 0, 3, {}}, {"B", 9, 1, {}}, {"C", 5, 2, {}}}, 'x', {"B", "C", "A"}},
        {"a NaN key stays where the exchanges leave it",
         {{"A", kNaN, 0, {}}, {"B", 2, 0, {}}, {"C", 1, 0, {}}},
         'X',
         {"A", "C", "B"}},
        {"one patch", {{"A", 1, 1, {}}}, 'X', {"A"}},
        {"no patch", {}, 'X', {}},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TCentroidTools::SortOnOrdinate(MakePatches(c.patches).get(), c.selector), c.expected);
    }
}

constexpr std::int32_t kYear = 2000;

// Ordered by X as A to E; "C" holds no value for the year; the total is 100.
std::unique_ptr<TPatches> MakeLine() {
    // C holds only kYear + 1, so for kYear it is skipped and the total is 10 + 0 + 30 + 60 = 100.
    std::unique_ptr<TPatches> patches = MakePatches({{"A", 0, 0, {{kYear, 10.0}}},
                                                     {"B", 1, 0, {{kYear, 0.0}}},
                                                     {"C", 2, 0, {{kYear + 1, 50.0}}},
                                                     {"D", 3, 0, {{kYear, 30.0}}},
                                                     {"E", 4, 0, {{kYear, 60.0}}}});
    // The resolution of 2.5 lets the test show that a cut does not take it over.
    patches->SetResolution(2.5);
    return patches;
}

struct CutCase {
    std::string label;
    Names names;
    double proportion;
    bool forward;
    std::vector<std::pair<std::string, double>> expected;
};

TEST(Subpopulation, GetSubpopulationWalks) {
    const Names all = {"A", "B", "C", "D", "E"};
    // At 0.25 the target is 25. Forward takes A (10) and B (0, still taken), skips C, and cuts D
    // to 25 − 10 = 15. Backward starts at E and cuts its 60 to 25. Above 1, every valued patch is
    // taken whole. Results list in name order here whichever way the walk runs. The list E, D at
    // 0.95 holds only 90 and never reaches 95.
    const std::vector<CutCase> cases = {
        {"forward: zeros taken, the crossing patch cut", all, 0.25, true, {{"A", 10}, {"B", 0}, {"D", 15}}},
        {"backward", all, 0.25, false, {{"E", 25}}},
        {"target met exactly", all, 0.10, true, {{"A", 10}}},
        {"zero proportion", all, 0.0, true, {}},
        {"negative proportion", all, -0.5, true, {}},
        {"NaN proportion", all, kNaN, true, {}},
        {"above 1 ends at the end of the list", all, 2.0, true, {{"A", 10}, {"B", 0}, {"D", 30}, {"E", 60}}},
        {"backward past the first name", all, 2.0, false, {{"A", 10}, {"B", 0}, {"D", 30}, {"E", 60}}},
        {"a list that leaves patches out", {"E", "D"}, 0.95, true, {{"D", 30}, {"E", 60}}},
        {"empty list", {}, 0.5, true, {}},
    };
    std::unique_ptr<TPatches> patches = MakeLine();
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<TPatches> sub(
            TCentroidTools::GetSubpopulation(patches.get(), c.names, c.proportion, kYear, c.forward));
        // Every cut has resolution 1, whatever the source's resolution is.
        EXPECT_EQ(sub->GetResolution(), 1.0);
        std::vector<std::pair<std::string, double>> actual;
        sub->ForEachPatch([&](const TPatch* patch) {
            // Each patch in a cut holds only the year asked for.
            EXPECT_EQ(patch->GetNumYears(), 1u);
            actual.emplace_back(patch->GetName(), patch->GetYear(kYear));
        });
        EXPECT_EQ(actual, c.expected);
    }
    // The forward cut held D at 15, yet the source keeps 30, so cutting works on copies.
    EXPECT_EQ(patches->GetPatch("D")->GetYear(kYear), 30.0);  // the source is unchanged
}

TEST(Subpopulation, UnknownNameFailsOnlyWhenReached) {
    std::unique_ptr<TPatches> patches = MakeLine();
    // At 0.05 the target of 5 is met inside A, which is cut to 5, so the walk stops before "Zed".
    // At 0.5 it passes A, reaches "Zed" and throws the C string checked below.
    const Names names = {"A", "Zed", "D"};
    std::unique_ptr<TPatches> sub(TCentroidTools::GetSubpopulation(patches.get(), names, 0.05, kYear, true));
    EXPECT_EQ(sub->GetNames(), Names{"A"});
    try {
        // The delete runs only if nothing is thrown.
        delete TCentroidTools::GetSubpopulation(patches.get(), names, 0.5, kYear, true);
        FAIL() << "no exception";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Patch does not exist");
    }
}

struct TrackCase {
    std::string label;
    double proportion;
    char selector;
    bool forward;
    std::vector<TrackPoint> plain;
    std::vector<TrackPoint> weighted;
};

TEST(Subpopulation, CentreTracks) {
    // Y falls as X rises; "C" holds 2001 only. Totals: 100 in 2000, 25 in 2001.
    std::unique_ptr<TPatches> patches = MakePatches({{"A", 0, 4, {{2000, 10.0}, {2001, 5.0}}},
                                                     {"B", 1, 3, {{2000, 0.0}, {2001, 5.0}}},
                                                     {"C", 2, 2, {{2001, 5.0}}},
                                                     {"D", 3, 1, {{2000, 30.0}, {2001, 5.0}}},
                                                     {"E", 4, 0, {{2000, 60.0}, {2001, 5.0}}}});
    // Backward along X and forward along Y both start at E. In 2000, E alone is cut to 25. In
    // 2001, E gives 5 and D is cut to 1.25, so the weighted x is (4·5 + 3·1.25) / 6.25 = 3.8.
    const std::vector<TrackPoint> fromEast = {{2000, 4, 0}, {2001, 3.5, 0.5}};
    const std::vector<TrackPoint> fromEastWeighted = {{2000, 4, 0}, {2001, 3.8, 0.2}};
    // A zero proportion still yields a point for each year, with NaN coordinates.
    const std::vector<TrackPoint> none = {{2000, kNaN, kNaN}, {2001, kNaN, kNaN}};
    // For X forward in 2000 the cut is A 10, B 0 and D 15. The plain mean leaves out B's zero: x =
    // (0 + 3) / 2 = 1.5. The weighted x is (0·10 + 3·15) / 25 = 1.8. In 2001 the target is 6.25,
    // so B is cut to 1.25.
    const std::vector<TrackCase> cases = {
        {"X forward", 0.25, 'X', true, {{2000, 1.5, 2.5}, {2001, 0.5, 3.5}}, {{2000, 1.8, 2.2}, {2001, 0.2, 3.8}}},
        {"X backward", 0.25, 'X', false, fromEast, fromEastWeighted},
        {"Y forward", 0.25, 'Y', true, fromEast, fromEastWeighted},
        {"lower-case x forward sorts by Y", 0.25, 'x', true, fromEast, fromEastWeighted},
        {"zero proportion", 0.0, 'X', true, none, none},
    };
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<TCentroids> plain(
            TCentroidTools::GetSubpopulationMeans(patches.get(), c.proportion, c.selector, c.forward));
        ExpectTrack(*plain, c.plain);
        std::unique_ptr<TCentroids> weighted(
            TCentroidTools::GetSubpopulationWeightedMeans(patches.get(), c.proportion, c.selector, c.forward));
        ExpectTrack(*weighted, c.weighted);
    }
}

// The tracks against each year's GetSubpopulation and centre, on patches
// whose name order differs from their order along either axis and whose
// values make the sums depend on the order of adding.
TEST(Subpopulation, TracksMatchEachYearsCut) {
    const std::unique_ptr<TPatches> patches = MakePatches(RandomPatchData(7));
    // Proportions 0 and 1.5 add empty cuts and whole populations to the comparison.
    for (const double proportion : {0.0, 0.1, 0.37, 0.5, 0.9, 1.0, 1.5}) {
        for (const char selector : {'X', 'Y'}) {
            for (const bool forward : {true, false}) {
                SCOPED_TRACE(std::to_string(proportion) + " " + selector + (forward ? " forward" : " backward"));
                const Names sorted = TCentroidTools::SortOnOrdinate(patches.get(), selector);
                std::vector<TrackPoint> plain;
                std::vector<TrackPoint> weighted;
                // Years 10 to 39 are the thirty years RandomPatchData fills by default.
                for (std::int32_t year = 10; year < 40; ++year) {
                    const std::unique_ptr<TPatches> sub(
                        TCentroidTools::GetSubpopulation(patches.get(), sorted, proportion, year, forward));
                    const std::unique_ptr<TPoint> mean(TCentroidTools::Means(sub.get(), year));
                    const std::unique_ptr<TPoint> weightedMean(TCentroidTools::WeightedMeans(sub.get(), year));
                    plain.push_back({year, mean->X(), mean->Y()});
                    weighted.push_back({year, weightedMean->X(), weightedMean->Y()});
                }
                const std::unique_ptr<TCentroids> plainTrack(
                    TCentroidTools::GetSubpopulationMeans(patches.get(), proportion, selector, forward));
                ExpectTrack(*plainTrack, plain);
                const std::unique_ptr<TCentroids> weightedTrack(
                    TCentroidTools::GetSubpopulationWeightedMeans(patches.get(), proportion, selector, forward));
                ExpectTrack(*weightedTrack, weighted);
            }
        }
    }
}

}  // namespace
