#include "analysis/TCentroidTools.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "geometry/HullChain.h"
#include "geometry/TPointTools.h"

namespace {

// Deletes every point of the list, not the list.
struct DeletePoints {
    void operator()(std::vector<TPoint*>* list) const {
        for (TPoint* point : *list) delete point;
    }
};
using PointsOwner = std::unique_ptr<std::vector<TPoint*>, DeletePoints>;

bool IsOccupied(const TPatch* patch, std::int32_t year) { return patch->HasYear(year) && patch->GetYear(year) > 0.0; }

// The patches in name order.
std::vector<const TPatch*> ListPatches(TPatches* patches) {
    std::vector<const TPatch*> list;
    list.reserve(static_cast<std::size_t>(patches->GetNumPatches()));
    patches->ForEachPatch([&list](const TPatch* patch) { list.push_back(patch); });
    return list;
}

// The area of the polygon of a hull's corners; 0.0 for fewer than three.
double CornersArea(const std::vector<TPoint*>& corners) {
    return corners.size() < 3 ? 0.0 : TPointTools::FindConvexPolygonArea(corners);
}

// The area of the convex hull of the points, which stay the caller's.
double HullArea(const std::vector<TPoint*>& points) {
    std::vector<TPoint*> hull = TPointTools::FindConvexHull(points);
    const PointsOwner ownHull(&hull);
    return CornersArea(hull);
}

// Calls visit(patch, population) for every patch that holds the year, in
// name order.
template <class Visit>
void ForEachHolder(TPatches* patches, std::int32_t year, Visit visit) {
    patches->ForEachPatch([&](const TPatch* patch) {
        if (patch->HasYear(year)) visit(patch, patch->GetYear(year));
    });
}

// The plain centre: the mean location of the patches added with a
// population greater than 0.0; NaN, NaN when there are none.
class PlainCentre {
public:
    void Add(const TPatch* patch, double population) {
        if (population > 0.0) {
            sumX += patch->GetX();
            sumY += patch->GetY();
            ++count;
        }
    }
    TPoint* Result() const {
        const double divisor = static_cast<double>(count);
        return new TPoint(sumX / divisor, sumY / divisor);
    }

private:
    double sumX = 0.0;
    double sumY = 0.0;
    std::int64_t count = 0;
};

// The centre of the patches added, weighted by their populations.
class WeightedCentre {
public:
    void Add(const TPatch* patch, double weight) {
        sumX += patch->GetX() * weight;
        sumY += patch->GetY() * weight;
        sumW += weight;
    }
    TPoint* Result() const { return new TPoint(sumX / sumW, sumY / sumW); }

private:
    double sumX = 0.0;
    double sumY = 0.0;
    double sumW = 0.0;
};

// A new point at the centre of the patches that hold the year.
template <class Centre>
TPoint* CentreOfHolders(TPatches* patches, std::int32_t year) {
    Centre centre;
    ForEachHolder(patches, year, [&centre](const TPatch* patch, double population) { centre.Add(patch, population); });
    return centre.Result();
}

// A new track, named "", holding centre(year) for every year, in order.
template <class Centre>
TCentroids* MakeCentreTrack(const std::vector<std::int32_t>& years, Centre centre) {
    std::unique_ptr<TCentroids> track(new TCentroids(""));
    for (const std::int32_t year : years) track->SetCoords(year, centre(year));
    return track.release();
}

// A new track, named "", of the centre of the patches that hold each year
// of the year list. One pass over every patch's values in name order adds
// each year's values in name order, as a walk per year would.
template <class Centre>
TCentroids* MakeTrackOfHolders(TPatches* patches) {
    const std::vector<std::int32_t> years = TCentroidTools::MakeYearList(patches);
    std::vector<Centre> centres(years.size());
    const std::int64_t first = years.empty() ? 0 : years.front();
    patches->ForEachPatch([&](const TPatch* patch) {
        patch->ForEachYear([&](std::int32_t year, double population) {
            centres[static_cast<std::size_t>(year - first)].Add(patch, population);
        });
    });
    return MakeCentreTrack(years, [&](std::int32_t year) { return centres[static_cast<std::size_t>(year - first)].Result(); });
}

// The positions in byName ordered by X when the selector is 'X', else by Y:
// a selection sort from name order that exchanges the first smallest key
// forward.
std::vector<std::size_t> OrderOnOrdinate(const std::vector<const TPatch*>& byName, char selector) {
    std::vector<std::size_t> order;
    std::vector<double> keys;
    for (std::size_t i = 0; i < byName.size(); ++i) {
        order.push_back(i);
        keys.push_back(selector == 'X' ? byName[i]->GetX() : byName[i]->GetY());
    }
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        std::size_t smallest = i;
        for (std::size_t j = i + 1; j < order.size(); ++j)
            if (keys[smallest] > keys[j]) smallest = j;
        std::swap(keys[i], keys[smallest]);
        std::swap(order[i], order[smallest]);
    }
    return order;
}

