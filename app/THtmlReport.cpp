/*
 * Builds one HTML page that shows the year tables of many MP files: charts of chosen columns,
 * tracks of the weighted centre, a map of the first file, and downloadable tables and rates. All
 * of it is packed into one JSON text placed between the page's fixed head and tail pieces. Write
 * checks that every table and the map hold consistent lengths, aligns all files on the union of
 * their years and, above kBandFiles files, adds percentile bands. Series and populations become
 * fixed-width codes written by AppendCode, scaled to each chart's range, rather than JSON numbers.
 * FromFiles runs the analysis through TFileRunner's hooks: it builds the map from the first file's
 * patches, packs each table on the analysing thread, unpacks it when the file is delivered, and
 * writes the page only when at least one table succeeded.
 */
#include "app/THtmlReport.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "analysis/TCentroidTools.h"
#include "analysis/TNumberText.h"
#include "analysis/TPatchHistory.h"
#include "analysis/TRates.h"
#include "app/TTable.h"
#include "model/TPoint.h"
#include "app/detail/HtmlPage.h"
#include "app/detail/JsonText.h"
#include "app/detail/TWholeFile.h"
#include "geometry/TPointTools.h"

using app_detail::AppendCode;
using app_detail::AppendJsonNumber;
using app_detail::AppendJsonRounded;
using app_detail::AppendJsonString;

namespace {

// Stands for a missing value: a year that a file lacks, an empty range, or a quantile of no
// values.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Series and tracks: codes of 3 characters (18 bits), the largest for "no
// value", the others spread evenly over the chart's range.
constexpr int kSeriesWidth = 3;
// 2^18 - 1 = 262143; finite values are coded 0 to 262142, so this code never means a value.
constexpr std::uint32_t kSeriesNone = (1u << 18) - 1;
// Populations on the map: codes of 2 characters (12 bits), 0 for "not
// occupied", 1 to 4095 spread evenly over the logarithms of the range.
constexpr int kPopulationWidth = 2;
// A positive population gets 1 plus its scaled logarithm, so codes run from 1 to 4095 and 0 stays
// free for "not occupied".
constexpr std::uint32_t kPopulationTop = (1u << 12) - 1;
// Significant digits of the summary table and the occupied shares.
constexpr int kSummaryDigits = 6;
constexpr int kShareDigits = 4;

// The smallest and largest finite value, or NaN and NaN when there is none.
struct Range {
    // Starting at +infinity and -infinity keeps min above max until a finite value is added, which
    // is what Empty tests.
    double min = INFINITY;
    double max = -INFINITY;
    void Add(double value) {
        // NaN and infinities, such as years a file lacks, are left out, so they never stretch a
        // chart's range.
        if (!std::isfinite(value)) return;
        min = std::min(min, value);
        max = std::max(max, value);
    }
    bool Empty() const { return min > max; }
};

void AppendSeriesCodes(std::string& out, const std::vector<double>& values, const Range& range) {
    out += '"';
    // A single distinct value gives span 0, and every finite value is then coded 0; e.g. with
    // range 10 to 20, value 15 gives lround(0.5 * 262142) = 131071.
    const double span = range.Empty() ? 0.0 : range.max - range.min;
    for (const double value : values) {
        // Non-finite values, such as the NaN quantile of a year with no finite file value, keep
        // the "no value" code.
        std::uint32_t code = kSeriesNone;
        if (std::isfinite(value))
            code = span > 0.0 ? static_cast<std::uint32_t>(std::lround((value - range.min) / span * (kSeriesNone - 1)))
                              : 0u;
        AppendCode(out, code, kSeriesWidth);
    }
    out += '"';
}

void AppendRange(std::string& out, const Range& range) {
    out += "\"min\":";
    AppendJsonNumber(out, range.Empty() ? kNaN : range.min);
    out += ",\"max\":";
    AppendJsonNumber(out, range.Empty() ? kNaN : range.max);
}

// append is a plain function pointer, so T must match its parameter exactly: the int32 years and
// hull corners are copied into int64 vectors before they are listed.
template <class T>
void AppendList(std::string& out, const std::vector<T>& values, void (*append)(std::string&, T)) {
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        append(out, values[i]);
    }
    out += ']';
}

