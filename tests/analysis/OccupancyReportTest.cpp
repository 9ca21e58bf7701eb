/*
 * Checks TOccupancyReport::Make, which writes a patch count line and a header line. It then writes
 * one line for each year from the earliest to the latest any patch holds, giving how many patches
 * hold a nonzero population and what percent of all patches that is. Fields are joined by the
 * given delimiter, which may be empty or several characters. The last test checks that a changed
 * global locale alters neither digits nor separators.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TestTracks.h"
#include "analysis/TOccupancyReport.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Patches named in order, all at (0, 0), each holding the years given.
std::vector<PatchData> Holding(const std::vector<std::vector<std::pair<std::int32_t, double>>>& years) {
    std::vector<PatchData> data;
    for (std::size_t i = 0; i < years.size(); ++i) data.push_back({"P" + std::to_string(i), 0.0, 0.0, years[i]});
    return data;
}

TEST(OccupancyReport, CountsAndSharesOfEveryYear) {
    struct Case {
        std::vector<std::vector<std::pair<std::int32_t, double>>> years;
        std::string delimiter;
        std::string expected;
    };
    // Percentages divide by all patches, empty ones included. For example, one of eight gives
    // 12.5, and two of three prints as 66.6667.
    const std::vector<Case> cases = {
        {{{{-3, 1.0}, {-2, 1.0}}, {{-3, 2.0}, {-2, 0.0}}, {{-3, 0.0}}},
         ",",
         "Patches,3\nYear,Count,%\n-3,2,66.6667\n-2,1,33.3333\n"},
        // Negative and NaN populations count, 0 and -0 do not; a year that
        // no patch holds counts none.
        {{{{7, -1.0}, {9, 0.0}}, {{7, kNaN}, {9, -0.0}}, {}, {}, {}, {}, {}, {{7, 0.5}}},
         ",",
         "Patches,8\nYear,Count,%\n7,3,37.5\n8,0,0\n9,0,0\n"},
        {{{{1, 4.0}}, {{1, 0.0}}, {}, {}, {}, {}, {}, {}}, ",", "Patches,8\nYear,Count,%\n1,1,12.5\n"},
        {{{{2000, 1.0}, {2001, 1.0}}, {{2000, 3.0}, {2001, 0.0}}},
         "",
         "Patches2\nYearCount%\n20002100\n2001150\n"},
        {{{{2000, 1.0}, {2001, 1.0}}, {{2000, 3.0}, {2001, 0.0}}},
         ";",
         "Patches;2\nYear;Count;%\n2000;2;100\n2001;1;50\n"},
        {{{}, {}}, ",", "Patches,2\nYear,Count,%\n"},
        {{}, " | ", "Patches | 0\nYear | Count | %\n"},
    };
    for (const Case& c : cases) {
        const auto patches = MakePatches(Holding(c.years));
        EXPECT_EQ(TOccupancyReport::Make(patches.get(), c.delimiter), c.expected);
    }
}

// A program's global locale does not reach the report.
TEST(OccupancyReport, WrittenInTheCLocale) {
    struct Grouping : std::numpunct<char> {
        char do_thousands_sep() const override { return '.'; }
        char do_decimal_point() const override { return ','; }
        std::string do_grouping() const override { return "\1"; }
    };
    // The facet swaps point and comma and groups every digit, yet the report must still print 2000
    // and 33.3333 unchanged.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Grouping));
    const auto patches = MakePatches(Holding({{{2000, 1.0}}, {{2000, 0.0}}, {{2000, 0.0}}}));
    const std::string report = TOccupancyReport::Make(patches.get(), ";");
    // The previous locale is restored before the check, so the rest of the run keeps it whatever
    // the outcome.
    std::locale::global(previous);
    EXPECT_EQ(report, "Patches;3\nYear;Count;%\n2000;1;33.3333\n");
}

}  // namespace
