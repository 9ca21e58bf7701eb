// The patch histories on patches whose every field can be told by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "analysis/TPatchHistory.h"
#include "tests/analysis/TestTracks.h"

namespace {

void ExpectHistory(const TPatchHistory::History& h, std::vector<double> expected) {
    SCOPED_TRACE(h.name);
    const std::vector<double> actual = {h.x,           h.y,           double(h.years),    double(h.occupiedYears),
                                        h.occupiedShare, h.firstOccupied, h.lastOccupied,  double(h.longestRun),
                                        double(h.colonisations), double(h.vacancies), h.meanPopulation,
                                        h.maxPopulation, h.maxYear};
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("field " + std::to_string(i));
        ExpectSame(expected[i], actual[i]);
    }
}

}  // namespace

TEST(PatchHistory, CountsRunsChangesAndPopulationsOverTheYearList) {
    const double nan = std::nan("");
    const std::unique_ptr<TPatches> patches = MakePatches({
        // Occupied 2001-2002, not held in 2003, occupied 2004-2006, vacated 2007.
        {"Gap", 1, 2, {{2001, 4}, {2002, 6}, {2004, 1}, {2005, 6}, {2006, 2}, {2007, 0}}},
        // Colonised late and vacated after its last year held; a NaN and a
        // negative value are held but not occupied, and the NaN makes the
        // mean NaN; the maximum skips it.
        {"Late", 3, 4, {{2003, nan}, {2004, -1}, {2005, 7}, {2006, 7}}},
        // Occupied from the first year: no colonisation; its last year held
        // is not the list's last, so it is vacated after it.
        {"Early", 5, 6, {{2000, 2}, {2001, 3}}},
        {"Never", 7, 8, {{2000, 0}, {2007, 0}}},
        {"Empty", 9, 10, {}},
    });
    const std::vector<TPatchHistory::History> histories = TPatchHistory::Make(patches.get());
    ASSERT_EQ(histories.size(), 5u);
    EXPECT_EQ(histories[0].name, "Early");
    ExpectHistory(histories[0], {5, 6, 2, 2, 1, 2000, 2001, 2, 0, 1, 2.5, 3, 2001});
    ExpectHistory(histories[1], {9, 10, 0, 0, nan, nan, nan, 0, 0, 0, nan, nan, nan});
    ExpectHistory(histories[2], {1, 2, 6, 5, 5.0 / 6, 2001, 2006, 3, 2, 2, 19.0 / 6, 6, 2002});
    ExpectHistory(histories[3], {3, 4, 4, 2, 0.5, 2005, 2006, 2, 1, 1, nan, 7, 2005});
    ExpectHistory(histories[4], {7, 8, 2, 0, 0, nan, nan, 0, 0, 0, 0, 0, 2000});

    // Above 3, Gap is occupied in 2001, 2002 and 2005 alone.
    ExpectHistory(TPatchHistory::Make(patches.get(), 3.0)[2],
                  {1, 2, 6, 3, 0.5, 2001, 2005, 2, 2, 2, 19.0 / 6, 6, 2002});
    EXPECT_THROW(TPatchHistory::Make(patches.get(), -1.0), std::invalid_argument);
}
