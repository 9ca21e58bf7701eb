// quorvane-analyze [OPTIONS] START_YEAR FILE...
//
// Writes one table of range-shift and home-range figures per year for one
// or many MP files: a header line, then one line per file and year, in the
// order of the files given. Files are analysed on N threads (--jobs): as
// many files at once as there are threads, each file with its share of them.
// Exit status: 0 on success (and for --help and --version), 1 for a bad
// option or value, 2 when any file could not be analysed (the others still
// are) or the table cannot be written. With --html, also writes a report of
// all files as one self-contained HTML page.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "analysis/TNumberText.h"
#include "analysis/TYearTable.h"
#include "app/TAnalyses.h"
#include "app/TFailure.h"
#include "app/TFileRunner.h"
#include "app/TFileGroups.h"
#include "app/THtmlReport.h"
#include "app/TOptionValue.h"
#include "app/TRunTables.h"
#include "app/TSvgMap.h"
#include "cli/TCsvText.h"
#include "cli/TProgressLine.h"
#include "model/TPatches.h"

namespace {

constexpr const char* kProgram = "quorvane-analyze";

constexpr const char* kDescription = R"(Writes, for every simulated year of each MP file, where the population's
centre lies, how the range margins and the home range change, and more:
one table with a header line and one line per file and year, which R's
read.csv, pandas' read_csv and spreadsheets read as it is. Coordinates,
distances and areas are in map units (squared for areas) unless --km is
given. A year without a value (no occupied patch) reads NA.)";

constexpr const char* kFooter = R"(Columns: file, year, patches, occupied (population above 0), occupied_share
(0 to 1), total_population, centre_x, centre_y, weighted_centre_x,
weighted_centre_y, mcp_area, min_x, max_x, min_y, max_y, then those of the
options above in the order of this list. With --group, a column group
after file.

--table summary: one row per group and year: group, year, files, and for
every column C above, C_mean, C_sd and C_q05, C_q50, C_q95 (--quantiles)
over the group's files. --table risk: group, year, files, risk (the share
of the group's files fallen below the threshold by then), minimum_mean,
minimum_q05, ... (the expected minimum population and its quantiles) and
median_years_to_threshold.

