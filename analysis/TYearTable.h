#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/TCentroids.h"
#include "model/TPatches.h"

// The per-year table that range-shift studies ask of one collection: counts,
// total population, plain and weighted centres, range margins and home
// range, with optional edge centres, smoothed centre tracks, shifts from a
// reference year and a percentage home range. Every column comes from the
// operations of TCentroidTools. Static members only; Make only reads the
// collection, so it may run at once from several threads, on one
// collection too, while no thread changes it. With homeRangeThread, Make
// shares the measuring of the home ranges with a thread of its own, which
// has ended when Make returns or throws.
class TYearTable {
public:
    TYearTable() = delete;

    // The subpopulation that holds the share (0 to 1) of each year's
    // population, cut from the low or the high end along X or Y.
    struct Edge {
        double share = 0.1;
        char axis = 'y';        // 'x' or 'y'
        bool fromHigh = true;   // from the largest coordinate down
    };

    // A smoothing of every centre track: MedianSmoothing or MovingAverage
    // with the window length, or ExponentialSmoothing with the weight of
    // the new observation.
    struct Smoothing {
        enum class Kind { Median, Mean, Exponential };
        Kind kind = Kind::Median;
        std::int32_t window = 3;
        double weight = 0.5;
    };

    struct Options {
        // Coordinates and distances times the map resolution (km per map
        // unit), areas times its square; column names end in "_km"/"_km2".
        bool km = false;
        // Analyse the collection as CleanPatches leaves it with this run length.
        std::optional<std::int32_t> cleanRunLength;
        std::vector<Edge> edges;
        std::vector<Smoothing> smoothings;
        // Shifts of every centre track from its point in this calendar year.
        std::optional<std::int32_t> shiftFrom;
        // The percentage home range (GetMCPPercentAreas) with this percent.
        std::optional<double> mcpPercent;
        // A patch counts as occupied when its population is above this
        // (at least 0), in every column that counts occupied patches:
        // occupied, occupied_share, the plain centres (of the edges too),
        // mcp_area, the margins, the percentage home range and the
        // turnover. total_population and the weighted centres take every
        // population as they do at 0.
        double occupiedAbove = 0.0;
        // The columns colonised, vacated and turnover.
        bool turnover = false;
        // Start measuring the home ranges on a second thread while the rest
        // is computed, and share the years left: for a caller with a core
        // to spare.
        bool homeRangeThread = false;
    };

    // Column-oriented: columns[i] is named names[i] and holds one value per
    // entry of years (the year list of the analysed collection); NaN where a
    // year has no value. counts[i] tells whether column i holds counts
    // (whole numbers, never NaN), which front ends may give as integers.
    struct Table {
        std::vector<std::int32_t> years;
        std::vector<std::string> names;
        std::vector<std::vector<double>> columns;
        std::vector<bool> counts;
    };

    // The checks of Make's options, for front ends that check each value as
    // they get it. Each throws std::invalid_argument with the message that
    // every front end shows for the refused value.
    // An edge: share above 0 and at most 1, axis 'x' or 'y'.
    static void CheckEdge(const Edge& edge);
    // A smoothing: a window of at least 1, or a weight above 0 and at most 1.
    static void CheckSmoothing(const Smoothing& smoothing);
    // A percent above 0 and at most 100.
    static void CheckPercent(double percent);
    // A run length of at least 0.
    static void CheckRunLength(std::int32_t runLength);
    // A threshold for occupied: a finite number of at least 0.
    static void CheckOccupiedAbove(double occupiedAbove);
    // Every option above that the options hold.
    static void CheckOptions(const Options& options);

    // The table of the collection (not null). The columns, in order:
    //   patches            the number of patches (a count)
    //   occupied           patches with a population above 0, as the
    //                      centres count them (a count)
    //   occupied_share     occupied / patches, from 0 to 1
    //   total_population   SumPopulations
    //   centre_x, centre_y, weighted_centre_x, weighted_centre_y
    //   mcp_area           GetMCPAreas
    //   min_x, max_x, min_y, max_y   GetLowerMargins, GetUpperMargins
    // then per edge EDGE = "edge_<axis>_<low|high>_<share>":
    //   EDGE_centre_x, EDGE_centre_y, EDGE_weighted_centre_x, ..._y;
    // then per smoothing SMOOTH = "median_<w>", "mean_<w>" or "exp_<a>" and
    // per centre track TRACK (centre, weighted_centre, the edge centres):
    //   TRACK_x_SMOOTH, TRACK_y_SMOOTH;
    // then with shiftFrom, per centre track: TRACK_shift_x, TRACK_shift_y
    //   (the point minus the reference point; NaN before the reference
    //   year), TRACK_shift_distance and TRACK_shift_bearing (degrees
    //   clockwise from the direction of growing Y, in [0, 360); NaN for no
    //   shift);
    // then with mcpPercent P: mcp_<P>_area;
    // then with turnover:
    //   colonised          patches occupied in the year and not in the year
    //                      before (a year a patch does not hold counts as
    //                      not occupied); NaN in the first year
    //   vacated            occupied in the year before and not in the year;
    //                      NaN in the first year
    //   turnover           (colonised + vacated) / the patches occupied in
    //                      either year; NaN in the first year and when no
    //                      patch is occupied in either.
    // With km, names of coordinates and distances end in "_km", of areas in
    // "_km2". Throws std::invalid_argument, before any work, for options
    // that CheckOptions refuses, and when shiftFrom is not a year of the
    // analysed collection's year list.
    static Table Make(TPatches* patches, const Options& options);

    // The columns colonised, vacated and turnover of Make with turnover, a
    // patch occupied when its population is above occupiedAbove (refused
    // as CheckOccupiedAbove refuses it).
    static Table Turnover(TPatches* patches, double occupiedAbove = 0.0);

    // The X and Y of the track's points by position in years (ascending,
    // without gaps), as Make's columns give them; NaN for a year the track
    // does not hold.
    struct Coordinates {
        std::vector<double> x;
        std::vector<double> y;
    };
    static Coordinates TrackCoordinates(const TCentroids& track, const std::vector<std::int32_t>& years);

    // A new track, named "" and owned by the caller: the plain (or, with
    // weighted, the population-weighted) centre of the edge's subpopulation
    // in every year of the collection's year list, as Make's edge columns;
    // the plain centre takes the patches of the subpopulation whose
    // population is above occupiedAbove.
    static TCentroids* EdgeTrack(TPatches* patches, const Edge& edge, bool weighted);
    static TCentroids* EdgeTrack(TPatches* patches, const Edge& edge, bool weighted, double occupiedAbove);

    // A new track, named "" and owned by the caller: the track (not null)
    // smoothed as Make smooths the centre tracks.
    static TCentroids* Smooth(TCentroids* track, const Smoothing& smoothing);

    // The movement of a track from its point in a year, as Make's shift
    // columns give it: for every year of the track from that year on,
    // ascending, the point minus the reference point, its length and its
    // bearing (degrees clockwise from the direction of growing Y, in
    // [0, 360); NaN for no shift).
    struct Shifts {
        std::vector<std::int32_t> years;
        std::vector<double> x;
        std::vector<double> y;
        std::vector<double> distance;
        std::vector<double> bearing;
    };
    // The shifts of the track (not null) from the year; throws
    // std::invalid_argument when the track holds no point for the year.
    static Shifts ShiftsFrom(TCentroids* track, std::int32_t year);
};