void AppendInteger(std::string& out, std::int64_t value) { out += std::to_string(value); }
void AppendNumber(std::string& out, double value) { AppendJsonNumber(out, value); }
void AppendText(std::string& out, std::string value) { AppendJsonString(out, value); }
// Rounded to kSummaryDigits significant digits, for the band tables and every rate statistic.
void AppendSummary(std::string& out, double value) { AppendJsonRounded(out, value, kSummaryDigits); }

// The p-quantile (0 to 1) of sorted values by linear interpolation between
// the closest ranks; NaN when there are none.
double Quantile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return kNaN;
    // rank runs from 0 to size - 1: 21 values and p 0.05 give rank 1.0, exactly sorted[1]; 10
    // values and p 0.5 give rank 4.5, halfway between sorted[4] and sorted[5].
    const double rank = p * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    // Clamped so that p = 1, or a single value, never reads past the last element; the weight of
    // above is then 0.
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (rank - static_cast<double>(below)) * (sorted[above] - sorted[below]);
}

// The files' values of a column, aligned on the years of the report.
class Aligned {
public:
    // Every year of every table, ascending, once.
    static std::vector<std::int32_t> Years(const std::vector<THtmlReport::File>& files) {
        std::vector<std::int32_t> years;
        for (const THtmlReport::File& file : files)
            years.insert(years.end(), file.table.years.begin(), file.table.years.end());
        // Sorting and removing repeats gives the union of all files' years; files covering 1 to 3
        // and 2 to 5 give 1 to 5.
        std::sort(years.begin(), years.end());
        years.erase(std::unique(years.begin(), years.end()), years.end());
        return years;
    }

    // Per file, the column's value in every year (NaN where the file lacks
    // the year or the column).
    static std::vector<std::vector<double>> Column(const std::vector<THtmlReport::File>& files,
                                                   const std::vector<std::int32_t>& years, const std::string& name) {
        std::vector<std::vector<double>> values;
        values.reserve(files.size());
        for (const THtmlReport::File& file : files) {
            // Each row starts as NaN in every report year, so a file without the column stays all
            // NaN and row f still belongs to file f.
            std::vector<double>& row = values.emplace_back(years.size(), kNaN);
            const auto column = std::find(file.table.names.begin(), file.table.names.end(), name);
            if (column == file.table.names.end()) continue;
            const std::vector<double>& source = file.table.columns[column - file.table.names.begin()];
            for (std::size_t i = 0; i < file.table.years.size(); ++i)
                row[std::lower_bound(years.begin(), years.end(), file.table.years[i]) - years.begin()] = source[i];
        }
        return values;
    }
};

// A chart or track is drawn when at least one file holds its column; files that lack it show as
// missing values.
bool HasColumn(const std::vector<THtmlReport::File>& files, const std::string& name) {
    return std::any_of(files.begin(), files.end(), [&](const THtmlReport::File& file) {
        return std::find(file.table.names.begin(), file.table.names.end(), name) != file.table.names.end();
    });
}

// Per year, the 5th percentile, the median and the 95th percentile of the
// files' finite values.
struct Band {
    std::vector<double> low, median, high;
};

Band BandOf(const std::vector<std::vector<double>>& values, std::size_t years) {
    Band band;
    std::vector<double> year;
    // Each inner vector must hold at least years entries; every caller passes rows exactly that
    // long.
    for (std::size_t i = 0; i < years; ++i) {
        year.clear();
        for (const std::vector<double>& file : values)
            if (std::isfinite(file[i])) year.push_back(file[i]);
        // Quantile reads its input as sorted, so the sort must come first.
        std::sort(year.begin(), year.end());
        band.low.push_back(Quantile(year, 0.05));
        band.median.push_back(Quantile(year, 0.5));
        band.high.push_back(Quantile(year, 0.95));
    }
    return band;
}

void AppendChart(std::string& out, const std::vector<THtmlReport::File>& files, const std::vector<std::int32_t>& years,
                 const std::string& column, const char* kind, bool band) {
    // The range spans every file's finite values, and the band is coded against the same range, so
    // lines and quantiles share one scale.
    const std::vector<std::vector<double>> values = Aligned::Column(files, years, column);
    Range range;
    for (const std::vector<double>& file : values)
        for (const double value : file) range.Add(value);
    out += "{\"column\":";
    AppendJsonString(out, column);
    out += ",\"kind\":\"";
    out += kind;
    out += "\",";
    AppendRange(out, range);
    out += ",\"files\":[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        AppendSeriesCodes(out, values[i], range);
    }
    out += ']';
    // The per-file lines are written either way; above kBandFiles files the low, median and high
    // lines are added.
    if (band) {
        const Band quantiles = BandOf(values, years.size());
        out += ",\"low\":";
        AppendSeriesCodes(out, quantiles.low, range);
        out += ",\"median\":";
        AppendSeriesCodes(out, quantiles.median, range);
        out += ",\"high\":";
        AppendSeriesCodes(out, quantiles.high, range);
    }
    out += '}';
}

