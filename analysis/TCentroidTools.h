#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/TCentroids.h"
#include "model/TPatches.h"
#include "model/TPoint.h"

// Analysis operations over patch collections. Static members only. Each
// group below is defined in the source file of its topic, named in the
// group's heading.
// Thread-safety: the operations only read the collections and tracks they
// are given, so they may run at once from several threads, on one
// collection too, while no thread changes it.
class TCentroidTools {
public:
    TCentroidTools() = delete;

    // --- Year list (YearList.cpp) ---

    // The years from the smallest to the largest year held by any patch,
    // ascending and without gaps; patches that hold no year take no part.
    // Empty when no patch holds a year.
    static std::vector<std::int32_t> MakeYearList(TPatches* patches);

    // For each year of a year list as MakeYearList gives it (ascending,
    // without gaps), the number of patches whose value for the year is
    // unequal to 0.0 (NaN and negative values count).
    static std::vector<std::int32_t> CountNonzeroPatches(TPatches* patches, const std::vector<std::int32_t>& years);

    // --- Centres (Centres.cpp) ---

    // One new point per patch occupied in the year (population > 0.0), at
    // its location, in name order. The caller owns the points.
    static std::vector<TPoint*> GetNonzeroPoints(TPatches* patches, std::int32_t year);

    // The sum of every population held for the year, of any sign, summed in
    // name order; 0.0 when no patch holds the year.
    static double SumPopulations(TPatches* patches, std::int32_t year);
    // SumPopulations for every year of MakeYearList, in its order, in one
    // pass over the values, each year summed in name order as above.
    static std::vector<double> SumPopulations(TPatches* patches);

    // A new point at the plain centre of the patches occupied in the year
    // (population > 0.0), summed in name order; NaN, NaN when none is. The
    // caller owns it.
    static TPoint* Means(TPatches* patches, std::int32_t year);
    // A new point at the centre of the patches that hold the year, weighted
    // by their populations of any sign, summed in name order. NaN where the
    // weights and the weighted sum are both 0.0, an infinity where only the
    // weights cancel. The caller owns it.
    static TPoint* WeightedMeans(TPatches* patches, std::int32_t year);
    // New tracks, named "", of the per-year centres above for every year of
    // MakeYearList. The caller owns the track.
    static TCentroids* Means(TPatches* patches);
    static TCentroids* WeightedMeans(TPatches* patches);
    // New tracks, named "", of the range margins for every year of
    // MakeYearList: the smallest (lower) or largest (upper) X and, on its
    // own, Y of the patches occupied in the year (population > 0.0). NaN,
    // NaN for a year without an occupied patch. The caller owns the track.
    static TCentroids* GetLowerMargins(TPatches* patches);
    static TCentroids* GetUpperMargins(TPatches* patches);

    // --- Subpopulations (Subpopulations.cpp) ---

    // The names of all patches ordered by ascending X when the selector is
    // 'X', else by ascending Y. The order is that of a selection sort from
    // name order, which takes the first smallest key of the rest and
    // exchanges it forward, so equal keys may leave name order.
    static std::vector<std::string> SortOnOrdinate(TPatches* patches, char selector);
    // A new collection (the caller owns it) of one-year shallow clones: the
    // names are walked from the first (forward) or the last (backward), and
    // each patch that holds the year is taken, until the running total
    // reaches proportion times SumPopulations of the year; the patch that
    // crosses it contributes only the part that reaches it. The walk ends at
    // the end of the list whether or not the target was reached. Throws
    // "Patch does not exist" (const char*) when the walk meets a name the
    // collection lacks.
    static TPatches* GetSubpopulation(TPatches* patches, std::vector<std::string> names, double proportion,
                                      std::int32_t year, bool forward);
    // New tracks, named "", of the plain (respectively weighted) centre of
    // each year's subpopulation along SortOnOrdinate(patches, selector), for
    // every year of MakeYearList. The caller owns the track.
    static TCentroids* GetSubpopulationMeans(TPatches* patches, double proportion, char selector, bool forward);
    static TCentroids* GetSubpopulationWeightedMeans(TPatches* patches, double proportion, char selector,
                                                     bool forward);

