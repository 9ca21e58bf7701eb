#include "analysis/TYearTable.h"

#include <cstddef>
#include <future>
#include <memory>
#include <utility>

#include "analysis/TCentroidTools.h"
#include "analysis/TNumberText.h"
#include "analysis/TTrackColumns.h"
#include "analysis/detail/Helpers.h"
#include "analysis/detail/Margin.h"
#include "analysis/detail/PlainCentre.h"
#include "analysis/detail/WeightedCentre.h"
#include "model/TCentroids.h"

namespace {

enum class Unit { None, Length, Area };

// A centre track of the table and the stem of its column names.
struct NamedTrack {
    std::string stem;
    std::unique_ptr<TCentroids> track;
};

}  // namespace

TYearTable::Table TYearTable::Make(TPatches* source, const Options& options) {
    std::unique_ptr<TPatches> cleaned;
    if (options.cleanRunLength) cleaned.reset(TCentroidTools::CleanPatches(source, *options.cleanRunLength));
    TPatches* patches = cleaned ? cleaned.get() : source;

    Table table;
    table.years = TCentroidTools::MakeYearList(patches);
    const std::vector<std::int32_t>& years = table.years;
    const double resolution = options.km ? patches->GetResolution() : 1.0;
    const auto add = [&](std::string name, Unit unit, std::vector<double> values) {
        const double scale = unit == Unit::Length ? resolution : unit == Unit::Area ? resolution * resolution : 1.0;
        if (options.km && unit != Unit::None) {
            name += unit == Unit::Length ? "_km" : "_km2";
            for (double& value : values) value *= scale;
        }
        table.names.push_back(std::move(name));
        table.columns.push_back(std::move(values));
    };
    const auto addTrack = [&](const std::string& stem, const std::string& suffix, const TCentroids& track) {
        TTrackColumns::Columns columns = TTrackColumns::Coordinates(track, years);
        add(stem + "_x" + suffix, Unit::Length, std::move(columns.x));
        add(stem + "_y" + suffix, Unit::Length, std::move(columns.y));
    };

    // The home ranges take the longest: on request they are measured on a
    // second thread meanwhile, else when they are asked for. The futures
    // wait for the thread when they are destroyed, so it has ended when
    // Make returns or throws.
    const std::launch policy = options.homeRangeThread ? std::launch::async : std::launch::deferred;
    std::future<std::vector<double>> areas =
        std::async(policy, [patches] { return TCentroidTools::GetMCPAreas(patches); });
    std::future<std::vector<double>> percentAreas;
    if (options.mcpPercent)
        percentAreas = std::async(policy, [patches, percent = *options.mcpPercent] {
            return TCentroidTools::GetMCPPercentAreas(patches, percent);
        });

    const double count = patches->GetNumPatches();
    std::vector<double> occupied;
    std::vector<double> share;
    for (const std::int32_t nonzero : TCentroidTools::CountNonzeroPatches(patches, years)) {
        occupied.push_back(nonzero);
        share.push_back(nonzero / count);
    }
    add("patches", Unit::None, std::vector<double>(years.size(), count));
    add("occupied", Unit::None, std::move(occupied));
    add("occupied_share", Unit::None, std::move(share));
    add("total_population", Unit::None, TCentroidTools::SumPopulations(patches));

    // The tracks of Means, WeightedMeans, GetLowerMargins and
    // GetUpperMargins, built as those build them, in one pass over the
    // values instead of four.
    namespace detail = analysis_detail;
    std::vector<detail::PlainCentre> plain(years.size());
    std::vector<detail::WeightedCentre> weighted(years.size());
    std::vector<detail::Margin<false>> lowest(years.size());
    std::vector<detail::Margin<true>> highest(years.size());
    detail::AddHeldValues(patches, years, plain, weighted, lowest, highest);
    std::vector<NamedTrack> tracks;
    tracks.push_back({"centre", std::unique_ptr<TCentroids>(detail::MakeResultTrack(years, plain))});
    tracks.push_back({"weighted_centre", std::unique_ptr<TCentroids>(detail::MakeResultTrack(years, weighted))});
    for (const NamedTrack& centre : tracks) addTrack(centre.stem, "", *centre.track);
    add("mcp_area", Unit::Area, areas.get());
    {
        const std::unique_ptr<TCentroids> lower(detail::MakeResultTrack(years, lowest));
        const std::unique_ptr<TCentroids> upper(detail::MakeResultTrack(years, highest));
        TTrackColumns::Columns minimum = TTrackColumns::Coordinates(*lower, years);
        TTrackColumns::Columns maximum = TTrackColumns::Coordinates(*upper, years);
        add("min_x", Unit::Length, std::move(minimum.x));
        add("max_x", Unit::Length, std::move(maximum.x));
        add("min_y", Unit::Length, std::move(minimum.y));
        add("max_y", Unit::Length, std::move(maximum.y));
    }

    for (const Edge& edge : options.edges) {
        const std::string stem = TTrackColumns::EdgeName(edge);
        const std::size_t first = tracks.size();
        tracks.push_back({stem + "_centre", std::unique_ptr<TCentroids>(TTrackColumns::EdgeMeans(patches, edge))});
        tracks.push_back(
            {stem + "_weighted_centre", std::unique_ptr<TCentroids>(TTrackColumns::EdgeWeightedMeans(patches, edge))});
        for (std::size_t i = first; i < tracks.size(); ++i) addTrack(tracks[i].stem, "", *tracks[i].track);
    }

    for (const Smoothing& smoothing : options.smoothings)
        for (const NamedTrack& centre : tracks) {
            const std::unique_ptr<TCentroids> smoothed(TTrackColumns::Smooth(centre.track.get(), smoothing));
            addTrack(centre.stem, "_" + TTrackColumns::SmoothingName(smoothing), *smoothed);
        }

    if (options.shiftFrom)
        for (const NamedTrack& centre : tracks) {
            TTrackColumns::Shifts shifts = TTrackColumns::ShiftsFrom(centre.track.get(), years, *options.shiftFrom);
            add(centre.stem + "_shift_x", Unit::Length, std::move(shifts.x));
            add(centre.stem + "_shift_y", Unit::Length, std::move(shifts.y));
            add(centre.stem + "_shift_distance", Unit::Length, std::move(shifts.distance));
            add(centre.stem + "_shift_bearing", Unit::None, std::move(shifts.bearing));
        }

    if (options.mcpPercent)
        add("mcp_" + TNumberText::Shortest(*options.mcpPercent) + "_area", Unit::Area, percentAreas.get());
    return table;
}
