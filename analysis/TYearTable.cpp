/*
 * Builds the per-year table of a set of patches: occupancy, population, plain and weighted
 * centres, extents and home-range areas. On request it adds edge tracks, smoothings, shifts from a
 * reference year, a percent home-range area and occupancy turnover. Make checks every option
 * first, optionally works on a cleaned copy and derives the year list. It then fills per-year
 * accumulators in one blocked walk that is shared with the home-range measurement, possibly on a
 * second thread. Columns are appended through one helper that keeps names, columns and count flags
 * parallel and rescales lengths and areas when km is set. Turnover builds only the turnover
 * columns, using the same counting helpers.
 */
#include "analysis/TYearTable.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <future>
#include <limits>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "analysis/TCentroidTools.h"
#include "analysis/TNumberText.h"
#include "analysis/detail/Helpers.h"
#include "analysis/detail/HomeRangeWork.h"
#include "analysis/detail/Margin.h"
#include "analysis/detail/OccupiedAbove.h"
#include "analysis/detail/OccupiedCount.h"
#include "analysis/detail/OptionText.h"
#include "analysis/detail/PlainCentre.h"
#include "analysis/detail/PopulationSum.h"
#include "analysis/detail/OccupancyChanges.h"
#include "analysis/detail/WeightedCentre.h"
#include "model/TCentroids.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Unit decides what add does: Length and Area are rescaled and renamed under km, Count marks the
// column as a count, and None leaves it as it is.
enum class Unit { None, Count, Length, Area };

// A centre track of the table and the stem of its column names.
struct NamedTrack {
    std::string stem;
    // Each track is owned through a unique_ptr, so growing the vector moves the pointers but not
    // the tracks that smoothings and shifts borrow.
    std::unique_ptr<TCentroids> track;
};

// Degrees clockwise from the direction of growing Y, in [0, 360); NaN when
// there is no shift.
double Bearing(double dx, double dy) {
    if (dx == 0.0 && dy == 0.0) return kNaN;
    const double degrees = std::atan2(dx, dy) * (180.0 / std::acos(-1.0));
    if (!(degrees < 0.0)) return degrees;  // NaN stays NaN
    // A tiny negative angle rounds to 360 when moved up.
    return degrees + 360.0 < 360.0 ? degrees + 360.0 : 0.0;
}

std::string SmoothingName(const TYearTable::Smoothing& smoothing) {
    switch (smoothing.kind) {
        case TYearTable::Smoothing::Kind::Median: return "median_" + std::to_string(smoothing.window);
        case TYearTable::Smoothing::Kind::Mean: return "mean_" + std::to_string(smoothing.window);
        case TYearTable::Smoothing::Kind::Exponential: break;
    }
    return "exp_" + TNumberText::Shortest(smoothing.weight);
}

// The position of the year in years (ascending), or throws
// std::invalid_argument.
std::int32_t ReferencePosition(const std::vector<std::int32_t>& years, std::int32_t year) {
    // The binary search needs the years ascending. A year missing from the list throws, even when
    // it lies inside the list's span. Years 2000, 2001, 2002 and year 2001 give 1.
    const auto found = std::lower_bound(years.begin(), years.end(), year);
    if (found == years.end() || *found != year)
        throw std::invalid_argument("shift year " + std::to_string(year) + " is not a year of the results (" +
                                    (years.empty() ? std::string("they hold no years")
                                                   : std::to_string(years.front()) + " to " +
                                                         std::to_string(years.back())) +
                                    ")");
    return static_cast<std::int32_t>(found - years.begin());
}

// The edge as the text "SHARE:AXIS:FROM".
std::string EdgeText(const TYearTable::Edge& edge) {
    return analysis_detail::ShownNumber(edge.share) + ":" + std::string(1, edge.axis) + ":" +
           (edge.fromHigh ? "high" : "low");
}

// The smoothing as the text "METHOD:PARAMETER".
std::string SmoothingText(const TYearTable::Smoothing& smoothing) {
    switch (smoothing.kind) {
        case TYearTable::Smoothing::Kind::Median: return "median:" + std::to_string(smoothing.window);
        case TYearTable::Smoothing::Kind::Mean: return "mean:" + std::to_string(smoothing.window);
        case TYearTable::Smoothing::Kind::Exponential: break;
    }
    return "exp:" + analysis_detail::ShownNumber(smoothing.weight);
}