void AppendTracks(std::string& out, const std::vector<THtmlReport::File>& files, const std::vector<std::int32_t>& years,
                  const std::string& xName, const std::string& yName) {
    // Both columns are aligned on the same years, so x[i][k] and y[i][k] are one file's
    // coordinates in one year.
    const std::vector<std::vector<double>> x = Aligned::Column(files, years, xName);
    const std::vector<std::vector<double>> y = Aligned::Column(files, years, yName);
    Range xRange, yRange;
    for (std::size_t i = 0; i < files.size(); ++i)
        for (std::size_t k = 0; k < years.size(); ++k) {
            // A point is drawn only with both coordinates.
            if (!std::isfinite(x[i][k]) || !std::isfinite(y[i][k])) continue;
            xRange.Add(x[i][k]);
            yRange.Add(y[i][k]);
        }
    out += "{\"x\":{";
    AppendRange(out, xRange);
    out += "},\"y\":{";
    AppendRange(out, yRange);
    out += "},\"files\":[";
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i > 0) out += ',';
        out += '[';
        // Every year is coded even where only one coordinate is finite; that value is coded
        // against a range that may not include it.
        AppendSeriesCodes(out, x[i], xRange);
        out += ',';
        AppendSeriesCodes(out, y[i], yRange);
        out += ']';
    }
    out += "]}";
}

void AppendMap(std::string& out, const THtmlReport::Map& map) {
    out += "{\"path\":";
    AppendJsonString(out, map.path);
    out += ",\"names\":";
    // Names, locations and shares are lists in patch order; hull corners and population codes
    // refer to patches by that same index.
    AppendList(out, map.names, AppendText);
    out += ",\"x\":";
    AppendList(out, map.x, AppendNumber);
    out += ",\"y\":";
    AppendList(out, map.y, AppendNumber);
    out += ",\"share\":[";
    for (std::size_t i = 0; i < map.occupiedShare.size(); ++i) {
        if (i > 0) out += ',';
        AppendJsonRounded(out, map.occupiedShare[i], kShareDigits);
    }
    out += "],\"first\":";
    // Check allows an empty firstOccupied, which is then written as an empty list.
    AppendList(out, map.firstOccupied, AppendNumber);
    out += ",\"years\":";
    std::vector<std::int64_t> years(map.years.begin(), map.years.end());
    AppendList(out, years, AppendInteger);

    // The populations above 0, on a log scale from the smallest to the largest.
    Range range;
    for (const std::vector<double>& year : map.populations)
        for (const double value : year)
            if (value > 0.0) range.Add(std::log(value));
    const double span = range.Empty() ? 0.0 : range.max - range.min;
    out += ",\"population\":{\"min\":";
    // The range ends are turned back through exp, so the page gets populations rather than their
    // logarithms.
    AppendJsonNumber(out, range.Empty() ? kNaN : std::exp(range.min));
    out += ",\"max\":";
    AppendJsonNumber(out, range.Empty() ? kNaN : std::exp(range.max));
    out += ",\"years\":[";
    for (std::size_t k = 0; k < map.populations.size(); ++k) {
        if (k > 0) out += ',';
        out += '"';
        for (const double value : map.populations[k]) {
            std::uint32_t code = 0;
            if (value > 0.0 && std::isfinite(value))
                code = 1 + (span > 0.0 ? static_cast<std::uint32_t>(std::lround((std::log(value) - range.min) /
                                                                                span * (kPopulationTop - 1)))
                                       : 0u);
            AppendCode(out, code, kPopulationWidth);
        }
        out += '"';
    }
    out += "]},\"hulls\":[";
    for (std::size_t k = 0; k < map.hulls.size(); ++k) {
        if (k > 0) out += ',';
        std::vector<std::int64_t> corners(map.hulls[k].begin(), map.hulls[k].end());
        AppendList(out, corners, AppendInteger);
    }
    out += "]}";
}

