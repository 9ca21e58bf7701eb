/*
 * Turns each analysis into a table over the years. The years come from MakeYearList or from the
 * given track. TCentroidTools or TYearTable compute the values, and Columns appends them as named
 * columns, scaled by the map resolution when km is set. FileTable checks the options, loads the
 * file, makes the year table and then hands the loaded collection to the caller's callback.
 */
#include "app/TAnalyses.h"

#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "analysis/TCentroidTools.h"
#include "analysis/detail/Helpers.h"
#include "analysis/detail/NonzeroCount.h"
#include "analysis/detail/OccupiedCount.h"
#include "app/TOptionValue.h"
#include "mpfile/TResultsLoader.h"

namespace {

// A table over the years, to which add() appends columns.
class Columns {
public:
    // The years are set once here; each column added afterwards is meant to hold one value per
    // year.
    explicit Columns(std::vector<std::int32_t> years) { table.years = std::move(years); }

    void Add(std::string name, std::vector<double> values, bool count = false, double scale = 1.0) {
        // The scale is applied in place to the moved-in vector; a scale of 1.0 skips the loop.
        if (scale != 1.0)
            for (double& value : values) value *= scale;
        table.names.push_back(std::move(name));
        table.columns.push_back(std::move(values));
        // names, columns and counts grow together, so index i of each describes the same column.
        table.counts.push_back(count);
    }
    // The track's x and y over the years (NaN where it holds no point).
    void AddTrack(const std::string& xName, const std::string& yName, const TCentroids& track, double scale) {
        // TrackCoordinates lays the track onto the table's years, putting NaN where the track
        // holds no point.
        TYearTable::Coordinates coordinates = TYearTable::TrackCoordinates(track, table.years);
        Add(xName, std::move(coordinates.x), false, scale);
        Add(yName, std::move(coordinates.y), false, scale);
    }

    TYearTable::Table table;
};

// With km the resolution is the length factor. McpAreas squares it for areas, so a resolution of 2
// multiplies areas by 4.
double LengthScale(TPatches* patches, bool km) { return km ? patches->GetResolution() : 1.0; }

}  // namespace

TYearTable::Table TAnalyses::Occupancy(TPatches* patches) {
    std::vector<std::int32_t> years = TCentroidTools::MakeYearList(patches);
    // One accumulator of each kind per year, both filled by AddHeldValues in a single pass over
    // the patches.
    std::vector<analysis_detail::OccupiedCount> occupied(years.size());
    std::vector<analysis_detail::NonzeroCount> nonzero(years.size());
    analysis_detail::AddHeldValues(patches, years, occupied, nonzero);
    // As a double, the count makes the share a floating-point division; with no patches, 0 / 0.0
    // gives NaN.
    const double count = patches->GetNumPatches();
    std::vector<double> occupiedCounts;
    std::vector<double> shares;
    std::vector<double> nonzeroCounts;
    for (std::size_t i = 0; i < years.size(); ++i) {
        occupiedCounts.push_back(occupied[i].Result());
        shares.push_back(occupied[i].Result() / count);
        nonzeroCounts.push_back(nonzero[i].Result());
    }
    Columns columns(std::move(years));
    columns.Add("occupied", std::move(occupiedCounts), true);
    columns.Add("occupied_share", std::move(shares));
    columns.Add("nonzero", std::move(nonzeroCounts), true);
    return std::move(columns.table);
}

TYearTable::Table TAnalyses::Centres(TPatches* patches, bool weighted, bool km) {
    // Owned by unique_ptr, the track is freed on return and when AddTrack throws.
    const std::unique_ptr<TCentroids> track(weighted ? TCentroidTools::WeightedMeans(patches)
                                                     : TCentroidTools::Means(patches));
    Columns columns(TCentroidTools::MakeYearList(patches));
    columns.AddTrack("x", "y", *track, LengthScale(patches, km));
    return std::move(columns.table);
}

