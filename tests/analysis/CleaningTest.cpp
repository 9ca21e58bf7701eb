/*
 * Checks TCentroidTools::CleanPatches, which returns a new collection holding only the patches
 * whose held years contain a run of nonzero populations at least as long as the given length, with
 * the source's resolution. One small landscape is traced through lengths from the most negative to
 * the largest. Further tests check that kept patches are separate whole copies and that an empty
 * source still passes on its resolution.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "analysis/TCentroidTools.h"
#include "tests/analysis/TestTracks.h"

namespace {

using Names = std::vector<std::string>;
// NaN counts as a nonzero population here, so with -2 it gives "D" a run of two.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// "A" holds 5, 0, 3, 4 and "B" 0, 1, 0, 1 in 2000 to 2003; "C" holds no
// year; "D" holds -2, NaN, 0 and "E" 1, 1 in years with gaps between them.
std::unique_ptr<TPatches> MakeLandscape() {
    std::unique_ptr<TPatches> patches =
        MakePatches({{"A", 1, 2, {{2000, 5.0}, {2001, 0.0}, {2002, 3.0}, {2003, 4.0}}},
                     {"B", 3, 4, {{2000, 0.0}, {2001, 1.0}, {2002, 0.0}, {2003, 1.0}}},
                     {"C", 5, 6, {}},
                     {"D", 7, 8, {{1990, -2.0}, {1995, kNaN}, {2000, 0.0}}},
                     {"E", 9, 9, {{1990, 1.0}, {2010, 1.0}}}});
    patches->SetResolution(2.5);
    return patches;
}

TEST(Cleaning, RunLengths) {
    // Length 0 keeps every patch, even "C" with no years, and negative lengths keep none. At 2,
    // "A" keeps its 3, 4 run, while "B" alternates and drops out. No patch has three nonzero years
    // in a row.
    const struct {
        std::int32_t runLength;
        Names kept;
    } cases[] = {
        {std::numeric_limits<std::int32_t>::min(), {}},
        {-1, {}},
        {0, {"A", "B", "C", "D", "E"}},
        {1, {"A", "B", "D", "E"}},
        {2, {"A", "D", "E"}},  // held years with gaps between them still form a run
        {3, {}},
        {5, {}},
        {std::numeric_limits<std::int32_t>::max(), {}},
    };
    std::unique_ptr<TPatches> patches = MakeLandscape();
    for (const auto& c : cases) {
        SCOPED_TRACE("run length " + std::to_string(c.runLength));
        // The caller owns the returned collection, so each pass wraps it and frees it before the
        // next length.
        std::unique_ptr<TPatches> cleaned(TCentroidTools::CleanPatches(patches.get(), c.runLength));
        EXPECT_EQ(cleaned->GetNames(), c.kept);
        EXPECT_EQ(cleaned->GetResolution(), 2.5);
    }
}

TEST(Cleaning, KeptPatchesAreWholeIndependentCopies) {
    std::unique_ptr<TPatches> patches = MakeLandscape();
    std::unique_ptr<TPatches> cleaned(TCentroidTools::CleanPatches(patches.get(), 2));
    const TPatch* source = patches->GetPatch("A");
    const TPatch* copy = cleaned->GetPatch("A");
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->GetX(), 1.0);
    EXPECT_EQ(copy->GetY(), 2.0);
    EXPECT_EQ(copy->GetYearList(), source->GetYearList());
    EXPECT_EQ(copy->GetYear(2001), 0.0);  // zero outside the qualifying run is kept
    // Destroying the copy first shows that the source still has all five patches and their values.
    cleaned.reset();
    EXPECT_EQ(patches->GetNumPatches(), 5);
    EXPECT_EQ(patches->GetPatch("A")->GetYear(2003), 4.0);
}

TEST(Cleaning, EmptySourceKeepsItsResolution) {
    TPatches patches;
    patches.SetResolution(0.25);
    std::unique_ptr<TPatches> cleaned(TCentroidTools::CleanPatches(&patches, 1));
    EXPECT_EQ(cleaned->GetNumPatches(), 0);
    EXPECT_EQ(cleaned->GetResolution(), 0.25);
}

}  // namespace