// The subpopulation walk over count patches, patchAt(i) giving the i-th:
// calls take(i, patch, value) for every patch taken, value being its
// population or, for the patch that crosses the target, the part that
// reaches it.
template <class PatchAt, class Take>
void WalkSubpopulation(TPatches* patches, std::size_t count, PatchAt patchAt, double proportion,
                       std::int32_t year, bool forward, Take take) {
    const double target = TCentroidTools::SumPopulations(patches, year) * proportion;
    double running = 0.0;
    for (std::size_t step = 0; step < count && target > running; ++step) {
        const std::size_t i = forward ? step : count - 1 - step;
        const TPatch* patch = patchAt(i);
        if (!patch->HasYear(year)) continue;
        const double previous = running;
        double value = patch->GetYear(year);
        running += value;
        if (running > target) value = target - previous;
        take(i, patch, value);
    }
}

// A new track of the centre of each year's subpopulation, cut along the
// selector's ordinate, for every year of the year list. The centre sums
// run over the subpopulation in name order, as over a collection of it,
// without building one.
template <class Centre>
TCentroids* MakeSubpopulationTrack(TPatches* patches, double proportion, char selector, bool forward) {
    const std::vector<const TPatch*> byName = ListPatches(patches);
    const std::vector<std::size_t> order = OrderOnOrdinate(byName, selector);
    const auto patchAt = [&](std::size_t i) { return byName[order[i]]; };
    // The values taken in the year, by name position.
    std::vector<double> values(byName.size());
    std::vector<char> taken(byName.size(), 0);
    return MakeCentreTrack(TCentroidTools::MakeYearList(patches), [&](std::int32_t year) {
        WalkSubpopulation(patches, order.size(), patchAt, proportion, year, forward,
                          [&](std::size_t i, const TPatch*, double value) {
                              values[order[i]] = value;
                              taken[order[i]] = 1;
                          });
        Centre centre;
        for (std::size_t rank = 0; rank < byName.size(); ++rank) {
            if (!taken[rank]) continue;
            centre.Add(byName[rank], values[rank]);
            taken[rank] = 0;
        }
        return centre.Result();
    });
}

// Whether runLength consecutive held years of the patch all hold a value
// unequal to 0.0; always for a run length of 0, never for a negative one.
bool HoldsNonzeroRun(const TPatch* patch, std::int32_t runLength) {
    if (runLength <= 0) return runLength == 0;
    std::int64_t streak = 0;
    bool found = false;
    patch->ForEachYear([&](std::int32_t, double value) {
        streak = value != 0.0 ? streak + 1 : 0;
        found = found || streak >= runLength;
    });
    return found;
}

// The years and coordinates of a track, in year order.
struct TrackSeries {
    std::vector<std::int32_t> years;
    std::vector<double> xs;
    std::vector<double> ys;
};

TrackSeries ReadSeries(TCentroids* track) {
    TrackSeries series;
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
    for (std::size_t i = 0; i < xs.size(); ++i) track->SetCoords(years[first + i], new TPoint(xs[i], ys[i]));
    return track.release();
}

// reduce(first, length) of every window of the given length, in window
// order; none when the length is below 1 or above the number of values.
template <class Reduce>
std::vector<double> ReduceWindows(const std::vector<double>& values, std::int32_t length, Reduce&& reduce) {
    std::vector<double> reduced;
    if (length < 1 || static_cast<std::size_t>(length) > values.size()) return reduced;
    const std::size_t window = static_cast<std::size_t>(length);
    for (std::size_t start = 0; start + window <= values.size(); ++start)
        reduced.push_back(reduce(values.data() + start, window));
    return reduced;
}