TYearTable::Table TAnalyses::EdgeCentres(TPatches* patches, const TYearTable::Edge& edge, bool km) {
    // The edge is checked before either track is built, so a refused edge throws before any work
    // is done.
    TYearTable::CheckEdge(edge);
    const std::unique_ptr<TCentroids> plain(TYearTable::EdgeTrack(patches, edge, false));
    const std::unique_ptr<TCentroids> weighted(TYearTable::EdgeTrack(patches, edge, true));
    Columns columns(TCentroidTools::MakeYearList(patches));
    columns.AddTrack("centre_x", "centre_y", *plain, LengthScale(patches, km));
    columns.AddTrack("weighted_centre_x", "weighted_centre_y", *weighted, LengthScale(patches, km));
    return std::move(columns.table);
}

TYearTable::Table TAnalyses::McpAreas(TPatches* patches, double percent, bool km) {
    TYearTable::CheckPercent(percent);
    const double scale = LengthScale(patches, km);
    Columns columns(TCentroidTools::MakeYearList(patches));
    // At exactly 100 every occupied patch enters the polygon through GetMCPAreas; any other
    // percent takes the nearest share of patches.
    columns.Add("mcp_area",
                percent == 100.0 ? TCentroidTools::GetMCPAreas(patches)
                                 : TCentroidTools::GetMCPPercentAreas(patches, percent),
                false, scale * scale);
    return std::move(columns.table);
}

std::unique_ptr<TPatches> TAnalyses::Cleaned(TPatches* patches, std::int32_t runLength) {
    TYearTable::CheckRunLength(runLength);
    return std::unique_ptr<TPatches>(TCentroidTools::CleanPatches(patches, runLength));
}

TYearTable::Table TAnalyses::Smoothed(TCentroids* track, const TYearTable::Smoothing& smoothing) {
    TYearTable::CheckSmoothing(smoothing);
    const std::unique_ptr<TCentroids> smoothed(TYearTable::Smooth(track, smoothing));
    // The years come from the input track, and the smoothed track is laid onto them.
    Columns columns(track->GetYearList());
    columns.AddTrack("x", "y", *smoothed, 1.0);
    return std::move(columns.table);
}

TYearTable::Table TAnalyses::Shifts(TCentroids* track, std::int32_t year) {
    const TYearTable::Shifts shifts = TYearTable::ShiftsFrom(track, year);
    Columns columns(track->GetYearList());
    // The shifts start at the year; the years before it have none.
    const std::size_t before = columns.table.years.size() - shifts.years.size();
    const auto fromYear = [before](const std::vector<double>& values) {
        std::vector<double> column(before, std::numeric_limits<double>::quiet_NaN());
        column.insert(column.end(), values.begin(), values.end());
        return column;
    };
    columns.Add("x", fromYear(shifts.x));
    columns.Add("y", fromYear(shifts.y));
    columns.Add("distance", fromYear(shifts.distance));
    columns.Add("bearing", fromYear(shifts.bearing));
    return std::move(columns.table);
}

TYearTable::Table TAnalyses::Turnover(TPatches* patches, double occupiedAbove) {
    return TYearTable::Turnover(patches, occupiedAbove);
}

TTable TAnalyses::Table(TPatches* patches, const TTables::Request& request) { return TTables::Make(patches, request); }

TYearTable::Table TAnalyses::YearTable(TPatches* patches, const TYearTable::Options& options) {
    return TYearTable::Make(patches, options);
}

TYearTable::Table TAnalyses::FileTable(const std::string& path, std::int32_t startYear, TYearTable::Options options,
                                       unsigned threads, const std::function<void(TPatches*)>& withPatches,
                                       std::atomic<std::uint64_t>* bytesRead) {
    // The options are checked before the file is loaded, so a refused value throws without reading
    // the file.
    TYearTable::CheckOptions(options);
    TLoadOptions load;
    load.threads = threads;
    load.bytesRead = bytesRead;
    const std::unique_ptr<TPatches> patches = TResultsLoader::Load(TOptionValue::Path(path), startYear, load);
    // A thread to spare measures the home ranges meanwhile.
    options.homeRangeThread = threads > 1;
    TYearTable::Table table = TYearTable::Make(patches.get(), options);
    // The callback runs after the table is made, while the collection is still alive; the
    // collection is freed when FileTable returns.
    if (withPatches) withPatches(patches.get());
    return table;
}