// Appends the columns colonised, vacated and turnover of the changes and
// counts of occupied patches of each year of the table.
void AddTurnover(TYearTable::Table& table, const std::vector<std::int32_t>& changes,
                 const std::vector<analysis_detail::OccupiedCount>& occupiedCounts) {
    // The first row stays NaN in all three columns, because a change needs the previous year's
    // count.
    const std::size_t count = table.years.size();
    std::vector<double> colonised(count, kNaN);
    std::vector<double> vacated(count, kNaN);
    std::vector<double> turnover(count, kNaN);
    for (std::size_t i = 1; i < count; ++i) {
        const std::int32_t occupied = occupiedCounts[i].Result();
        colonised[i] = analysis_detail::Colonised(changes[i], occupied, occupiedCounts[i - 1].Result());
        // vacated is the changes that are not colonisations. Example: 5 changes with 3 colonised
        // give 2 vacated; with 10 occupied now, either is 12 and turnover is 5/12, about 0.42.
        vacated[i] = changes[i] - colonised[i];
        // Occupied in either year: those occupied now and those vacated.
        const double either = occupied + vacated[i];
        // With no patch occupied in either year, turnover stays NaN instead of dividing by zero.
        if (either > 0.0) turnover[i] = changes[i] / either;
    }
    // The columns are pushed in the order of the names inserted below, and each is flagged as not
    // a count.
    for (auto* column : {&colonised, &vacated, &turnover}) {
        table.columns.push_back(std::move(*column));
        table.counts.push_back(false);
    }
    table.names.insert(table.names.end(), {"colonised", "vacated", "turnover"});
}

}  // namespace

TYearTable::Table TYearTable::Turnover(TPatches* patches, double occupiedAbove) {
    namespace detail = analysis_detail;
    // The threshold is checked before any patch is read.
    CheckOccupiedAbove(occupiedAbove);
    Table table;
    table.years = TCentroidTools::MakeYearList(patches);
    const std::vector<std::int32_t>& years = table.years;
    std::vector<detail::OccupiedCount> occupiedCounts(years.size());
    std::vector<std::int32_t> changes(years.size());
    // An empty year list skips the walk, because front and back need an entry; the three columns
    // are then empty.
    if (!years.empty())
        patches->ForEachPatch([&](const TPatch* patch) {
            // Each patch adds its occupancy for every year, and its changes between years, over
            // the whole span.
            detail::AddValuesOf(patch, years.front(), years.back(), years, occupiedAbove, occupiedCounts);
            detail::AddChanges(patch, years.front(), years.back(), years, occupiedAbove, changes);
        });
    AddTurnover(table, changes, occupiedCounts);
    return table;
}

void TYearTable::CheckEdge(const Edge& edge) {
    // The test is negated so that a NaN share fails. share must lie in (0, 1], and axis must be a
    // lower-case x or y.
    if (!(edge.share > 0.0 && edge.share <= 1.0) || (edge.axis != 'x' && edge.axis != 'y'))
        throw std::invalid_argument(analysis_detail::EdgeRefused(EdgeText(edge)));
}

void TYearTable::CheckSmoothing(const Smoothing& smoothing) {
    // Only the parameter that the kind uses is checked: weight in (0, 1] for exponential, window
    // at least 1 otherwise. A NaN weight is refused.
    const bool valid = smoothing.kind == Smoothing::Kind::Exponential ? smoothing.weight > 0.0 && smoothing.weight <= 1.0
                                                                      : smoothing.window >= 1;
    if (!valid) throw std::invalid_argument(analysis_detail::SmoothingRefused(SmoothingText(smoothing)));
}

void TYearTable::CheckPercent(double percent) {
    // The finiteness check comes first, so NaN and the infinities get their own message rather
    // than the range one.
    if (!std::isfinite(percent))
        throw std::invalid_argument(analysis_detail::PercentNotNumber(analysis_detail::ShownNumber(percent)));
    if (!(percent > 0.0 && percent <= 100.0)) throw std::invalid_argument(analysis_detail::PercentOutside(percent));
}

void TYearTable::CheckRunLength(std::int32_t runLength) {
    if (runLength < 0)
        throw std::invalid_argument(analysis_detail::OutsideRange("run length", std::to_string(runLength), "run lengths",
                                                                  0, std::numeric_limits<std::int32_t>::max()));
}

void TYearTable::CheckOccupiedAbove(double occupiedAbove) {
    // The threshold must be finite and may be 0.
    if (!(std::isfinite(occupiedAbove) && occupiedAbove >= 0.0))
        throw std::invalid_argument(analysis_detail::ThresholdRefused(analysis_detail::ShownNumber(occupiedAbove)));
}

