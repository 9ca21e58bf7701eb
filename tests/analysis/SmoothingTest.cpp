/*
 * Checks the smoothing and shift routines of TCentroidTools on small tracks and value lists whose
 * results are worked out by hand. One table drives the track cases. Each case builds its input
 * with MakeTrack and applies an operation that returns a new track, which the loop then owns. The
 * loop compares that result, and the input it must leave untouched, with ExpectTrack. Separate
 * tests cover lengths and references outside the track, signed zeros in a median, and the vector
 * forms of the moving and exponential averages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "analysis/TCentroidTools.h"
#include "tests/analysis/TestTracks.h"

namespace {

using Values = std::vector<double>;
using Tools = TCentroidTools;
// ExpectSame treats NaN as equal to NaN, so the NaN cases can name it as an expected coordinate.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The int32 extremes, used as lengths and references, must give empty tracks like every other
// out-of-range value in the lists below.
constexpr std::int32_t kMinLength = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMaxLength = std::numeric_limits<std::int32_t>::max();

// Each coordinate runs in a different order, so medians and averages differ per coordinate: the
// median of three at 2001 takes x 5, 1, 4 to 4 and y 0, 9, 8 to 8.
const std::vector<TrackPoint> kTrack = {{2000, 5, 0}, {2001, 1, 9}, {2002, 4, 8}, {2003, 2, 7}, {2004, 3, 6}};

struct TrackCase {
    std::string label;
    std::vector<TrackPoint> input;
    // The operation receives the input track and returns a new track, which the loop wraps in a
    // unique_ptr and so owns.
    std::function<TCentroids*(TCentroids*)> operation;
    std::vector<TrackPoint> expected;
};

TEST(Smoothing, TrackOperations) {
    const auto median = [](std::int32_t length) {
        return [length](TCentroids* track) { return Tools::MedianSmoothing(track, length); };
    };
    const auto average = [](std::int32_t length) {
        return [length](TCentroids* track) { return Tools::MovingAverage(track, length); };
    };
    const auto exponential = [](double weight) {
        return [weight](TCentroids* track) { return Tools::ExponentialSmoothing(track, weight); };
    };
    const auto shifts = [](std::int32_t reference) {
        return [reference](TCentroids* track) { return Tools::GetRangeCoordShifts(track, reference); };
    };
    // Windows are counted by position, not by year: the three points 2000, 2001 and 2005 give one
    // result stamped 2001, and their average is (1 + 2 + 9) / 3 = 4.
    const std::vector<TrackPoint> gap = {{2000, 1, 1}, {2001, 2, 2}, {2005, 9, 9}};
    const std::vector<TrackPoint> withNaN = {{2000, 1, 1}, {2001, kNaN, 2}, {2002, 3, 3}, {2003, 4, 4}};
    // Worked values: median 4 sorts x to 1, 2, 4, 5 and takes the lower middle 2 at the second
    // year. Exponential 0.5 gives x = 0.5·1 + 0.5·5 = 3 at 2001, then 0.5·4 + 0.5·3 = 3.5. Shifts
    // from position 1, the point (1, 9), give 1 − 4 = −3 and 9 − 8 = 1 at 2002, and drop the
    // points before the reference.
    const std::vector<TrackCase> cases = {
        // Medians of each coordinate on its own: (4, 8) and (2, 8) are no input points.
        {"median 3", kTrack, median(3), {{2001, 4, 8}, {2002, 2, 8}, {2003, 3, 7}}},
        {"median 4: the lower middle value", kTrack, median(4), {{2001, 2, 7}, {2002, 2, 7}}},
        {"median 5", kTrack, median(5), {{2002, 3, 7}}},
        {"median 2 at the window's first year", kTrack, median(2),
         {{2000, 1, 0}, {2001, 1, 8}, {2002, 2, 7}, {2003, 2, 6}}},
        {"median 1 copies", kTrack, median(1), kTrack},
        {"median over a gap in the years", gap, median(3), {{2001, 2, 2}}},
        {"median: NaN in a window", withNaN, median(3), {{2001, kNaN, 2}, {2002, kNaN, 3}}},
        {"average 3", kTrack, average(3), {{2001, 10.0 / 3, 17.0 / 3}, {2002, 7.0 / 3, 8}, {2003, 3, 7}}},
        {"average 4", kTrack, average(4), {{2001, 3, 6}, {2002, 2.5, 7.5}}},
        {"average 5", kTrack, average(5), {{2002, 3, 6}}},
        {"average 1 copies", kTrack, average(1), kTrack},
        {"average over a gap in the years", gap, average(3), {{2001, 4, 4}}},
        {"average: NaN in a window", withNaN, average(3), {{2001, kNaN, 2}, {2002, kNaN, 3}}},
        {"exponential 0.5", kTrack, exponential(0.5),
         {{2000, 5, 0}, {2001, 3, 4.5}, {2002, 3.5, 6.25}, {2003, 2.75, 6.625}, {2004, 2.875, 6.3125}}},
        {"exponential 1 reproduces", kTrack, exponential(1.0), kTrack},
        {"exponential 0 repeats the first point", kTrack, exponential(0.0),
         {{2000, 5, 0}, {2001, 5, 0}, {2002, 5, 0}, {2003, 5, 0}, {2004, 5, 0}}},
        {"exponential of an empty track", {}, exponential(0.5), {}},
        {"shifts: reference minus later point", kTrack, shifts(1),
         {{2001, 0, 0}, {2002, -3, 1}, {2003, -1, 2}, {2004, -2, 3}}},
        {"shifts from the last position", kTrack, shifts(4), {{2004, 0, 0}}},
    };
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<TCentroids> input = MakeTrack(c.input);
        std::unique_ptr<TCentroids> result(c.operation(input.get()));
        ExpectTrack(*result, c.expected);
        // Every operation must leave its input track as it was.
        ExpectTrack(*input, c.input);
    }
}

TEST(Smoothing, OutOfRangeArgumentsGiveEmptyTracks) {
    std::unique_ptr<TCentroids> track = MakeTrack(kTrack);
    TCentroids empty("");
    // Lengths above the five points, zero or negative give empty results from both track forms and
    // from the vector form alike.
    for (const std::int32_t length : {6, 0, -1, kMinLength, kMaxLength}) {
        SCOPED_TRACE("length " + std::to_string(length));
        std::unique_ptr<TCentroids> median(Tools::MedianSmoothing(track.get(), length));
        ExpectTrack(*median, {});
        std::unique_ptr<TCentroids> average(Tools::MovingAverage(track.get(), length));
        ExpectTrack(*average, {});
        EXPECT_TRUE(Tools::MovingAverageSmoothing({1, 2, 3, 4, 5}, length).empty());
    }
    // A reference equal to the track size, or a negative one, gives an empty track, as does
    // reference 0 on an empty track.
    for (const std::int32_t reference : {5, -1, kMinLength, kMaxLength}) {
        SCOPED_TRACE("reference " + std::to_string(reference));
        std::unique_ptr<TCentroids> result(Tools::GetRangeCoordShifts(track.get(), reference));
        ExpectTrack(*result, {});
    }
    std::unique_ptr<TCentroids> fromEmpty(Tools::GetRangeCoordShifts(&empty, 0));
    ExpectTrack(*fromEmpty, {});
}

TEST(Smoothing, MedianOfSignedZerosIsNegativeZeroInEitherOrder) {
    // A median of two takes the lower middle. The signed zeros arrive in opposite orders in x and
    // y, yet −0.0 is expected in both, so the result cannot follow input order alone.
    std::unique_ptr<TCentroids> track = MakeTrack({{2000, 0.0, -0.0}, {2001, -0.0, 0.0}});
    std::unique_ptr<TCentroids> result(Tools::MedianSmoothing(track.get(), 2));
    std::unique_ptr<TPoint> median(result->GetCoords(2000));
    EXPECT_TRUE(median->X() == 0.0 && std::signbit(median->X()));
    EXPECT_TRUE(median->Y() == 0.0 && std::signbit(median->Y()));
}

TEST(Smoothing, MovingAverageOfValues) {
    const Values values = {1, 2, 3, 4, 5};
    const struct {
        std::int32_t length;
        Values expected;
    } cases[] = {{1, values}, {2, {1.5, 2.5, 3.5, 4.5}}, {3, {2, 3, 4}}, {5, {3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length));
        EXPECT_EQ(Tools::MovingAverageSmoothing(values, c.length), c.expected);
    }
    EXPECT_TRUE(Tools::MovingAverageSmoothing({}, 1).empty());
}

TEST(Smoothing, ExponentialSmoothingOfValues) {
    // The first value passes through unchanged, then 0.5·20 + 0.5·10 = 15, then 0.5·30 + 0.5·15 =
    // 22.5.
    EXPECT_EQ(Tools::ExponentialSmoothing(Values{10, 20, 30}, 0.5), (Values{10, 15, 22.5}));
    EXPECT_EQ(Tools::ExponentialSmoothing(Values{7}, 0.5), Values{7});
    EXPECT_TRUE(Tools::ExponentialSmoothing(Values{}, 0.5).empty());
}

}  // namespace
