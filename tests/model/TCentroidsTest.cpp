/*
 * Exercises TCentroids, which holds one point per year under a name. SetCoords takes the heap
 * point it is given, GetCoords hands back a new copy that the caller deletes, and the year list
 * and ForEachPoint go in ascending year order. Each test wraps every point it receives in a
 * unique_ptr or deletes it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/TCentroids.h"

using Years = std::vector<std::int32_t>;

TEST(TCentroids, StartsEmptyWithItsName) {
    TCentroids track("north");
    EXPECT_EQ(track.GetName(), "north");
    EXPECT_TRUE(track.GetYearList().empty());
    EXPECT_FALSE(track.YearExists(0));
    EXPECT_FALSE(track.YearExists(2000));
}

TEST(TCentroids, ListsYearsAscendingWhateverTheSetOrder) {
    TCentroids track("");
    track.SetCoords(2001, new TPoint(1, 1));
    // A negative year shows that years are plain signed keys, ordered as integers.
    track.SetCoords(-3, new TPoint(2, 2));
    track.SetCoords(1999, new TPoint(3, 3));
    EXPECT_EQ(track.GetYearList(), (Years{-3, 1999, 2001}));
    EXPECT_TRUE(track.YearExists(-3));
    EXPECT_FALSE(track.YearExists(2000));
}

TEST(TCentroids, SecondSetCoordsReplacesThePoint) {
    TCentroids track("");
    track.SetCoords(2000, new TPoint(1, 2));
    track.SetCoords(2000, new TPoint(3, 4));
    std::unique_ptr<TPoint> point(track.GetCoords(2000));
    EXPECT_EQ(point->X(), 3.0);
    EXPECT_EQ(point->Y(), 4.0);
    EXPECT_EQ(track.GetYearList(), Years{2000});
}

TEST(TCentroids, StoringTheSamePointAgainKeepsIt) {
    TCentroids track("");
    TPoint* point = new TPoint(5, 6);
    track.SetCoords(2000, point);
    track.SetCoords(2000, point);  // must not release the point it keeps
    // Reading the point back after the repeated store is what shows it survived.
    std::unique_ptr<TPoint> copy(track.GetCoords(2000));
    EXPECT_EQ(copy->X(), 5.0);
    EXPECT_EQ(copy->Y(), 6.0);
}

TEST(TCentroids, GetCoordsGivesIndependentCopies) {
    TCentroids track("");
    track.SetCoords(2000, new TPoint(1, 2));
    std::unique_ptr<TPoint> first(track.GetCoords(2000));
    std::unique_ptr<TPoint> second(track.GetCoords(2000));
    ASSERT_NE(first.get(), second.get());
    // X() returns a writable reference, so a write through the first copy would show through any
    // shared storage; second and third must still read 1.
    first->X() = 99.0;
    std::unique_ptr<TPoint> third(track.GetCoords(2000));
    EXPECT_EQ(second->X(), 1.0);
    EXPECT_EQ(third->X(), 1.0);
}

TEST(TCentroids, MissingYearThrowsAndChangesNothing) {
    TCentroids track("");
    track.SetCoords(2000, new TPoint(1, 2));
    try {
        delete track.GetCoords(1999);
        FAIL() << "no exception";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Year does not exist.");
    }
    EXPECT_FALSE(track.YearExists(1999));
    EXPECT_EQ(track.GetYearList(), Years{2000});
}

TEST(TCentroids, ForEachPointVisitsInYearOrder) {
    TCentroids track("");
    track.SetCoords(2002, new TPoint(3, 30));
    track.SetCoords(2000, new TPoint(1, 10));
    std::vector<double> seen;
    track.ForEachPoint([&](std::int32_t year, double x, double y) {
        // Flattening year and coordinates into one vector checks the order of visits and their
        // content in a single comparison.
        seen.insert(seen.end(), {static_cast<double>(year), x, y});
    });
    EXPECT_EQ(seen, (std::vector<double>{2000, 1, 10, 2002, 3, 30}));
}
