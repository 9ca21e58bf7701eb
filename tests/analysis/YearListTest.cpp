/*
 * Checks that MakeYearList spans every year from the earliest to the latest any patch holds, gaps
 * included. It also checks that CountNonzeroPatches counts, for each listed year, the patches
 * whose value is unequal to zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "analysis/TCentroidTools.h"

namespace {

using Years = std::vector<std::int32_t>;

// Each inner list is the years of one patch; an empty one is a patch
// without years.
TEST(MakeYearList, SpansTheYearsThePatchesHold) {
    struct Case {
        std::vector<Years> patchYears;
        Years expected;
    };
    // Gaps between patches' years are filled, and patches without years add nothing. The list ends
    // at the int32 maximum without running past it, and no years at all give an empty list.
    const std::vector<Case> cases = {
        {{{1993, 1994, 1995}, {1990, 2001}}, {1990, 1991, 1992, 1993, 1994, 1995, 1996, 1997, 1998, 1999, 2000, 2001}},
        {{{1990}, {2000}}, {1990, 1991, 1992, 1993, 1994, 1995, 1996, 1997, 1998, 1999, 2000}},
        {{{-5, -3}, {}}, {-5, -4, -3}},
        {{{}, {2147483646, 2147483647}}, {2147483646, 2147483647}},
        {{{}, {}}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        TPatches patches;
        for (std::size_t i = 0; i < c.patchYears.size(); ++i) {
            auto patch = new TPatch("P" + std::to_string(i), "", 0.0, 0.0);
            for (std::int32_t year : c.patchYears[i]) patch->SetYear(year, 1.0);
            patches.AddPatch(patch);
        }
        EXPECT_EQ(TCentroidTools::MakeYearList(&patches), c.expected);
    }
}

TEST(CountNonzeroPatches, CountsValuesUnequalToZero) {
    TPatches patches;
    const double values[] = {1.0, -2.0, std::nan(""), 0.0, -0.0, std::numeric_limits<double>::infinity()};
    for (int i = 0; i < 6; ++i) {
        auto patch = new TPatch("P" + std::to_string(i), "", 0.0, 0.0);
        patch->SetYear(10, values[i]);
        patch->SetYear(12, 0.0);
        patches.AddPatch(patch);
    }
    const Years years = TCentroidTools::MakeYearList(&patches);
    // In year 10, the values 1, −2, NaN and infinity count while 0.0 and −0.0 do not, giving 4.
    // Year 11 holds no values and year 12 holds only zeros, so both give 0.
    EXPECT_EQ(TCentroidTools::CountNonzeroPatches(&patches, years), (std::vector<std::int32_t>{4, 0, 0}));
}

}  // namespace
