/*
 * Checks TPatch, which keeps one value per year for a named patch at a fixed position, together
 * with the TPoint arithmetic. Years are stored one at a time with SetYear, as a block with
 * SetYears, or as a run whose values the caller writes through SetYearsInPlace. After any of these
 * GetYearList must be ascending and each year must hold the value set last. Cases reach INT32_MIN
 * and INT32_MAX, lookups of absent years must throw a C string without creating the year, and
 * clones must share no values with their source.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/TPatch.h"
#include "model/TPoint.h"

namespace {

using Years = std::vector<std::int32_t>;

// GetYear throws a C string for a missing year; this turns it into a value for EXPECT_EQ, and a
// lookup that returns normally into a text that matches no message.
std::string ThrownText(const TPatch& patch, std::int32_t year) {
    try {
        patch.GetYear(year);
    } catch (const char* text) {
        return text;
    }
    return "nothing thrown";
}

TEST(TPoint, DiffCloneAndDistance) {
    TPoint a(5.0, 7.0);
    TPoint b(2.0, 3.0);
    // a minus b is (3, 4), so Distance is the exact 5 of a 3-4-5 triangle and EXPECT_EQ needs no
    // tolerance.
    std::unique_ptr<TPoint> diff(a.Diff(&b));
    EXPECT_EQ(diff->X(), 3.0);
    EXPECT_EQ(diff->Y(), 4.0);
    EXPECT_EQ(a.Distance(&b), 5.0);
    EXPECT_EQ(b.Distance(&a), 5.0);
    std::unique_ptr<TPoint> copy(a.Clone());
    // Writing through the clone's X() reference must leave a unchanged, and the clone keeps a's
    // other coordinate.
    copy->X() = 99.0;
    EXPECT_EQ(a.X(), 5.0);
    EXPECT_EQ(copy->Y(), 7.0);
}

TEST(TPatch, NewPatchHoldsNoYear) {
    TPatch patch("Oak", "label", 1.5, -2.5);
    EXPECT_EQ(patch.GetName(), "Oak");
    EXPECT_EQ(patch.GetX(), 1.5);
    EXPECT_EQ(patch.GetY(), -2.5);
    EXPECT_TRUE(patch.GetYearList().empty());
    EXPECT_FALSE(patch.HasYear(0));
    // An empty patch reports 99999999 as its first year and 0 as its last: start values of a
    // running minimum and maximum, not years it holds.
    EXPECT_EQ(patch.GetMinYear(), 99999999);
    EXPECT_EQ(patch.GetMaxYear(), 0);
}

// Years set in any order, with gaps, repeats and at the ends of the range,
// come back ascending with the value set last.
TEST(TPatch, SetYearKeepsYearsAscendingAndValuesCurrent) {
    struct Case {
        std::vector<std::pair<std::int32_t, double>> sets;
        Years years;
        std::vector<double> values;
    };
    const std::vector<Case> cases = {
        {{{2000, 5.0}, {1990, 3.0}}, {1990, 2000}, {3.0, 5.0}},
        {{{1, 1.0}, {2, 2.0}, {3, 3.0}}, {1, 2, 3}, {1.0, 2.0, 3.0}},
        {{{1, 1.0}, {2, 2.0}, {2, 7.0}}, {1, 2}, {1.0, 7.0}},
        {{{1, 1.0}, {2, 2.0}, {5, 5.0}, {3, 3.0}, {0, 0.5}, {3, 4.0}}, {0, 1, 2, 3, 5}, {0.5, 1.0, 2.0, 4.0, 5.0}},
        {{{INT32_MAX, 1.0}, {INT32_MIN, 2.0}, {INT32_MAX - 1, 3.0}},
         {INT32_MIN, INT32_MAX - 1, INT32_MAX},
         {2.0, 3.0, 1.0}},
    };
    for (const Case& c : cases) {
        TPatch patch("P", "", 0.0, 0.0);
        for (const auto& [year, value] : c.sets) patch.SetYear(year, value);
        EXPECT_EQ(patch.GetYearList(), c.years);
        for (std::size_t i = 0; i < c.years.size(); ++i) {
            EXPECT_TRUE(patch.HasYear(c.years[i]));
            EXPECT_EQ(patch.GetYear(c.years[i]), c.values[i]);
        }
        // The year after the last held one must be absent; when that is INT32_MAX the + 1 would
        // overflow, so year 0, which that case does not hold, is asked instead.
        EXPECT_FALSE(patch.HasYear(c.years.back() == INT32_MAX ? 0 : c.years.back() + 1));
    }
}

// ForEachYearIn visits the held years within the range, in both forms of a
// patch: a consecutive run and listed years; out to the ends of the 32-bit
// range, and nothing for an empty range.
TEST(TPatch, ForEachYearInVisitsTheHeldYearsOfTheRange) {
    struct Case {
        Years held;
        std::int32_t first;
        std::int32_t last;
        Years visited;
    };
    // A range with first above last, or lying beyond the held years, must visit nothing. {1, 4, 5,
    // 9} are listed years, so 2 to 8 must skip 2, 3 and 6 to 8.
    const std::vector<Case> cases = {
        {{10, 11, 12, 13}, 11, 12, {11, 12}},
        {{10, 11, 12, 13}, 5, 10, {10}},
        {{10, 11, 12, 13}, 13, 40, {13}},
        {{10, 11, 12, 13}, 14, 40, {}},
        {{10, 11, 12, 13}, 12, 11, {}},
        {{10, 11, 12, 13}, INT32_MIN, INT32_MAX, {10, 11, 12, 13}},
        {{1, 4, 5, 9}, 2, 8, {4, 5}},
        {{1, 4, 5, 9}, 5, 9, {5, 9}},
        {{1, 4, 5, 9}, 6, 8, {}},
        {{INT32_MIN, 0, INT32_MAX}, INT32_MIN, INT32_MAX, {INT32_MIN, 0, INT32_MAX}},
    };
    for (const Case& c : cases) {
        TPatch patch("P", "", 0.0, 0.0);
        for (std::int32_t year : c.held) patch.SetYear(year, year / 2.0);
        Years visited;
        patch.ForEachYearIn(c.first, c.last, [&](std::int32_t year, double value) {
            visited.push_back(year);
            // Values were set as year / 2.0, so each callback checks its value against its own
            // year.
            EXPECT_EQ(value, year / 2.0);
        });
        EXPECT_EQ(visited, c.visited) << c.first << " to " << c.last;
    }
}

// SetYears stores like SetYear one by one, whether it extends the run,
// overlaps it or leaves a gap.
TEST(TPatch, SetYearsStoresLikeSetYear) {
    const double block[] = {1.0, 2.0, 3.0};
    // With 10 to 12 held, a block of three from 10 covers the run, from 12 overlaps and extends
    // it, from 13 extends it, from 20 leaves a gap and from 8 starts before it; from INT32_MAX - 1
    // only two of the three values fit.
    const std::vector<std::int32_t> firstYears = {10, 13, 12, 20, 8, INT32_MAX - 1};
    for (std::int32_t first : firstYears) {
        TPatch bulk("P", "", 0.0, 0.0);
        TPatch single("P", "", 0.0, 0.0);
        for (std::int32_t year : {10, 11, 12}) {
            bulk.SetYear(year, -year);
            single.SetYear(year, -year);
        }
        bulk.SetYears(first, block, 3);
        // The single patch counts in 64 bits and stops at INT32_MAX, so bulk must hold only the
        // years that fit.
        for (std::int64_t i = 0; i < 3 && first + i <= INT32_MAX; ++i)
            single.SetYear(static_cast<std::int32_t>(first + i), block[i]);
        EXPECT_EQ(bulk.GetYearList(), single.GetYearList()) << first;
        for (std::int32_t year : single.GetYearList()) EXPECT_EQ(bulk.GetYear(year), single.GetYear(year));
    }
}

// SetYearsInPlace holds the run of years whose values the caller writes, on
// a patch without years and within the 32-bit range only, over an arena and
// without one.
TEST(TPatch, SetYearsInPlaceHoldsTheRunTheCallerWrites) {
    struct Case {
        std::int32_t first;
        std::size_t count;
        bool fits;
    };
    const std::vector<Case> cases = {
        {2000, 3, true}, {-7, 5000, true}, {INT32_MAX - 2, 3, true}, {INT32_MAX - 1, 3, false}, {5, 0, true}};
    for (const bool arena : {false, true})
        for (const Case& c : cases) {
            // Each case runs once with the default allocator and once with one from WithNewArena.
            TPatch patch("P", "", 0.0, 0.0, arena ? TValueAllocator<double>::WithNewArena() : TValueAllocator<double>());
            if (!c.fits) {
                EXPECT_THROW(patch.SetYearsInPlace(c.first, c.count), std::logic_error) << c.first;
                continue;
            }
            double* values = patch.SetYearsInPlace(c.first, c.count);
            for (std::size_t i = 0; i < c.count; ++i) values[i] = 0.5 * static_cast<double>(i);
            ASSERT_EQ(patch.GetNumYears(), c.count);
            // The year is computed in 64 bits and then narrowed; for -7 with 5000 years it runs up
            // to 4992.
            for (std::size_t i = 0; i < c.count; ++i)
                EXPECT_EQ(patch.GetYear(static_cast<std::int32_t>(c.first + static_cast<std::int64_t>(i))),
                          0.5 * static_cast<double>(i));
            if (c.count > 0) {
                // Once the patch holds years, a further call must throw whatever the year.
                EXPECT_THROW(patch.SetYearsInPlace(c.first, 1), std::logic_error);
            }
        }
}

TEST(TPatch, FirstAndLastYearKeepTheirStartValuesAsBounds) {
    struct Case {
        Years set;
        std::int32_t min;
        std::int32_t max;
    };
    const std::vector<Case> cases = {
        {{2000, 1990}, 1990, 2000},
        {{-5}, -5, 0},
        {{100000000}, 99999999, 100000000},
    };
    for (const Case& c : cases) {
        TPatch patch("P", "", 0.0, 0.0);
        for (std::int32_t year : c.set) patch.SetYear(year, 1.0);
        EXPECT_EQ(patch.GetMinYear(), c.min);
        EXPECT_EQ(patch.GetMaxYear(), c.max);
    }
}

TEST(TPatch, GetYearOfAMissingYearThrowsAndCreatesNothing) {
    TPatch patch("P", "", 0.0, 0.0);
    patch.SetYear(1998, 1.0);
    patch.SetYear(2000, 2.0);
    EXPECT_EQ(ThrownText(patch, 1999), "Year does not exist");
    EXPECT_EQ(ThrownText(patch, 2001), "Year does not exist");
    // After the failed lookups 1999 must still be absent and the list unchanged: GetYear does not
    // insert.
    EXPECT_FALSE(patch.HasYear(1999));
    EXPECT_EQ(patch.GetYearList(), (Years{1998, 2000}));
}

TEST(TPatch, ClonesAreIndependent) {
    auto source = std::make_unique<TPatch>("Fen", "lbl", 3.0, 4.0);
    source->SetYear(1995, 7.0);
    source->SetYear(2000, 8.0);

    // ShallowClone copies name and position but no years, so it reports the empty patch's start
    // value as its first year.
    std::unique_ptr<TPatch> shallow(source->ShallowClone());
    EXPECT_EQ(shallow->GetName(), "Fen");
    EXPECT_EQ(shallow->GetX(), 3.0);
    EXPECT_EQ(shallow->GetY(), 4.0);
    EXPECT_TRUE(shallow->GetYearList().empty());
    EXPECT_EQ(shallow->GetMinYear(), 99999999);

    std::unique_ptr<TPatch> clone(source->Clone());
    clone->SetYear(1995, 1.0);
    EXPECT_EQ(source->GetYear(1995), 7.0);
    EXPECT_EQ(clone->GetMinYear(), 1995);
    EXPECT_EQ(clone->GetMaxYear(), 2000);
    // Destroying the source after changing the clone shows the clone owns its values: 2000 must
    // still read 8.
    source.reset();
    EXPECT_EQ(clone->GetYear(2000), 8.0);
    EXPECT_EQ(clone->GetX(), 3.0);
}

TEST(TPatch, DeepCloneOverwritesAndWidensTheTarget) {
    TPatch source("S", "", 0.0, 0.0);
    source.SetYear(1995, 7.0);
    source.SetYear(2000, 8.0);
    TPatch target("T", "", 9.0, 9.0);
    target.SetYear(1990, 1.0);
    target.SetYear(1995, 2.0);
    // The source's years are written into the target: 1995 is overwritten, 1990 kept and 2000
    // added, while the target keeps its own name and position and the source is left unchanged.
    source.DeepClone(&target);
    EXPECT_EQ(target.GetYearList(), (Years{1990, 1995, 2000}));
    EXPECT_EQ(target.GetYear(1990), 1.0);
    EXPECT_EQ(target.GetYear(1995), 7.0);
    EXPECT_EQ(target.GetYear(2000), 8.0);
    EXPECT_EQ(target.GetName(), "T");
    EXPECT_EQ(target.GetX(), 9.0);
    EXPECT_EQ(source.GetYearList(), (Years{1995, 2000}));
}

}  // namespace