double WindowMean(const double* first, std::size_t length) {
    double sum = 0.0;
    for (std::size_t i = 0; i < length; ++i) sum += first[i];
    return sum / static_cast<double>(length);
}

// A new track of reduce over the windows of each coordinate, each result
// set at its window's centre position.
template <class Reduce>
TCentroids* SmoothWindows(TCentroids* track, std::int32_t length, Reduce&& reduce) {
    const TrackSeries series = ReadSeries(track);
    const std::vector<double> xs = ReduceWindows(series.xs, length, reduce);
    const std::vector<double> ys = ReduceWindows(series.ys, length, reduce);
    const std::size_t centre = (static_cast<std::size_t>(std::max(length, 1)) - 1) / 2;
    return MakeTrack(series.years, centre, xs, ys);
}

// A total order of the non-NaN doubles: -0.0 before 0.0, else by value.
bool ZeroSignedLess(double a, double b) { return a < b || (a == b && std::signbit(a) && !std::signbit(b)); }

}  // namespace

std::vector<std::int32_t> TCentroidTools::MakeYearList(TPatches* patches) {
    bool any = false;
    std::int32_t low = 0;
    std::int32_t high = 0;
    patches->ForEachPatch([&](const TPatch* patch) {
        if (patch->GetNumYears() == 0) return;
        low = any ? std::min(low, patch->GetFirstHeldYear()) : patch->GetFirstHeldYear();
        high = any ? std::max(high, patch->GetLastHeldYear()) : patch->GetLastHeldYear();
        any = true;
    });
    std::vector<std::int32_t> years;
    if (!any) return years;
    years.reserve(static_cast<std::size_t>(static_cast<std::int64_t>(high) - low + 1));
    for (std::int64_t year = low; year <= high; ++year) years.push_back(static_cast<std::int32_t>(year));
    return years;
}

std::vector<std::int32_t> TCentroidTools::CountNonzeroPatches(TPatches* patches, const std::vector<std::int32_t>& years) {
    std::vector<std::int32_t> counts(years.size(), 0);
    if (years.empty()) return counts;
    const std::int64_t first = years.front();
    const std::int64_t last = first + static_cast<std::int64_t>(years.size()) - 1;
    patches->ForEachPatch([&](const TPatch* patch) {
        patch->ForEachYear([&](std::int32_t year, double value) {
            if (year >= first && year <= last) counts[static_cast<std::size_t>(year - first)] += value != 0.0;
        });
    });
    return counts;
}

std::vector<TPoint*> TCentroidTools::GetNonzeroPoints(TPatches* patches, std::int32_t year) {
    std::vector<std::unique_ptr<TPoint>> points;
    patches->ForEachPatch([&](const TPatch* patch) {
        if (IsOccupied(patch, year)) points.push_back(std::make_unique<TPoint>(patch->GetX(), patch->GetY()));
    });
    std::vector<TPoint*> result;
    result.reserve(points.size());
    for (auto& point : points) result.push_back(point.release());
    return result;
}

double TCentroidTools::SumPopulations(TPatches* patches, std::int32_t year) {
    double sum = 0.0;
    ForEachHolder(patches, year, [&](const TPatch*, double population) { sum += population; });
    return sum;
}

TPoint* TCentroidTools::Means(TPatches* patches, std::int32_t year) {
    return CentreOfHolders<PlainCentre>(patches, year);
}

TPoint* TCentroidTools::WeightedMeans(TPatches* patches, std::int32_t year) {
    return CentreOfHolders<WeightedCentre>(patches, year);
}

TCentroids* TCentroidTools::Means(TPatches* patches) { return MakeTrackOfHolders<PlainCentre>(patches); }

TCentroids* TCentroidTools::WeightedMeans(TPatches* patches) { return MakeTrackOfHolders<WeightedCentre>(patches); }

std::vector<std::string> TCentroidTools::SortOnOrdinate(TPatches* patches, char selector) {
    const std::vector<const TPatch*> byName = ListPatches(patches);
    std::vector<std::string> names;
    for (const std::size_t i : OrderOnOrdinate(byName, selector)) names.push_back(byName[i]->GetName());
    return names;
}

