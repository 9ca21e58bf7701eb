/*
 * Turns centre tracks into per-year X and Y columns over an ascending year list without gaps, and
 * wraps the library's smoothing, shift and edge-subpopulation calls. Coordinates places each point
 * by its year's offset from the first year. ShiftsFrom passes the library's shift track through
 * Coordinates, then negates and measures it. The smoothing and edge calls return new tracks that
 * the caller must delete, and the name helpers give the matching column stems.
 */
#include "analysis/TTrackColumns.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <stdexcept>

#include "analysis/TCentroidTools.h"
#include "analysis/TNumberText.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Degrees clockwise from the direction of growing Y, in [0, 360); NaN when
// there is no shift.
double Bearing(double dx, double dy) {
    if (dx == 0.0 && dy == 0.0) return kNaN;
    // The swapped atan2(dx, dy) measures from +Y toward +X: dx 1, dy 0 gives 90; dx -1, dy 0 gives
    // -90, which is moved to 270.
    const double degrees = std::atan2(dx, dy) * (180.0 / std::acos(-1.0));
    if (!(degrees < 0.0)) return degrees;  // NaN stays NaN
    // A tiny negative angle rounds to 360 when moved up.
    return degrees + 360.0 < 360.0 ? degrees + 360.0 : 0.0;
}

// The position of the year in years, or throws std::invalid_argument.
std::int32_t ReferencePosition(const std::vector<std::int32_t>& years, std::int32_t year) {
    // The list has no gaps, so any year between front and back is held and its position is its
    // offset: years 2000 to 2010 and year 2003 give 3.
    if (years.empty() || year < years.front() || year > years.back())
        throw std::invalid_argument("shift year " + std::to_string(year) + " is not a year of the results (" +
                                    (years.empty() ? std::string("they hold no years")
                                                   : std::to_string(years.front()) + " to " +
                                                         std::to_string(years.back())) +
                                    ")");
    return year - years.front();
}

}  // namespace

TTrackColumns::Columns TTrackColumns::Coordinates(const TCentroids& track, const std::vector<std::int32_t>& years) {
    Columns columns{std::vector<double>(years.size(), kNaN), std::vector<double>(years.size(), kNaN)};
    track.ForEachPoint([&](std::int32_t year, double x, double y) {
        // The offset is taken in 64 bits so that year minus front cannot overflow. Points outside
        // the list are dropped, and years without a point stay NaN.
        const std::int64_t at = static_cast<std::int64_t>(year) - years.front();
        if (at < 0 || at >= static_cast<std::int64_t>(years.size())) return;
        columns.x[static_cast<std::size_t>(at)] = x;
        columns.y[static_cast<std::size_t>(at)] = y;
    });
    return columns;
}

TCentroids* TTrackColumns::Smooth(TCentroids* track, const TYearTable::Smoothing& smoothing) {
    switch (smoothing.kind) {
        case TYearTable::Smoothing::Kind::Median: return TCentroidTools::MedianSmoothing(track, smoothing.window);
        case TYearTable::Smoothing::Kind::Mean: return TCentroidTools::MovingAverage(track, smoothing.window);
        // Exponential breaks out of the switch so that every path returns. window serves median
        // and mean, and weight serves exponential.
        case TYearTable::Smoothing::Kind::Exponential: break;
    }
    return TCentroidTools::ExponentialSmoothing(track, smoothing.weight);
}

std::string TTrackColumns::SmoothingName(const TYearTable::Smoothing& smoothing) {
    switch (smoothing.kind) {
        case TYearTable::Smoothing::Kind::Median: return "median_" + std::to_string(smoothing.window);
        case TYearTable::Smoothing::Kind::Mean: return "mean_" + std::to_string(smoothing.window);
        case TYearTable::Smoothing::Kind::Exponential: break;
    }
    return "exp_" + TNumberText::Shortest(smoothing.weight);
}

TTrackColumns::Shifts TTrackColumns::ShiftsFrom(TCentroids* track, const std::vector<std::int32_t>& years,
                                                std::int32_t year) {
    const std::int32_t reference = ReferencePosition(years, year);
    // The library's shift is the reference point minus the point; the
    // columns give the movement, the point minus the reference (0.0 - s
    // keeps a zero shift +0).
    const std::unique_ptr<TCentroids> shifts(TCentroidTools::GetRangeCoordShifts(track, reference));
    Columns moved = Coordinates(*shifts, years);
    Shifts result{std::move(moved.x), std::move(moved.y), std::vector<double>(years.size(), kNaN),
                  std::vector<double>(years.size(), kNaN)};
    for (std::size_t i = 0; i < years.size(); ++i) {
        result.x[i] = 0.0 - result.x[i];
        result.y[i] = 0.0 - result.y[i];
        // A NaN shift gives a NaN distance, and Bearing returns NaN for it because the zero test
        // fails and atan2 yields NaN.
        result.distance[i] = std::hypot(result.x[i], result.y[i]);
        result.bearing[i] = Bearing(result.x[i], result.y[i]);
    }
    return result;
}

TCentroids* TTrackColumns::EdgeMeans(TPatches* patches, const TYearTable::Edge& edge) {
    // The axis is passed in upper case, any axis other than 'x' becomes 'Y', and the last argument
    // is the negation of fromHigh.
    return TCentroidTools::GetSubpopulationMeans(patches, edge.share, edge.axis == 'x' ? 'X' : 'Y', !edge.fromHigh);
}

TCentroids* TTrackColumns::EdgeWeightedMeans(TPatches* patches, const TYearTable::Edge& edge) {
    return TCentroidTools::GetSubpopulationWeightedMeans(patches, edge.share, edge.axis == 'x' ? 'X' : 'Y',
                                                         !edge.fromHigh);
}

std::string TTrackColumns::EdgeName(const TYearTable::Edge& edge) {
    // Gives, for example, edge_x_low_ followed by the share as TNumberText::Shortest writes it.
    return std::string("edge_") + (edge.axis == 'x' ? "x" : "y") + (edge.fromHigh ? "_high_" : "_low_") +
           TNumberText::Shortest(edge.share);
}
