// Smoothing and shifts of tracks and of value lists.

#include "analysis/TCentroidTools.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The years and coordinates of a track, in year order.
struct TrackSeries {
    // Index i of years, xs and ys describes the same point, so the three lists always grow
    // together and stay the same length.
    std::vector<std::int32_t> years;
    std::vector<double> xs;
    std::vector<double> ys;
};

TrackSeries ReadSeries(TCentroids* track) {
    TrackSeries series;
    // Appends in the order ForEachPoint visits the points; the smoothing windows and positions
    // below rely on that order.
    track->ForEachPoint([&series](std::int32_t year, double x, double y) {
        series.years.push_back(year);
        series.xs.push_back(x);
        series.ys.push_back(y);
    });
    return series;
}

// A new track, named "", holding (xs[i], ys[i]) under years[first + i].
TCentroids* MakeTrack(const std::vector<std::int32_t>& years, std::size_t first, const std::vector<double>& xs,
                      const std::vector<double>& ys) {
    std::unique_ptr<TCentroids> track(new TCentroids(""));
    // Callers must keep first + xs.size() within years and ys at least as long as xs; the track
    // gets one new point per entry of xs.
    for (std::size_t i = 0; i < xs.size(); ++i) track->SetCoords(years[first + i], new TPoint(xs[i], ys[i]));
    return track.release();
}

// reduce(first, length) of every window of the given length, in window
// order; none when the length is below 1 or above the number of values.
template <class Reduce>
std::vector<double> ReduceWindows(const std::vector<double>& values, std::int32_t length, Reduce&& reduce) {
    std::vector<double> reduced;
    // For five values and a length of 3 there are three windows, starting at 0, 1 and 2; a length
    // of 6 gives none.
    if (length < 1 || static_cast<std::size_t>(length) > values.size()) return reduced;
    const std::size_t window = static_cast<std::size_t>(length);
    for (std::size_t start = 0; start + window <= values.size(); ++start)
        reduced.push_back(reduce(values.data() + start, window));
    return reduced;
}

double WindowMean(const double* first, std::size_t length) {
    double sum = 0.0;
    for (std::size_t i = 0; i < length; ++i) sum += first[i];
    // The length is never 0 here, since ReduceWindows only calls reduce with a window of at least
    // 1.
    return sum / static_cast<double>(length);
}

// A new track of reduce over the windows of each coordinate, each result
// set at its window's centre position.
template <class Reduce>
TCentroids* SmoothWindows(TCentroids* track, std::int32_t length, Reduce&& reduce) {
    const TrackSeries series = ReadSeries(track);
    const std::vector<double> xs = ReduceWindows(series.xs, length, reduce);
    const std::vector<double> ys = ReduceWindows(series.ys, length, reduce);
    // For a length of 3 the first result lands under years[1]; for 4 it lands under years[1], the
    // lower middle. Clamping to 1 keeps a nonpositive length from wrapping round, and such a
    // length yields no results anyway.
    const std::size_t centre = (static_cast<std::size_t>(std::max(length, 1)) - 1) / 2;
    return MakeTrack(series.years, centre, xs, ys);
}

// A total order of the non-NaN doubles: -0.0 before 0.0, else by value.
bool ZeroSignedLess(double a, double b) { return a < b || (a == b && std::signbit(a) && !std::signbit(b)); }

}  // namespace

TCentroids* TCentroidTools::MedianSmoothing(TCentroids* track, std::int32_t length) {
    std::vector<double> window;
    return SmoothWindows(track, length, [&window](const double* first, std::size_t size) {
        // A window with any NaN gives NaN, since ZeroSignedLess only orders non-NaN values.
        if (std::any_of(first, first + size, [](double value) { return std::isnan(value); }))
            return std::numeric_limits<double>::quiet_NaN();
        // The window is copied into a buffer reused across calls, because nth_element reorders it
        // and the series is const.
        window.assign(first, first + size);
        // For an even size this takes the lower middle value, not a mean: {3, 1, 4, 2} gives 2.
        const auto median = window.begin() + static_cast<std::ptrdiff_t>((size - 1) / 2);
        std::nth_element(window.begin(), median, window.end(), ZeroSignedLess);
        return *median;
    });
}

TCentroids* TCentroidTools::MovingAverage(TCentroids* track, std::int32_t length) {
    return SmoothWindows(track, length, WindowMean);
}

TCentroids* TCentroidTools::ExponentialSmoothing(TCentroids* track, double weight) {
    const TrackSeries series = ReadSeries(track);
    // Both coordinates keep their full length, so the points stay under their own years.
    return MakeTrack(series.years, 0, ExponentialSmoothing(series.xs, weight), ExponentialSmoothing(series.ys, weight));
}

TCentroids* TCentroidTools::GetRangeCoordShifts(TCentroids* track, std::int32_t referencePosition) {
    const TrackSeries series = ReadSeries(track);
    // A reference outside the track gives an empty track.
    if (referencePosition < 0 || static_cast<std::size_t>(referencePosition) >= series.years.size())
        return new TCentroids("");
    const std::size_t reference = static_cast<std::size_t>(referencePosition);
    std::vector<double> shiftsX;
    std::vector<double> shiftsY;
    for (std::size_t j = reference; j < series.years.size(); ++j) {
        // The reference point itself gets (0, 0), and earlier points are left out: xs {5, 7, 4}
        // with reference 1 gives shifts {0, 3}.
        shiftsX.push_back(series.xs[reference] - series.xs[j]);
        shiftsY.push_back(series.ys[reference] - series.ys[j]);
    }
    return MakeTrack(series.years, reference, shiftsX, shiftsY);
}

std::vector<double> TCentroidTools::MovingAverageSmoothing(std::vector<double> values, std::int32_t length) {
    return ReduceWindows(values, length, WindowMean);
}

std::vector<double> TCentroidTools::ExponentialSmoothing(std::vector<double> values, double weight) {
    std::vector<double> smoothed;
    smoothed.reserve(values.size());
    for (const double value : values)
        smoothed.push_back(smoothed.empty() ? value : smoothed.back() + (value - smoothed.back()) * weight);
    return smoothed;
}