// The year tables for the download: exact while they hold at most
// kTableValues values, else per year the 5th percentile, median and 95th
// percentile of each column across files.
void AppendTable(std::string& out, const std::vector<THtmlReport::File>& files,
                 const std::vector<std::int32_t>& years) {
    // The columns of the first file with any, which all files of one run of
    // the analysis share.
    std::vector<std::string> names;
    // Counts every cell of every file; the exact tables are written only while this stays within
    // kTableValues.
    std::size_t values = 0;
    for (const THtmlReport::File& file : files) {
        if (names.empty()) names = file.table.names;
        values += file.table.years.size() * file.table.names.size();
    }
    out += "{\"columns\":";
    AppendList(out, names, AppendText);
    // Each file is written with its own years and columns, so files with different spans need no
    // alignment.
    if (values <= THtmlReport::kTableValues) {
        out += ",\"exact\":true,\"files\":[";
        for (std::size_t i = 0; i < files.size(); ++i) {
            const TYearTable::Table& table = files[i].table;
            if (i > 0) out += ',';
            out += "{\"years\":";
            std::vector<std::int64_t> fileYears(table.years.begin(), table.years.end());
            AppendList(out, fileYears, AppendInteger);
            out += ",\"columns\":[";
            for (std::size_t c = 0; c < table.columns.size(); ++c) {
                if (c > 0) out += ',';
                AppendList(out, table.columns[c], AppendNumber);
            }
            out += "]}";
        }
        out += "]}";
        return;
    }
    // Beyond the limit each column is reduced to per-year percentiles across files on the union of
    // years; a file lacking a column counts as missing there.
    out += ",\"exact\":false,\"years\":";
    std::vector<std::int64_t> allYears(years.begin(), years.end());
    AppendList(out, allYears, AppendInteger);
    std::vector<Band> bands;
    for (const std::string& name : names) bands.push_back(BandOf(Aligned::Column(files, years, name), years.size()));
    // Writes "low", "median" and "high", each a list with one per-year list per column, reading
    // the Band through a pointer to member.
    for (const auto& [key, member] : {std::pair{"low", &Band::low}, std::pair{"median", &Band::median},
                                      std::pair{"high", &Band::high}}) {
        out += ",\"";
        out += key;
        out += "\":[";
        for (std::size_t c = 0; c < bands.size(); ++c) {
            if (c > 0) out += ',';
            AppendList(out, bands[c].*member, AppendSummary);
        }
        out += ']';
    }
    out += '}';
}

// The rates of change of every measure of the files' year tables
// (TRates::OfTable), in the measures of the first file with any: per file
// each statistic's value for every measure, or across more than kBandFiles
// files each statistic's 5th percentile, median and 95th percentile.
void AppendRates(std::string& out, const std::vector<THtmlReport::File>& files, bool band) {
    std::vector<std::string> measures;
    std::vector<std::vector<TRates::Rate>> rates;
    for (const THtmlReport::File& file : files) {
        // Rates are computed for every file, even where its measures differ from the first file's.
        rates.push_back(TRates::OfTable(file.table));
        // Measures come from the first file with any rates; a measure of a later file that is not
        // among them is dropped by the find below.
        if (measures.empty())
            for (const TRates::Rate& rate : rates.back()) measures.push_back(rate.measure);
    }
    using Statistic = double (*)(const TRates::Line&);
    // Captureless lambdas convert to the plain function pointer Statistic, so the list of
    // statistics can be a plain array.
    const std::pair<const char*, Statistic> statistics[] = {
        {"slope", [](const TRates::Line& line) { return line.slope; }},
        {"se", [](const TRates::Line& line) { return line.slopeSe; }},
        {"r2", [](const TRates::Line& line) { return line.rSquared; }},
        {"n", [](const TRates::Line& line) { return static_cast<double>(line.n); }},
    };
    // Per statistic, per file, its value for every measure (NaN where the
    // file lacks the measure).
    std::vector<std::vector<std::vector<double>>> values;
    for (const auto& statistic : statistics) {
        std::vector<std::vector<double>>& table = values.emplace_back();
        for (const std::vector<TRates::Rate>& fileRates : rates) {
            // One slot per measure, NaN until a rate of that measure is found for the file.
            std::vector<double>& row = table.emplace_back(measures.size(), kNaN);
            for (const TRates::Rate& rate : fileRates) {
                const auto at = std::find(measures.begin(), measures.end(), rate.measure);
                if (at != measures.end()) row[at - measures.begin()] = statistic.second(rate.line);
            }
        }
    }
    // {"slope":[...],"se":[...],"r2":[...],"n":[...]} of lists by statistic.
    const auto appendStatistics = [&](const auto& listOf) {
        out += '{';
        for (std::size_t s = 0; s < std::size(statistics); ++s) {
            if (s > 0) out += ',';
            out += '"';
            out += statistics[s].first;
            out += "\":";
            AppendList(out, listOf(s), AppendSummary);
        }
        out += '}';
    };
    out += "{\"measures\":";
    AppendList(out, measures, AppendText);
    if (!band) {
        out += ",\"files\":[";
        for (std::size_t f = 0; f < files.size(); ++f) {
            if (f > 0) out += ',';
            // One object per file, each statistic listing that file's value for every measure.
            appendStatistics([&](std::size_t s) { return values[s][f]; });
        }
        out += "]}";
        return;
    }
    std::vector<Band> bands;
    // Each statistic's files-by-measures table is reduced per measure to percentiles across files;
    // here BandOf's years are the measures.
    for (const std::vector<std::vector<double>>& table : values) bands.push_back(BandOf(table, measures.size()));
    for (const auto& [key, member] : {std::pair{"low", &Band::low}, std::pair{"median", &Band::median},
                                      std::pair{"high", &Band::high}}) {
        out += ",\"";
        out += key;
        out += "\":";
        // member is copied into the lambda by an init capture, since a structured binding cannot
        // be captured by name before C++20.
        appendStatistics([&, member = member](std::size_t s) { return bands[s].*member; });
    }
    out += '}';
}