    // --- Cleaning (Cleaning.cpp) ---

    // A new collection (the caller owns it) with the source's resolution and
    // a full copy of every patch that holds a value unequal to 0.0 (NaN
    // counts) in runLength consecutive entries of its own list of held
    // years. A run length of 0 keeps every patch, a negative one none, and
    // one longer than a patch's list drops that patch.
    static TPatches* CleanPatches(TPatches* patches, std::int32_t runLength);

    // --- Smoothing (Smoothing.cpp) ---

    // Smoothing and shifts of a track. Windows run over positions in the
    // track's year list, not over calendar years; a window of length w
    // starting at position s is set at the year of position s + (w - 1) / 2.
    // The result tracks are new, named "" and owned by the caller, and every
    // point in them is new. A window length below 1 or above the number of
    // years, and a reference position outside 0 to n - 1, give an empty
    // result; nothing throws.

    // Per window, the lower median of each coordinate on its own (so the
    // point need not be one of the window's); NaN for a coordinate that is
    // NaN anywhere in the window. -0.0 counts as smaller than 0.0.
    static TCentroids* MedianSmoothing(TCentroids* track, std::int32_t length);
    // Per window, the mean of each coordinate, summed in year order.
    static TCentroids* MovingAverage(TCentroids* track, std::int32_t length);
    // For every year, the previous smoothed point moved by weight times its
    // distance to the year's point; the first year keeps its point.
    static TCentroids* ExponentialSmoothing(TCentroids* track, double weight);
    // For every position from the reference position on, the reference
    // point minus the point there; the first shift is (0, 0).
    static TCentroids* GetRangeCoordShifts(TCentroids* track, std::int32_t referencePosition);
    // The means of the windows of the given length, in window order.
    static std::vector<double> MovingAverageSmoothing(std::vector<double> values, std::int32_t length);
    // The first value, then each previous result moved by weight times its
    // distance to the next value; as many values as given.
    static std::vector<double> ExponentialSmoothing(std::vector<double> values, double weight);

    // --- Home range (HomeRange.cpp) ---

    // The area of the convex hull of the locations of the patches occupied
    // in the year (population > 0.0), in squared coordinate units. 0.0 when
    // the hull has fewer than three corners: no, one, or only collinear
    // occupied patches. The corners are those of the exact hull; the area is
    // never NaN for finite locations and is within max(1e-9 relative,
    // 8 h 2^-53 D^2) of the exact area, for h corners and D the diagonal of
    // their bounding box. It is measured on the locations scaled by a power
    // of two, so that it is finite wherever the exact area plus that bound
    // is a finite double (for every location below 1e153 in magnitude), and
    // locations scaled by 2^k give the area times 4^k, bit for bit, where
    // both are normal doubles.
    static double GetMCPArea(TPatches* patches, std::int32_t year);

    // GetMCPArea for every year of MakeYearList, in its order; 0.0 for a
    // year that no patch holds.
    static std::vector<double> GetMCPAreas(TPatches* patches);

    // The percentage home range: the area of the convex hull of the
    // ceil(percent * n / 100) of the n patches occupied in the year that lie
    // nearest to the year's plain centre (Means), patches at equal distance
    // taken in name order; squared coordinate units. A percent of 100 or
    // more takes every occupied patch (as GetMCPArea), one of 0 or less (or
    // NaN) none. 0.0 when the hull has fewer than three corners. Measured as
    // GetMCPArea measures, with the same bounds; the distances are compared
    // on the locations scaled by a power of two, so that they do not
    // overflow.
    static double GetMCPPercentArea(TPatches* patches, std::int32_t year, double percent);
    // GetMCPPercentArea for every year of MakeYearList, in its order.
    static std::vector<double> GetMCPPercentAreas(TPatches* patches, double percent);
};