Examples:
  quorvane-analyze 2001 results.mp > table.csv
  quorvane-analyze --jobs 4 --km 2001 runs/*.mp > runs.csv
  quorvane-analyze --edge 0.1:y:high --smooth median:5 --shift-from 2001 2001 results.mp
  quorvane-analyze --svg map.svg 2001 results.mp > table.csv
  quorvane-analyze --html report.html 2001 runs/*.mp > runs.csv
  quorvane-analyze --table summary --group '(scen[A-Z])_rep' 2001 runs/*.mp
  quorvane-analyze --table risk --threshold 500 --below-years 3 2001 runs/*.mp

Exit status: 0 done; 1 a bad option or value (one line on standard error);
2 a file that could not be analysed (named on standard error with the
cause; the other files are still analysed) or a table that cannot be
written.)";

// A year table in two blocks of memory: its names, each ending in '\n', and
// its years followed by each column's values.
struct PackedTable {
    std::string names;
    std::vector<double> values;

    explicit PackedTable(const TYearTable::Table& table) : values(table.years.begin(), table.years.end()) {
        for (const std::string& name : table.names) names += name + '\n';
        values.reserve(table.years.size() * (table.columns.size() + 1));
        for (const std::vector<double>& column : table.columns) values.insert(values.end(), column.begin(), column.end());
    }

    TYearTable::Table Unpack() const {
        TYearTable::Table table;
        for (std::size_t start = 0, end; (end = names.find('\n', start)) != std::string::npos; start = end + 1)
            table.names.push_back(names.substr(start, end - start));
        const std::size_t years = values.size() / (table.names.size() + 1);
        for (std::size_t i = 0; i < years; ++i) table.years.push_back(static_cast<std::int32_t>(values[i]));
        for (std::size_t c = 1; c <= table.names.size(); ++c)
            table.columns.emplace_back(values.begin() + c * years, values.begin() + (c + 1) * years);
        return table;
    }
};

// What one file gave: its header and rows, or its failure; for the HTML
// report also its table and, for the first file, its map. The report keeps
// every file's table to the end: the analysing thread hands it over packed,
// and the calling thread unpacks it, so that the analysing threads' memory
// is not broken up by a table's many small blocks left behind among the next
// files' (which slowed a thousand files down by a tenth).
struct FileOutcome {
    std::string header;
    std::string rows;
    TFailure failure;
    bool failed = false;
    std::string note;  // a line for standard error that is no failure
    std::optional<PackedTable> table;
    std::optional<THtmlReport::Map> map;
};

// Which parts of a file's outcome the HTML report keeps.
enum class ForReport { Nothing, Table, TableAndMap };

// Analyses one file into its outcome on the threads given; never throws.
void AnalyseFile(const std::string& path, const std::optional<std::string>& group, std::int32_t startYear,
                 unsigned threads, const TYearTable::Options& options, char delimiter, const std::string& svgPath,
                 ForReport forReport, FileOutcome& outcome) {
    try {
        const std::string name = path == "-" ? "standard input" : path;
        const TYearTable::Table table =
            TAnalyses::FileTable(path, startYear, options, threads, [&](TPatches* patches) {
                if (forReport == ForReport::TableAndMap) outcome.map = THtmlReport::MakeMap(patches, path, options.km);
                if (svgPath.empty()) return;
                TSvgMap::Options mapOptions;
                mapOptions.km = options.km;
                mapOptions.title = name;
                const TSvgMap::Result map = TSvgMap::Draw(patches, mapOptions);  // before the file is opened
                std::ofstream svg(svgPath, std::ios::binary);
                svg << map.svg;
                svg.close();
                if (!svg) throw std::runtime_error("cannot write the map " + svgPath + ": " + std::strerror(errno));
                if (map.patchesLeftOut > 0)
                    outcome.note = name + ": the map leaves out " + std::to_string(map.patchesLeftOut) +
                                   (map.patchesLeftOut == 1 ? " patch" : " patches") +
                                   " with a coordinate that is not finite";
            });
        outcome.header = TCsvText::Header(group ? std::vector<std::string_view>{"file", "group"}
                                                : std::vector<std::string_view>{"file"},
                                          table, delimiter);
        outcome.rows = TCsvText::Rows(group ? std::vector<std::string_view>{path, *group}
                                            : std::vector<std::string_view>{path},
                                      table, delimiter);
        if (forReport != ForReport::Nothing) outcome.table.emplace(table);
    } catch (...) {
        outcome.failed = true;
        outcome.failure = TFailure::OfCurrent(path == "-" ? "standard input" : path);
    }
}

// Throws when standard output has failed.
void CheckWritten() {
    if (!std::cout)
        throw std::runtime_error(std::string("cannot write the table") +
                                 (errno != 0 ? std::string(": ") + std::strerror(errno) : ""));
}

// The size of each file (0 for standard input or when unknown).
std::vector<std::uint64_t> SizesOf(const std::vector<std::string>& paths) {
    std::vector<std::uint64_t> sizes;
    for (const std::string& path : paths) {
        std::error_code error;
        const std::uintmax_t size = path == "-" ? 0 : std::filesystem::file_size(path, error);
        sizes.push_back(error ? 0 : static_cast<std::uint64_t>(size));
    }
    return sizes;
}

// The HTML report's header texts: the settings that change the table.
std::vector<std::string> ReportSettings(std::int32_t startYear, const TYearTable::Options& options,
                                        const std::vector<std::string>& edges,
                                        const std::vector<std::string>& smoothings) {
    std::vector<std::string> settings{"start year " + std::to_string(startYear)};
    if (options.km) settings.emplace_back("--km");
    if (options.cleanRunLength) settings.push_back("--clean " + std::to_string(*options.cleanRunLength));
    for (const std::string& edge : edges) settings.push_back("--edge " + edge);
    for (const std::string& smoothing : smoothings) settings.push_back("--smooth " + smoothing);
    if (options.shiftFrom) settings.push_back("--shift-from " + std::to_string(*options.shiftFrom));
    if (options.mcpPercent) settings.push_back("--mcp-percent " + TNumberText::Shortest(*options.mcpPercent));
    return settings;
}

// Today's date as YYYY-MM-DD, local time.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    char text[16] = "";
    if (const std::tm* local = std::localtime(&now)) std::strftime(text, sizeof text, "%Y-%m-%d", local);
    return text;
}

// Whether the two paths name one file: the same text, or one existing file.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return a == b || std::filesystem::equivalent(a, b, error);
}

// Writes the summary or the risk of the files, with a progress line and
// their failures on standard error; the exit status.
int WriteRunTable(const std::vector<std::string>& files, std::int32_t startYear, const TYearTable::Options& options,
                  const std::optional<std::string>& groupPattern, const TRunTables::Options& runOptions,
                  unsigned jobs, char delimiter) {
    const std::vector<std::uint64_t> sizes = SizesOf(files);
    const std::uint64_t totalBytes = std::accumulate(sizes.begin(), sizes.end(), std::uint64_t{0});
    std::size_t filesDone = 0;
    std::uint64_t bytesDone = 0;
    bool failed = false;
    try {
        TProgressLine progress(std::cerr, isatty(STDERR_FILENO) != 0, files.size(), totalBytes);
        const std::vector<TGroupTable> groups = TRunTables::FromFiles(
            files, startYear, options, groupPattern, runOptions, jobs,
            [&](std::size_t i, const TFailure* failure) {
                ++filesDone;
                bytesDone += sizes[i];
                if (failure == nullptr) return;
                progress.Clear();
                std::cerr << kProgram << ": " << failure->message << '\n';
                failed = true;
            },
            [&] { progress.Update(filesDone, bytesDone); }, std::chrono::milliseconds(200));
        progress.Clear();
        errno = 0;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (g == 0) std::cout << TCsvText::Header({"group"}, groups[g].table, delimiter);
            std::cout << TCsvText::Rows({groups[g].group}, groups[g].table, delimiter);
            CheckWritten();
        }
        std::cout.flush();
        CheckWritten();
    } catch (...) {
        std::cerr << kProgram << ": " << TFailure::OfCurrent().message << '\n';
        return 2;
    }
    return failed ? 2 : 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    CLI::App app(kDescription, kProgram);
    app.footer(kFooter);
    app.set_version_flag("--version", std::string(kProgram) + " " + QUORVANE_VERSION, "Print the version and exit");
    app.get_formatter()->column_width(28);

    // Values are taken as text and checked after parsing, with the
    // messages that the Python and R packages give for the same values.
    std::string startYearText;
    std::vector<std::string> files;
    std::string delimiter = ",";
    bool km = false;
    std::string cleanText;
    std::vector<std::string> edges;
    std::vector<std::string> smoothings;
    std::string shiftFromText;
    std::string mcpPercentText;
    std::string jobsText;
    std::string svgPath;
    std::string htmlPath;
    std::string tableText = "years";
    std::string groupText;
    std::string quantilesText;
    std::string thresholdText;
    std::string belowYearsText;
    std::string thresholdOnText;

    // An option whose text parse accepts, or rejects by throwing
    // std::invalid_argument with the message to show.
    const auto addChecked = [&app](const std::string& name, auto& variable, const std::string& description,
                                   const std::string& typeName, auto parse) {
        app.add_option(name, variable, description)
            ->type_name(typeName)
            ->check(CLI::Validator(
                [parse](std::string& text) {
                    try {
                        parse(text);
                        return std::string();
                    } catch (const std::invalid_argument& e) {
                        return std::string(e.what());
                    }
                },
                ""));
    };

    app.add_option("START_YEAR", startYearText, "The calendar year of each file's first simulated year, such as 2001")
        ->type_name("")
        ->required();
    app.add_option("FILE", files, "MP files of model runs; - reads standard input (once)")
        ->type_name("")
        ->required();
    addChecked("--delimiter", delimiter,
               "The one character between fields (default ,), or the word tab; fields that hold it are quoted. "
               "Example: --delimiter ';'",
               "CHAR", [](const std::string& text) {
                   if (text != "tab" && (text.size() != 1 || text == "\"" || text == "\n" || text == "\r"))
                       throw std::invalid_argument(
                           "the delimiter must be one character other than a quote or a line break, or the word tab");
               });
    app.add_flag("--km", km,
                 "Coordinates and distances in km (times the file's map resolution), areas in km2; the column "
                 "names end in _km and _km2. Example: --km");
    app.add_option("--clean", cleanText,
                   "Analyse only the patches that hold a population in N consecutive years (patch cleaning). "
                   "Example: --clean 3")
        ->type_name("N");
    app.add_option("--edge", edges,
                   "Add the plain and weighted centres of the subpopulation holding SHARE of each year's population, "
                   "cut from the low or high end along x or y; may be repeated. Example: --edge 0.1:y:high (the "
                   "northern tenth) adds edge_y_high_0.1_centre_x and others")
        ->type_name("SHARE:AXIS:FROM");
    app.add_option("--smooth", smoothings,
                   "Add smoothed tracks of every centre: running median or mean over W years, or exponential "
                   "smoothing with weight A; may be repeated. Example: --smooth median:5 adds centre_x_median_5 and "
                   "others")
        ->type_name("median:W|mean:W|exp:A");
    app.add_option("--shift-from", shiftFromText,
                   "Add each centre's shift from its position in YEAR (x, y, distance, and bearing in degrees "
                   "clockwise from growing y); NA before YEAR. Example: --shift-from 2001 adds centre_shift_x and "
                   "others")
        ->type_name("YEAR");
    app.add_option("--mcp-percent", mcpPercentText,
                   "Add the area of the minimum convex polygon of the P percent of occupied patches nearest to the "
                   "year's centre (0 below three patches). Example: --mcp-percent 95 adds mcp_95_area")
        ->type_name("P");
    app.add_option("--jobs", jobsText,
                   "Analyse the files on N threads (default: the number of cores): N files at once, or fewer "
                   "files sharing the threads; rows keep the order of the files. Example: --jobs 2")
        ->type_name("N");
    app.add_option("--svg", svgPath,
                   "Draw a map of one input file as SVG: patches (filled: occupied in the last year), the "
                   "weighted centre's track, the first and last year's minimum convex polygons. Example: --svg "
                   "map.svg")
        ->type_name("FILE");
    app.add_option("--html", htmlPath,
                   "Write a report of all files as one self-contained HTML page: charts over the years, a map with "
                   "a year slider, the table as a CSV download. Example: --html report.html")
        ->type_name("FILE");

    app.add_option("--table", tableText,
                   "The table to write: years (default: one row per file and year), summary (one row per group and "
                   "year: the mean, sd and quantiles of every column over the files) or risk (per group and year, "
                   "the share of files fallen below --threshold, and the expected minimum). Example: --table summary")
        ->type_name("NAME");
    app.add_option("--group", groupText,
                   "Group the files by the first capture group of a regular expression (ECMAScript) found in each "
                   "path; a path without it is an error. Adds a column group after file. Example: --group "
                   "'(scen[A-Z])_rep'")
        ->type_name("REGEX");
    app.add_option("--quantiles", quantilesText,
                   "The probabilities of the quantiles of --table summary and risk (default 0.05,0.5,0.95). Example: "
                   "--quantiles 0.025,0.975 adds occupied_q02.5 and others")
        ->type_name("P,P,...");
    app.add_option("--threshold", thresholdText,
                   "The threshold of --table risk: a file falls below it when its total population is less than N "
                   "for --below-years consecutive years. Example: --threshold 500")
        ->type_name("N");
    app.add_option("--below-years", belowYearsText,
                   "The consecutive years below --threshold in which a file falls below it (default 1). Example: "
                   "--below-years 3")
        ->type_name("D");
    app.add_option("--threshold-on", thresholdOnText,
                   "What --threshold applies to: the total population (total, the default) or the number of "
                   "occupied patches (occupied); also the minimum of --table risk. Example: --threshold-on occupied")
        ->type_name("total|occupied");

    try {
        app.parse(argc, argv);
        if (!svgPath.empty() && files.size() != 1)
            throw CLI::ValidationError("--svg", "--svg draws the map of one file, but " +
                                                    std::to_string(files.size()) + " files are given");
        if (!htmlPath.empty()) {
            if (htmlPath == "-")
                throw CLI::ValidationError("--html", "--html needs a file: the table goes to standard output");
            for (const std::string& file : files)
                if (file != "-" && SameFile(htmlPath, file))
                    throw CLI::ValidationError("--html", "--html " + htmlPath + " is one of the input files");
            if (!svgPath.empty() && SameFile(htmlPath, svgPath))
                throw CLI::ValidationError("--html", "--html and --svg name the same file " + htmlPath);
        }
    } catch (const CLI::Success& e) {  // --help, --version
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << kProgram << ": " << e.what() << " (see " << kProgram << " --help)\n";
        return 1;
    }

    std::int32_t startYear = 0;
    TYearTable::Options options;
    TRunTables::Options runOptions;
    std::optional<std::string> groupPattern;
    std::vector<std::optional<std::string>> groups(files.size());
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    try {
        using Whole = TOptionValue::Whole;
        startYear = TOptionValue::WholeNumber(Whole::StartYear, startYearText);
        options.km = km;
        if (app.count("--clean") > 0) options.cleanRunLength = TOptionValue::WholeNumber(Whole::RunLength, cleanText);
        for (const std::string& text : edges) options.edges.push_back(TOptionValue::Edge(text));
        for (const std::string& text : smoothings) options.smoothings.push_back(TOptionValue::Smoothing(text));
        if (app.count("--shift-from") > 0)
            options.shiftFrom = TOptionValue::WholeNumber(Whole::ShiftYear, shiftFromText);
        if (app.count("--mcp-percent") > 0) options.mcpPercent = TOptionValue::Percent(mcpPercentText);
        if (app.count("--jobs") > 0) jobs = static_cast<unsigned>(TOptionValue::WholeNumber(Whole::Jobs, jobsText));
        runOptions.kind = TRunTables::Named(tableText);
        if (app.count("--quantiles") > 0) runOptions.quantiles = TOptionValue::Quantiles(quantilesText);
        if (app.count("--threshold") > 0) runOptions.threshold = TOptionValue::Threshold(thresholdText);
        if (app.count("--below-years") > 0)
            runOptions.belowYears = TOptionValue::WholeNumber(Whole::BelowYears, belowYearsText);
        if (app.count("--threshold-on") > 0) runOptions.measure = TOptionValue::ThresholdOn(thresholdOnText);
        TRunTables::CheckOptions(runOptions);
        if (runOptions.kind != TRunTables::Kind::Years && (!svgPath.empty() || !htmlPath.empty()))
            throw std::invalid_argument("--svg and --html draw the files' year tables: give them without --table " +
                                        tableText);
        TFileRunner::CheckPaths(files);
        if (app.count("--group") > 0) {
            groupPattern = groupText;
            const std::vector<std::string> named = TFileGroups::Of(groupPattern, files);
            groups.assign(named.begin(), named.end());
        }
    } catch (...) {
        const TFailure failure = TFailure::OfCurrent();
        std::cerr << kProgram << ": " << failure.message << '\n';
        return failure.kind == TFailure::Kind::RefusedValue ? 1 : 2;
    }
    const char separator = delimiter == "tab" ? '\t' : delimiter[0];
    if (runOptions.kind != TRunTables::Kind::Years)
        return WriteRunTable(files, startYear, options, groupPattern, runOptions, jobs, separator);

    const std::vector<std::uint64_t> sizes = SizesOf(files);
    const std::uint64_t totalBytes = std::accumulate(sizes.begin(), sizes.end(), std::uint64_t{0});
    std::vector<FileOutcome> outcomes(files.size());
    std::atomic<std::uint64_t> bytesDone{0};
    std::atomic<std::size_t> filesDone{0};
    bool failed = false;
    bool headerWritten = false;
    THtmlReport::Content report;
    try {
        TProgressLine progress(std::cerr, isatty(STDERR_FILENO) != 0, files.size(), totalBytes);
        TFileRunner::Run(
            files.size(), jobs,
            [&](std::size_t i, unsigned threads) {
                const ForReport forReport = htmlPath.empty() ? ForReport::Nothing
                                            : i == 0         ? ForReport::TableAndMap
                                                             : ForReport::Table;
                AnalyseFile(files[i], groups[i], startYear, threads, options, separator, svgPath, forReport,
                            outcomes[i]);
                bytesDone += sizes[i];
                ++filesDone;
            },
            [&](std::size_t i) {
                FileOutcome outcome = std::move(outcomes[i]);
                if (!outcome.note.empty()) {
                    progress.Clear();
                    std::cerr << kProgram << ": " << outcome.note << '\n';
                }
                if (outcome.failed) {
                    progress.Clear();
                    std::cerr << kProgram << ": " << outcome.failure.message << '\n';
                    failed = true;
                    return;
                }
                errno = 0;
                if (!headerWritten) std::cout << outcome.header;
                headerWritten = true;
                std::cout << outcome.rows;
                CheckWritten();
                if (outcome.table) report.files.push_back({files[i], outcome.table->Unpack()});
                if (outcome.map) report.map = std::move(outcome.map);
            },
            [&] { progress.Update(filesDone, bytesDone); }, std::chrono::milliseconds(200));
        errno = 0;
        std::cout.flush();
        CheckWritten();
        if (!report.files.empty()) {
            report.settings = ReportSettings(startYear, options, edges, smoothings);
            report.version = QUORVANE_VERSION;
            report.date = Today();
            report.km = km;
            THtmlReport::WriteFile(report, htmlPath);
        }
    } catch (...) {
        std::cerr << kProgram << ": " << TFailure::OfCurrent().message << '\n';
        return 2;
    }
    return failed ? 2 : 0;
}