// Rejects tables and maps whose lists disagree in length before any JSON is built, so the indexing
// below stays in bounds: one column per name, one value per year, one population per patch,
// corners below the patch count.
void Check(const THtmlReport::Content& content) {
    for (const THtmlReport::File& file : content.files) {
        const TYearTable::Table& table = file.table;
        bool sound = table.columns.size() == table.names.size();
        for (const std::vector<double>& column : table.columns) sound = sound && column.size() == table.years.size();
        if (!sound)
            throw std::invalid_argument("the year table of " + file.path +
                                        " does not hold one value per year in every named column");
    }
    if (!content.map) return;
    const THtmlReport::Map& map = *content.map;
    const std::size_t patches = map.names.size();
    // firstOccupied may be empty or else hold one entry per patch; populations and hulls need one
    // entry per slider year.
    bool sound = map.x.size() == patches && map.y.size() == patches && map.occupiedShare.size() == patches &&
                 (map.firstOccupied.empty() || map.firstOccupied.size() == patches) &&
                 map.populations.size() == map.years.size() && map.hulls.size() == map.years.size();
    // sound in the condition stops the loop at once when the sizes above already disagree, so a
    // short populations or hulls is never indexed.
    for (std::size_t k = 0; sound && k < map.years.size(); ++k) {
        sound = map.populations[k].size() == patches;
        for (const std::size_t corner : map.hulls[k]) sound = sound && corner < patches;
    }
    if (!sound)
        throw std::invalid_argument("the map of " + map.path +
                                    " does not hold one location, share and population per patch and year");
}

// A years table in two blocks of memory: its names, each ending in '\n',
// and its years followed by each column's values. A report keeps every
// file's table to the end: the analysing thread packs it, and the calling
// thread unpacks it, so that the analysing threads' memory is not broken
// up by a table's many small blocks left behind among the next files'
// (which slowed a thousand files down by a tenth).
struct PackedTable {
    std::string names;
    std::vector<double> values;

    // Of the years table: its first column is the year.
    explicit PackedTable(const TTable& table) {
        // Reserved once for every number of every column, the year column included.
        values.reserve(table.Rows() * table.columns.size());
        for (const TTable::Column& column : table.columns) {
            // The first column is the year and gets no name; names holds only the value columns,
            // each ending in '\n'.
            if (&column != &table.columns.front()) names += column.name + '\n';
            values.insert(values.end(), column.numbers.begin(), column.numbers.end());
        }
    }

    TYearTable::Table Unpack() const {
        TYearTable::Table table;
        // Splits at each '\n'; since every name ends in one, each gives exactly one name.
        for (std::size_t start = 0, end; (end = names.find('\n', start)) != std::string::npos; start = end + 1)
            table.names.push_back(names.substr(start, end - start));
        // values holds the year column and one column per name, each years long: 2 names and 30
        // values give 10 years.
        const std::size_t years = values.size() / (table.names.size() + 1);
        // The years were stored as doubles with the other columns and are cast back to int32.
        for (std::size_t i = 0; i < years; ++i) table.years.push_back(static_cast<std::int32_t>(values[i]));
        for (std::size_t c = 1; c <= table.names.size(); ++c)
            table.columns.emplace_back(values.begin() + c * years, values.begin() + (c + 1) * years);
        return table;
    }
};

