#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/TYearTable.h"
#include "model/TCentroids.h"
#include "model/TPatches.h"

// A centre track as columns over a year list (ascending, without gaps), as
// the year table gives them: its coordinates, its smoothings, its shifts
// from a reference year, and the centre tracks of an edge. Static members
// only; they only read what they are given, so they may run at once from
// several threads.
class TTrackColumns {
public:
    TTrackColumns() = delete;

    // One value per entry of a year list.
    struct Columns {
        std::vector<double> x;
        std::vector<double> y;
    };

    // The shift of a track from its point in a reference year.
    struct Shifts {
        std::vector<double> x;          // the point minus the reference point
        std::vector<double> y;
        std::vector<double> distance;   // the length of the shift
        std::vector<double> bearing;    // degrees clockwise from growing Y, in [0, 360)
    };

    // The X and Y of the track's points by position in years (ascending,
    // without gaps); NaN for a year the track does not hold.
    static Columns Coordinates(const TCentroids& track, const std::vector<std::int32_t>& years);

    // A new track (the caller owns it): MedianSmoothing, MovingAverage or
    // ExponentialSmoothing of the track, as the smoothing names it.
    static TCentroids* Smooth(TCentroids* track, const TYearTable::Smoothing& smoothing);
    // The smoothing's part of the column names: "median_5", "mean_3", "exp_0.5".
    static std::string SmoothingName(const TYearTable::Smoothing& smoothing);

    // The shifts of the track (which holds a point for every entry of years)
    // from its point in the calendar year: NaN before that year, a bearing
    // of NaN where there is no shift. Throws std::invalid_argument when the
    // year is not one of years.
    static Shifts ShiftsFrom(TCentroids* track, const std::vector<std::int32_t>& years, std::int32_t year);

    // New tracks (the caller owns them) of the plain or the weighted centre
    // of the edge's subpopulation for every year of MakeYearList.
    static TCentroids* EdgeMeans(TPatches* patches, const TYearTable::Edge& edge);
    static TCentroids* EdgeWeightedMeans(TPatches* patches, const TYearTable::Edge& edge);
    // The stem of the edge's column names: "edge_y_high_0.1".
    static std::string EdgeName(const TYearTable::Edge& edge);
};