void TYearTable::CheckOptions(const Options& options) {
    // Optional settings are checked only when they are set. CheckOptions runs before any work in
    // Make, so refused options throw before the patches are read.
    if (options.cleanRunLength) CheckRunLength(*options.cleanRunLength);
    CheckOccupiedAbove(options.occupiedAbove);
    for (const Edge& edge : options.edges) CheckEdge(edge);
    for (const Smoothing& smoothing : options.smoothings) CheckSmoothing(smoothing);
    if (options.mcpPercent) CheckPercent(*options.mcpPercent);
}

TYearTable::Table TYearTable::Make(TPatches* source, const Options& options) {
    namespace detail = analysis_detail;
    CheckOptions(options);
    std::unique_ptr<TPatches> cleaned;
    // The cleaned copy is owned here; patches points at it or at source, which is then only read.
    // cleaned is declared before the futures, so it is destroyed after them and outlives any
    // thread that uses it.
    if (options.cleanRunLength) cleaned.reset(TCentroidTools::CleanPatches(source, *options.cleanRunLength));
    TPatches* patches = cleaned ? cleaned.get() : source;

    Table table;
    table.years = TCentroidTools::MakeYearList(patches);
    const std::vector<std::int32_t>& years = table.years;
    // Lengths are multiplied by the resolution and areas by its square. With 0.5, a length of 10
    // becomes 5 under a _km name, and an area of 40 becomes 10 under _km2.
    const double resolution = options.km ? patches->GetResolution() : 1.0;
    // names, columns and counts grow by one entry per call, so position i describes the same
    // column in all three.
    const auto add = [&](std::string name, Unit unit, std::vector<double> values) {
        const double scale = unit == Unit::Length ? resolution : unit == Unit::Area ? resolution * resolution : 1.0;
        if (options.km && (unit == Unit::Length || unit == Unit::Area)) {
            name += unit == Unit::Length ? "_km" : "_km2";
            for (double& value : values) value *= scale;
        }
        table.names.push_back(std::move(name));
        table.columns.push_back(std::move(values));
        table.counts.push_back(unit == Unit::Count);
    };
    // Track columns come as X then Y, with the suffix after the axis: the stem centre with the
    // suffix _median_5 gives centre_x_median_5.
    const auto addTrack = [&](const std::string& stem, const std::string& suffix, const TCentroids& track) {
        Coordinates columns = TrackCoordinates(track, years);
        add(stem + "_x" + suffix, Unit::Length, std::move(columns.x));
        add(stem + "_y" + suffix, Unit::Length, std::move(columns.y));
    };

    // One walk over the values in blocks of years measures the home ranges
    // and adds each value to the year's accumulators for the tracks of
    // the occupied patches, SumPopulations, Means, WeightedMeans,
    // GetLowerMargins and GetUpperMargins, built as those build them, and
    // on request the changes of occupancy. On request a second thread takes
    // blocks too; the future waits for it when it is destroyed, so it has
    // ended when Make returns or throws.
    const double above = options.occupiedAbove;
    // There is one accumulator per year position; addValues fills them for each patch over the
    // years of a block.
    std::vector<detail::OccupiedCount> occupiedCounts(years.size());
    std::vector<detail::PopulationSum> totals(years.size());
    std::vector<detail::PlainCentre> plain(years.size());
    std::vector<detail::WeightedCentre> weighted(years.size());
    std::vector<detail::Margin<false>> lowest(years.size());
    std::vector<detail::Margin<true>> highest(years.size());
    // changes stays empty unless turnover is requested, and AddChanges is called only under the
    // same option.
    std::vector<std::int32_t> changes(options.turnover ? years.size() : 0);
    const detail::HomeRangeWork::BlockVisit addValues = [&](const TPatch* patch, std::int32_t first,
                                                            std::int32_t last) {
        detail::AddValuesOf(patch, first, last, years, above, occupiedCounts, totals, plain, weighted, lowest,
                            highest);
        if (options.turnover) detail::AddChanges(patch, first, last, years, above, changes);
    };
    // A thread that cannot start leaves its work to this one.
    detail::HomeRangeWork areas(patches, above);
    std::future<void> areasMeasured;
    if (options.homeRangeThread) {
        try {
            // Both threads run areas.Measure on the same accumulators by reference. If std::async
            // cannot start a thread, it throws std::system_error, the future stays invalid, and
            // the call below does every block.
            areasMeasured = std::async(std::launch::async, [&areas, &addValues] { areas.Measure(addValues); });
        } catch (const std::system_error&) {
        }
    }
    std::future<std::vector<double>> percentAreas;
    if (options.mcpPercent) {
        // The lambda captures the pointer and the numbers by value. It runs on its own thread, or
        // deferred on this thread when get is called if no thread was asked for or none could
        // start.
        const auto measure = [patches, percent = *options.mcpPercent, above] {
            return detail::PercentAreas(patches, percent, above);
        };
        if (options.homeRangeThread) {
            try {
                percentAreas = std::async(std::launch::async, measure);
            } catch (const std::system_error&) {
            }
        }
        if (!percentAreas.valid()) percentAreas = std::async(std::launch::deferred, measure);
    }
    areas.Measure(addValues);
    // get waits for the second walker and rethrows anything it threw, before any accumulator is
    // read.
    if (areasMeasured.valid()) areasMeasured.get();

    const double count = patches->GetNumPatches();
    std::vector<double> occupied;
    std::vector<double> share;
    for (const detail::OccupiedCount& patchesOccupied : occupiedCounts) {
        occupied.push_back(patchesOccupied.Result());
        // share is occupied over all patches; for example, 30 of 120 gives 0.25.
        share.push_back(patchesOccupied.Result() / count);
    }
    // patches repeats the same count in every row.
    add("patches", Unit::Count, std::vector<double>(years.size(), count));
    add("occupied", Unit::Count, std::move(occupied));
    add("occupied_share", Unit::None, std::move(share));
    // total_population is neither a count nor rescaled.
    add("total_population", Unit::None, detail::Results(totals));

    std::vector<NamedTrack> tracks;
    // centre and weighted_centre come first and edge tracks are appended later, so smoothings and
    // shifts cover every track in that order.
    tracks.push_back({"centre", std::unique_ptr<TCentroids>(detail::MakeResultTrack(years, plain))});
    tracks.push_back({"weighted_centre", std::unique_ptr<TCentroids>(detail::MakeResultTrack(years, weighted))});
    for (const NamedTrack& centre : tracks) addTrack(centre.stem, "", *centre.track);
    // Release is called only after both walks have ended above.
    add("mcp_area", Unit::Area, areas.Release());
    {
        // The lowest and highest margin tracks give each year's X and Y extents; both tracks are
        // freed at the end of this block.
        const std::unique_ptr<TCentroids> lower(detail::MakeResultTrack(years, lowest));
        const std::unique_ptr<TCentroids> upper(detail::MakeResultTrack(years, highest));
        Coordinates minimum = TrackCoordinates(*lower, years);
        Coordinates maximum = TrackCoordinates(*upper, years);
        add("min_x", Unit::Length, std::move(minimum.x));
        add("max_x", Unit::Length, std::move(maximum.x));
        add("min_y", Unit::Length, std::move(minimum.y));
        add("max_y", Unit::Length, std::move(maximum.y));
    }

    for (const Edge& edge : options.edges) {
        const std::string stem = std::string("edge_") + (edge.axis == 'x' ? "x" : "y") +
                                 (edge.fromHigh ? "_high_" : "_low_") + TNumberText::Shortest(edge.share);
        // first marks the two tracks of this edge, so only they get coordinate columns here.
        const std::size_t first = tracks.size();
        // Edge tracks use the same occupancy threshold as the walk.
        tracks.push_back({stem + "_centre", std::unique_ptr<TCentroids>(EdgeTrack(patches, edge, false, above))});
        tracks.push_back(
            {stem + "_weighted_centre", std::unique_ptr<TCentroids>(EdgeTrack(patches, edge, true, above))});
        for (std::size_t i = first; i < tracks.size(); ++i) addTrack(tracks[i].stem, "", *tracks[i].track);
    }

    for (const Smoothing& smoothing : options.smoothings)
        for (const NamedTrack& centre : tracks) {
            // Smooth returns a new track, which is freed at the end of each pass; its columns
            // read, for example, centre_x_mean_3.
            const std::unique_ptr<TCentroids> smoothed(Smooth(centre.track.get(), smoothing));
            addTrack(centre.stem, "_" + SmoothingName(smoothing), *smoothed);
        }

    if (options.shiftFrom) {
        // Every track holds every year, so the first track refuses a year
        // that is not one of them.
        for (const NamedTrack& centre : tracks) {
            // Rows are placed by their offset from the first year, and years the shift track does
            // not hold stay NaN.
            const Shifts shifts = ShiftsFrom(centre.track.get(), *options.shiftFrom);
            std::vector<double> xs(years.size(), kNaN);
            std::vector<double> ys(years.size(), kNaN);
            std::vector<double> distances(years.size(), kNaN);
            std::vector<double> bearings(years.size(), kNaN);
            for (std::size_t i = 0; i < shifts.years.size(); ++i) {
                // The offset is taken in 64 bits and indexes rows the same way TrackCoordinates
                // does.
                const std::size_t at =
                    static_cast<std::size_t>(static_cast<std::int64_t>(shifts.years[i]) - years.front());
                xs[at] = shifts.x[i];
                ys[at] = shifts.y[i];
                distances[at] = shifts.distance[i];
                bearings[at] = shifts.bearing[i];
            }
            add(centre.stem + "_shift_x", Unit::Length, std::move(xs));
            add(centre.stem + "_shift_y", Unit::Length, std::move(ys));
            add(centre.stem + "_shift_distance", Unit::Length, std::move(distances));
            // The bearing is in degrees and is never rescaled or renamed.
            add(centre.stem + "_shift_bearing", Unit::None, std::move(bearings));
        }
    }

    if (options.mcpPercent)
        add("mcp_" + TNumberText::Shortest(*options.mcpPercent) + "_area", Unit::Area, percentAreas.get());

    // Turnover comes last and reuses the occupancy counts from the walk.
    if (options.turnover) AddTurnover(table, changes, occupiedCounts);
    return table;
}