// The header's texts of the settings that change the table.
std::vector<std::string> SettingsOf(std::int32_t startYear, const TYearTable::Options& options) {
    // The start year is always listed; each option is listed only when set, in the text of its
    // command-line flag, such as an edge as share:axis:high or low.
    std::vector<std::string> settings{"start year " + std::to_string(startYear)};
    if (options.km) settings.emplace_back("--km");
    if (options.cleanRunLength) settings.push_back("--clean " + std::to_string(*options.cleanRunLength));
    for (const TYearTable::Edge& edge : options.edges)
        settings.push_back("--edge " + TNumberText::Shortest(edge.share) + ":" + edge.axis + ":" +
                           (edge.fromHigh ? "high" : "low"));
    for (const TYearTable::Smoothing& smoothing : options.smoothings) {
        using Kind = TYearTable::Smoothing::Kind;
        // Exponential smoothing is shown by its weight, median and mean smoothing by their window.
        settings.push_back("--smooth " + (smoothing.kind == Kind::Exponential
                                              ? "exp:" + TNumberText::Shortest(smoothing.weight)
                                              : (smoothing.kind == Kind::Median ? "median:" : "mean:") +
                                                    std::to_string(smoothing.window)));
    }
    if (options.shiftFrom) settings.push_back("--shift-from " + std::to_string(*options.shiftFrom));
    if (options.mcpPercent) settings.push_back("--mcp-percent " + TNumberText::Shortest(*options.mcpPercent));
    if (options.turnover) settings.emplace_back("--turnover");
    // A threshold of 0 is not listed.
    if (options.occupiedAbove != 0.0)
        settings.push_back("--occupied-above " + TNumberText::Shortest(options.occupiedAbove));
    return settings;
}

// Today's date as YYYY-MM-DD, local time.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    // localtime_s and localtime_r fill local without a shared static buffer; a failed conversion
    // leaves the text empty.
    const bool known = localtime_s(&local, &now) == 0;
#else
    const bool known = localtime_r(&now, &local) != nullptr;
#endif
    // An empty text when the time cannot be converted, so the report's date is then an empty
    // string.
    char text[16] = "";
    if (known) std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

}  // namespace

