/*
 * Tests for the TPatches collection: its defaults when empty, the order of its names, what a
 * failed lookup does, replacement when two patches share a name, and that the coordinate and size
 * lists follow name order. Every patch is made on the heap and handed to AddPatch as a raw
 * pointer. The tests never delete a patch they have added and leave its release to the collection.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/TPatches.h"

namespace {

using Names = std::vector<std::string>;

// Builds a patch with an empty second string and a value for one year, so that GetPatchSizes has a
// year to report.
TPatch* MakePatch(const std::string& name, double x, double y, std::int32_t year, double value) {
    auto patch = new TPatch(name, "", x, y);
    patch->SetYear(year, value);
    return patch;
}

TEST(TPatches, NewCollectionIsEmpty) {
    TPatches patches;
    EXPECT_EQ(patches.GetNumPatches(), 0);
    EXPECT_EQ(patches.GetResolution(), 1.0);
    EXPECT_TRUE(patches.GetNames().empty());
    EXPECT_TRUE(patches.GetPatchSizes(2000).empty());
}

TEST(TPatches, NamesFollowUnsignedByteOrderWithPrefixesFirst) {
    TPatches patches;
    for (const std::string name : {"b", "a", "B", "a1", "Patch2", "Patch10", "\xC3\xA9", "z"})
        patches.AddPatch(new TPatch(name, "", 0.0, 0.0));
    // Names are compared byte by byte, not as numbers or words. Uppercase sorts before lowercase,
    // "Patch10" comes before "Patch2", and "a" comes before "a1" because a prefix sorts first. The
    // name that starts with byte 0xC3 lands after "z" (0x7A) only because bytes compare as
    // unsigned; as a signed char it would be negative and sort first.
    EXPECT_EQ(patches.GetNames(), (Names{"B", "Patch10", "Patch2", "a", "a1", "b", "z", "\xC3\xA9"}));
}

TEST(TPatches, GetPatchOfAMissingNameThrowsAndCreatesNothing) {
    TPatches patches;
    patches.AddPatch(new TPatch("A", "", 0.0, 0.0));
    try {
        // GetPatch signals a missing name by throwing a C string, not a std::exception, so the
        // catch clause must take const char*.
        patches.GetPatch("B");
        FAIL() << "nothing thrown";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Patch does not exist");
    }
    // The failed lookup must not insert an entry the way a map's operator[] would, so the count
    // stays 1.
    EXPECT_EQ(patches.GetNumPatches(), 1);
    EXPECT_FALSE(patches.PatchExists("B"));
    EXPECT_EQ(patches.GetNames(), Names{"A"});
}

// The displaced patch is released (the sanitizer build sees a leak or a
// double release otherwise).
TEST(TPatches, AddPatchReplacesAPatchOfTheSameName) {
    TPatches patches;
    patches.AddPatch(MakePatch("A", 1.0, 1.0, 2000, 1.0));
    TPatch* second = MakePatch("A", 2.0, 2.0, 2000, 2.0);
    patches.AddPatch(second);
    // Adding the pointer that is already stored under "A" must leave it alive: the checks below
    // dereference it through GetPatch.
    patches.AddPatch(second);
    EXPECT_EQ(patches.GetNumPatches(), 1);
    EXPECT_EQ(patches.GetPatch("A"), second);
    EXPECT_EQ(patches.GetPatch("A")->GetX(), 2.0);
}

TEST(TPatches, CoordinatesAndSizesFollowNameOrder) {
    TPatches patches;
    patches.AddPatch(MakePatch("b", 3.0, 4.0, 2000, 20.0));
    patches.AddPatch(MakePatch("a", 1.0, 2.0, 2000, 10.0));
    // GetCoordinates returns newly made TPoint objects that the caller owns and deletes below.
    std::vector<TPoint*> points = patches.GetCoordinates();
    ASSERT_EQ(points.size(), 2u);
    // The first point belongs to "a" even though "a" was added second, because the list follows
    // name order.
    EXPECT_EQ(points[0]->X(), 1.0);
    EXPECT_EQ(points[1]->Y(), 4.0);
    for (TPoint* point : points) delete point;
    // The patch is still readable after the points are deleted, so the points were separate
    // objects, not views into the patches.
    EXPECT_EQ(patches.GetPatch("a")->GetX(), 1.0);
    EXPECT_EQ(patches.GetPatchSizes(2000), (std::vector<double>{10.0, 20.0}));

    patches.AddPatch(new TPatch("c", "", 0.0, 0.0));
    // Patch "c" has no value for 2000, so asking for that year's sizes throws a C string instead
    // of returning a short list.
    EXPECT_THROW(patches.GetPatchSizes(2000), const char*);
}

}  // namespace
