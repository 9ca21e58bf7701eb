#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "analysis/TYearTable.h"
#include "app/TTable.h"
#include "app/TTables.h"
#include "model/TCentroids.h"
#include "model/TPatches.h"

// The analyses as the front ends give them, each as one generic result: a
// TYearTable::Table of years and named columns, with the count columns
// marked, which a front end converts in one way for every analysis. A year
// without a result is NaN in its columns: no year is left out. With km,
// coordinates and distances are multiplied by the map resolution and areas
// by its square; the names stay as they are. Static members only; each only
// reads the collection or track it is given (not null), so they may run at
// once from several threads, on one collection too, while no thread
// changes it. Each throws std::invalid_argument for a refused value and
// std::bad_alloc when memory runs out.
class TAnalyses {
public:
    TAnalyses() = delete;

    // occupied: the patches whose population is above 0 (as the centres
    // count them); occupied_share: their share of all patches (0 to 1);
    // nonzero: the patches whose population is not 0 (as the occupancy
    // report counts them, NaN and negative values included).
    static TYearTable::Table Occupancy(TPatches* patches);
    // x, y: the plain centre of the occupied patches, or with weighted the
    // centre weighted by population.
    static TYearTable::Table Centres(TPatches* patches, bool weighted, bool km);
    // centre_x, centre_y, weighted_centre_x, weighted_centre_y of the edge's
    // subpopulation.
    static TYearTable::Table EdgeCentres(TPatches* patches, const TYearTable::Edge& edge, bool km);
    // mcp_area: the minimum convex polygon of the percent of occupied
    // patches nearest to the year's centre; every occupied patch at 100.
    static TYearTable::Table McpAreas(TPatches* patches, double percent, bool km);
    // A new collection of the patches with a population (not 0) in
    // runLength consecutive years; 0 keeps every patch.
    static std::unique_ptr<TPatches> Cleaned(TPatches* patches, std::int32_t runLength);
    // x, y over the track's years (ascending without gaps, as TTrackArrays
    // makes them), smoothed; NaN where a window does not reach.
    static TYearTable::Table Smoothed(TCentroids* track, const TYearTable::Smoothing& smoothing);
    // x, y (the point minus the year's point), distance and bearing (degrees
    // clockwise from the direction of growing y, in [0, 360); NaN for no
    // shift) over the track's years (as above); NaN before the year. Refuses a year
    // that the track does not hold.
    static TYearTable::Table Shifts(TCentroids* track, std::int32_t year);
    // colonised, vacated and turnover (TYearTable::Turnover), a patch
    // occupied when its population is above occupiedAbove.
    static TYearTable::Table Turnover(TPatches* patches, double occupiedAbove);
    // The requested table of the collection (TTables::Make).
    static TTable Table(TPatches* patches, const TTables::Request& request);
    // The year table of the collection (TYearTable::Make).
    static TYearTable::Table YearTable(TPatches* patches, const TYearTable::Options& options);
    // The year table of the MP file at the path ("-": standard input),
    // loaded as the commands load it and analysed on that many threads (at
    // least 1). withPatches, when given, is called with the loaded
    // collection after the table is made; bytesRead, when given, counts the
    // bytes as they are read (TLoadOptions). Throws TMPFileError for a file
    // that cannot be read or is damaged.
    static TYearTable::Table FileTable(const std::string& path, std::int32_t startYear, TYearTable::Options options,
                                       unsigned threads, const std::function<void(TPatches*)>& withPatches = {},
                                       std::atomic<std::uint64_t>* bytesRead = nullptr);
};