THtmlReport::Map THtmlReport::MakeMap(TPatches* patches, const std::string& path, bool km) {
    Map map;
    map.path = path;
    // With km the map's coordinates are multiplied by the resolution; the hulls below are looked
    // up by the raw coordinates.
    const double scale = km ? patches->GetResolution() : 1.0;
    const std::vector<std::int32_t> years = TCentroidTools::MakeYearList(patches);
    const auto count = static_cast<std::size_t>(patches->GetNumPatches());

    // The years on the slider: all of them, or every stride-th with the last.
    const std::size_t most = std::max<std::size_t>(2, kMapValues / std::max<std::size_t>(1, count));
    // stride is the ceiling of (years - 1) / (most - 1), so the sampled years together with the
    // last never exceed most.
    const std::size_t stride = years.size() <= most ? 1 : (years.size() - 1 + most - 2) / (most - 1);
    for (std::size_t i = 0; i < years.size(); i += stride) map.years.push_back(years[i]);
    if (!years.empty() && map.years.back() != years.back()) map.years.push_back(years.back());

    // Every slider year starts with NaN for every patch; a patch lacking that year keeps NaN,
    // which the map codes as 0.
    map.populations.assign(map.years.size(), std::vector<double>(count, kNaN));
    // Each patch's location as a point for the hulls, and which patch a
    // location (of the first patch there) is.
    std::vector<std::unique_ptr<TPoint>> locations;
    // Maps a raw location to the first patch found there, since emplace keeps the first, so hull
    // corners, which are points, can be turned back into patch indices.
    std::map<std::pair<double, double>, std::size_t> indexOf;
    std::size_t index = 0;
    patches->ForEachPatch([&](const TPatch* patch) {
        map.names.push_back(patch->GetName());
        map.x.push_back(patch->GetX() * scale);
        map.y.push_back(patch->GetY() * scale);
        // Every patch gets a location, even a non-finite one, so locations[i] lines up with patch
        // index i.
        locations.push_back(std::make_unique<TPoint>(patch->GetX(), patch->GetY()));
        // Non-finite locations are left out of indexOf.
        if (std::isfinite(patch->GetX()) && std::isfinite(patch->GetY()))
            indexOf.emplace(std::pair{patch->GetX(), patch->GetY()}, index);
        std::size_t occupied = 0;
        // Counts the years in the list's span with a population above 0.
        if (!years.empty())
            patch->ForEachYearIn(years.front(), years.back(), [&](std::int32_t, double value) {
                if (value > 0.0) ++occupied;
            });
        // E.g. 30 listed years with 12 occupied give 0.4; with no years the share is NaN.
        map.occupiedShare.push_back(years.empty() ? kNaN
                                                  : static_cast<double>(occupied) / static_cast<double>(years.size()));
        for (std::size_t k = 0; k < map.years.size(); ++k)
            if (patch->HasYear(map.years[k])) map.populations[k][index] = patch->GetYear(map.years[k]);
        ++index;
    });

    // One entry per history that TPatchHistory::Make gives; Check later requires none or one per
    // patch.
    for (const TPatchHistory::History& history : TPatchHistory::Make(patches))
        map.firstOccupied.push_back(history.firstOccupied);

    // The home ranges: the hulls of the patches occupied (population above
    // 0) in each year, as GetMCPArea measures them.
    std::vector<TPoint*> occupied;
    std::vector<std::unique_ptr<TPoint>> corners;
    for (const std::vector<double>& populations : map.populations) {
        occupied.clear();
        for (std::size_t i = 0; i < count; ++i)
            if (populations[i] > 0.0) occupied.push_back(locations[i].get());
        // Room for every corner first, so that taking them over cannot throw.
        corners.clear();
        corners.reserve(occupied.size());
        // The corners that FindConvexHull returns are taken over by unique_ptr and deleted when
        // corners is next cleared or destroyed.
        for (TPoint* corner : TPointTools::FindConvexHull(occupied)) corners.emplace_back(corner);
        std::vector<std::size_t>& hull = map.hulls.emplace_back();
        // Each corner is looked up by its raw coordinates; at throws when no patch location
        // matches.
        for (const std::unique_ptr<TPoint>& corner : corners) hull.push_back(indexOf.at({corner->X(), corner->Y()}));
    }
    return map;
}

void THtmlReport::Write(const Content& content, std::ostream& out) {
    // Check runs first, so a bad table or map throws before anything is written to out.
    Check(content);
    const std::vector<std::int32_t> years = Aligned::Years(content.files);
    // Above kBandFiles files the charts add percentile bands and the rates are given as
    // percentiles only.
    const bool band = content.files.size() > kBandFiles;
    // Picks the _km columns of the weighted centre when the tables are in km.
    const std::string suffix = content.km ? "_km" : "";

    std::string json = "{\"version\":";
    AppendJsonString(json, content.version);
    json += ",\"date\":";
    AppendJsonString(json, content.date);
    json += ",\"settings\":";
    AppendList(json, content.settings, AppendText);
    json += ",\"unit\":";
    json += content.km ? "\"km\"" : "\"map units\"";
    json += ",\"files\":[";
    for (std::size_t i = 0; i < content.files.size(); ++i) {
        const TYearTable::Table& table = content.files[i].table;
        if (i > 0) json += ',';
        json += "{\"path\":";
        AppendJsonString(json, content.files[i].path);
        json += ",\"first\":";
        json += table.years.empty() ? "null" : std::to_string(table.years.front());
        json += ",\"last\":";
        json += table.years.empty() ? "null" : std::to_string(table.years.back());
        const auto patches = std::find(table.names.begin(), table.names.end(), "patches");
        json += ",\"patches\":";
        // The patches column's value in the file's first year; NaN when the column is missing or
        // the file has no years.
        AppendJsonNumber(json, patches == table.names.end() || table.years.empty()
                                   ? kNaN
                                   : table.columns[patches - table.names.begin()].front());
        json += '}';
    }
    json += "],\"years\":";
    std::vector<std::int64_t> allYears(years.begin(), years.end());
    AppendList(json, allYears, AppendInteger);
    json += ",\"band\":";
    json += band ? "true" : "false";

    json += ",\"charts\":[";
    const std::pair<std::string, const char*> charts[] = {
        {"occupied_share", "share"},
        {"total_population", "population"},
        {content.km ? "mcp_area_km2" : "mcp_area", "area"},
        {content.coordinate.empty() ? "weighted_centre_y" + suffix : content.coordinate, "coordinate"}};
    bool first = true;
    for (const auto& [column, kind] : charts) {
        // Charts whose column no file holds are left out; first keeps the commas between the ones
        // written.
        if (!HasColumn(content.files, column)) continue;
        if (!first) json += ',';
        first = false;
        AppendChart(json, content.files, years, column, kind, band);
    }
    json += "],\"tracks\":";
    const std::string trackX = "weighted_centre_x" + suffix, trackY = "weighted_centre_y" + suffix;
    if (HasColumn(content.files, trackX) && HasColumn(content.files, trackY))
        AppendTracks(json, content.files, years, trackX, trackY);
    else
        json += "null";
    json += ",\"map\":";
    if (content.map)
        AppendMap(json, *content.map);
    else
        json += "null";
    json += ",\"table\":";
    AppendTable(json, content.files, years);
    json += ",\"rates\":";
    AppendRates(json, content.files, band);
    json += '}';

    // The head and tail are null-terminated arrays of text pieces; the JSON goes between them as
    // it is.
    for (const char* const* piece = app_detail::kHtmlPageHead; *piece != nullptr; ++piece) out << *piece;
    out << json;
    for (const char* const* piece = app_detail::kHtmlPageTail; *piece != nullptr; ++piece) out << *piece;
}