TYearTable::Coordinates TYearTable::TrackCoordinates(const TCentroids& track, const std::vector<std::int32_t>& years) {
    Coordinates columns{std::vector<double>(years.size(), kNaN), std::vector<double>(years.size(), kNaN)};
    // An empty list returns at once, because front needs an entry.
    if (years.empty()) return columns;
    track.ForEachPoint([&](std::int32_t year, double x, double y) {
        const std::int64_t at = static_cast<std::int64_t>(year) - years.front();
        if (at < 0 || at >= static_cast<std::int64_t>(years.size())) return;
        columns.x[static_cast<std::size_t>(at)] = x;
        columns.y[static_cast<std::size_t>(at)] = y;
    });
    return columns;
}

TCentroids* TYearTable::EdgeTrack(TPatches* patches, const Edge& edge, bool weighted) {
    // Without a threshold argument, the edge track uses 0.0.
    return EdgeTrack(patches, edge, weighted, 0.0);
}

TCentroids* TYearTable::EdgeTrack(TPatches* patches, const Edge& edge, bool weighted, double occupiedAbove) {
    // Any axis other than 'x' selects 'Y', and the low side is asked for as the negation of
    // fromHigh.
    const char selector = edge.axis == 'x' ? 'X' : 'Y';
    return analysis_detail::SubpopulationTrack(patches, edge.share, selector, !edge.fromHigh, weighted, occupiedAbove);
}