TPatches* TCentroidTools::GetSubpopulation(TPatches* patches, std::vector<std::string> names, double proportion,
                                           std::int32_t year, bool forward) {
    std::unique_ptr<TPatches> result(new TPatches());
    const auto patchAt = [&](std::size_t i) { return patches->GetPatch(names[i]); };
    WalkSubpopulation(patches, names.size(), patchAt, proportion, year, forward,
                      [&](std::size_t, const TPatch* patch, double value) {
                          std::unique_ptr<TPatch> clone(patch->ShallowClone());
                          clone->SetYear(year, value);
                          result->AddPatch(clone.release());
                      });
    return result.release();
}

TCentroids* TCentroidTools::GetSubpopulationMeans(TPatches* patches, double proportion, char selector,
                                                  bool forward) {
    return MakeSubpopulationTrack<PlainCentre>(patches, proportion, selector, forward);
}

TCentroids* TCentroidTools::GetSubpopulationWeightedMeans(TPatches* patches, double proportion, char selector,
                                                          bool forward) {
    return MakeSubpopulationTrack<WeightedCentre>(patches, proportion, selector, forward);
}

TPatches* TCentroidTools::CleanPatches(TPatches* patches, std::int32_t runLength) {
    std::unique_ptr<TPatches> result(new TPatches());
    result->SetResolution(patches->GetResolution());
    patches->ForEachPatch([&](const TPatch* patch) {
        if (HoldsNonzeroRun(patch, runLength)) result->AddPatch(patch->Clone());
    });
    return result.release();
}

TCentroids* TCentroidTools::MedianSmoothing(TCentroids* track, std::int32_t length) {
    std::vector<double> window;
    return SmoothWindows(track, length, [&window](const double* first, std::size_t size) {
        if (std::any_of(first, first + size, [](double value) { return std::isnan(value); }))
            return std::numeric_limits<double>::quiet_NaN();
        window.assign(first, first + size);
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
    return MakeTrack(series.years, 0, ExponentialSmoothing(series.xs, weight), ExponentialSmoothing(series.ys, weight));
}

TCentroids* TCentroidTools::GetRangeCoordShifts(TCentroids* track, std::int32_t referencePosition) {
    const TrackSeries series = ReadSeries(track);
    if (referencePosition < 0 || static_cast<std::size_t>(referencePosition) >= series.years.size())
        return new TCentroids("");
    const std::size_t reference = static_cast<std::size_t>(referencePosition);
    std::vector<double> shiftsX;
    std::vector<double> shiftsY;
    for (std::size_t j = reference; j < series.years.size(); ++j) {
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

double TCentroidTools::GetMCPArea(TPatches* patches, std::int32_t year) {
    std::vector<TPoint*> points = GetNonzeroPoints(patches, year);
    const PointsOwner ownPoints(&points);
    return HullArea(points);
}

std::vector<double> TCentroidTools::GetMCPAreas(TPatches* patches) {
    // The locations are sorted once; each year's hull walks the occupied
    // ones in that order and gives the corners that FindConvexHull gives.
    const std::vector<const TPatch*> byName = ListPatches(patches);
    std::vector<hull::Location> locations;
    locations.reserve(byName.size());
    for (const TPatch* patch : byName) locations.push_back({patch->GetX(), patch->GetY()});
    hull::SubsetHulls hulls(locations);
    const std::vector<std::int32_t> years = MakeYearList(patches);
    // Who is occupied when, gathered for a block of years patch by patch,
    // along each patch's values rather than across all patches per year.
    constexpr std::size_t kBlock = 64;
    const std::size_t count = byName.size();
    std::vector<std::uint8_t> occupied(kBlock * count);
    std::vector<double> areas;
    areas.reserve(years.size());
    std::vector<TPoint> corners;
    std::vector<TPoint*> polygon;
    for (std::size_t first = 0; first < years.size(); first += kBlock) {
        const std::size_t block = std::min(kBlock, years.size() - first);
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t y = 0; y < block; ++y) occupied[y * count + i] = IsOccupied(byName[i], years[first + y]);
        for (std::size_t y = 0; y < block; ++y) {
            corners.clear();
            for (const hull::Location& c : hulls.Corners(occupied.data() + y * count)) corners.emplace_back(c.x, c.y);
            polygon.clear();
            for (TPoint& corner : corners) polygon.push_back(&corner);
            areas.push_back(CornersArea(polygon));
        }
    }
    return areas;
}