void THtmlReport::WriteFile(const Content& content, const std::string& path) {
    // The whole page is built in memory first, so a failure in Write throws before
    // TWholeFile::Write is called.
    std::ostringstream page;
    Write(content, page);
    TWholeFile::Write(path, page.str(), "the report");
}

void THtmlReport::CheckFiles(const FilesRequest& request) {
    TFileRunner::CheckPaths(request.paths);
    TYearTable::CheckOptions(request.options);
    // The report must not overwrite any input, standard input included where the system can tell.
    TFileRunner::CheckOutput(request.output, "the report", request.paths);
}

std::vector<THtmlReport::FileFailure> THtmlReport::FromFiles(const FilesRequest& request,
                                                             const TFileRunner::Hooks& hooks) {
    // Every check runs before any file is read.
    CheckFiles(request);
    Content content;
    std::vector<FileFailure> failures;
    // One slot per file for its packed table, filled in the analysed hook and emptied in the
    // delivered hook.
    std::vector<std::optional<PackedTable>> packed(request.paths.size());
    std::optional<Map> map;
    TFileRunner::Hooks reportHooks = hooks;
    reportHooks.withPatches = [&](std::size_t i, TPatches* patches) {
        // Only the first file's patches give the map; every index is also passed on to the
        // caller's hook.
        if (i == 0) map = MakeMap(patches, request.paths[0], request.options.km);
        if (hooks.withPatches) hooks.withPatches(i, patches);
    };
    reportHooks.analysed = [&](std::size_t i, const TTable* table) {
        // A null table leaves the slot empty; the packing runs in this hook, ahead of delivery.
        if (table) packed[i].emplace(*table);
        if (hooks.analysed) hooks.analysed(i, table);
    };
    reportHooks.delivered = [&](std::size_t i, const TFailure* failure) {
        if (hooks.delivered) hooks.delivered(i, failure);
        // A failed file drops its slot and is recorded with its index and failure, leaving no
        // entry in content.files.
        if (failure) {
            packed[i].reset();
            failures.push_back({i, *failure});
            return;
        }
        // A file delivered without a failure is unpacked into content and its packed copy freed at
        // once.
        content.files.push_back({request.paths[i], packed[i]->Unpack()});
        packed[i].reset();
    };
    TTables::Request table;
    table.options = request.options;
    TFileRunner::Each(request.paths, request.startYear, table, request.jobs, reportHooks);
    // No report is written when no table succeeded, or when allOrNothing is set and any file
    // failed; the failures are returned either way.
    if (content.files.empty() || (request.allOrNothing && !failures.empty())) return failures;
    content.settings = SettingsOf(request.startYear, request.options);
    content.version = request.version;
    content.date = Today();
    content.km = request.options.km;
    // The map of the first file only, and only when its table is shown.
    if (!failures.empty() && failures.front().file == 0) map.reset();
    content.map = std::move(map);
    // Written only after every file has been delivered, so the page holds every table that
    // succeeded.
    WriteFile(content, request.output);
    return failures;
}