TCentroids* TYearTable::Smooth(TCentroids* track, const Smoothing& smoothing) {
    switch (smoothing.kind) {
        case Smoothing::Kind::Median: return TCentroidTools::MedianSmoothing(track, smoothing.window);
        case Smoothing::Kind::Mean: return TCentroidTools::MovingAverage(track, smoothing.window);
        case Smoothing::Kind::Exponential: break;
    }
    // Exponential breaks out of the switch so that every path returns, using weight rather than
    // window.
    return TCentroidTools::ExponentialSmoothing(track, smoothing.weight);
}

TYearTable::Shifts TYearTable::ShiftsFrom(TCentroids* track, std::int32_t year) {
    // The reference position is looked up in the track's own year list, so a year the track lacks
    // throws.
    const std::int32_t reference = ReferencePosition(track->GetYearList(), year);
    // The library's shift is the reference point minus the point; this is
    // the movement, the point minus the reference (0.0 - s keeps a zero
    // shift +0).
    const std::unique_ptr<TCentroids> shifts(TCentroidTools::GetRangeCoordShifts(track, reference));
    Shifts result;
    // Rows follow the points of the library's shift track in the order ForEachPoint gives them. A
    // zero shift gets a NaN bearing, and NaN stays NaN through the subtraction, hypot and Bearing.
    shifts->ForEachPoint([&result](std::int32_t at, double x, double y) {
        result.years.push_back(at);
        result.x.push_back(0.0 - x);
        result.y.push_back(0.0 - y);
        result.distance.push_back(std::hypot(result.x.back(), result.y.back()));
        result.bearing.push_back(Bearing(result.x.back(), result.y.back()));
    });
    return result;
}
