// quorvane-analyze [OPTIONS] START_YEAR FILE...
//
// Writes one table of range-shift and home-range figures for one or many MP
// files: a header line, then the lines of each file in the order of the
// files given, one per year (the default), patch or measure (--table).
// Files are analysed on N threads (--jobs): as many files at once as there
// are threads, each file with its share of them.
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
#include <iostream>
#include <memory>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "analysis/TNumberText.h"
#include "analysis/TYearTable.h"
#include "app/TFailure.h"
#include "app/TFileGroups.h"
#include "app/TFileRunner.h"
#include "app/THtmlReport.h"
#include "app/TOptionValue.h"
#include "app/TRunTables.h"
#include "app/TSvgMap.h"
#include "app/detail/TWholeFile.h"
#include "cli/TArgumentOrder.h"
#include "cli/TClosedStreams.h"
#include "app/TTable.h"
#include "app/TTables.h"
#include "cli/TCsvText.h"
#include "cli/TProgressLine.h"
#include "model/TPatches.h"
#include "model/detail/TMessageText.h"

#if defined(_WIN32)
#include "cli/TWindowsCommand.h"
#endif

namespace {

// The prefix of every line this command writes to standard error, and the name in the --version
// text.
constexpr const char* kProgram = "quorvane-analyze";

constexpr const char* kDescription = R"(Writes, for every simulated year of each MP file, where the population's
centre lies, how the range margins and the home range change, and more:
one table with a header line and one line per file and year, which R's
read.csv, pandas' read_csv and spreadsheets read as it is. Coordinates,
distances and areas are in map units (squared for areas) unless --km is
given. A year without a value (no occupied patch) reads NA.)";

// Printed by --help after the list of options.
constexpr const char* kFooter = R"(Columns of the years table: file, year, patches, occupied (population above
0, or above K with --occupied-above), occupied_share (0 to 1),
total_population, centre_x, centre_y, weighted_centre_x, weighted_centre_y,
mcp_area, min_x, max_x, min_y, max_y, then those of the options above in the
order of this list.
Columns of the patches table: file, patch, x, y, years, occupied_years,
occupied_share, first_occupied, last_occupied, longest_run, colonisations,
vacancies, mean_population, max_population, max_year.
Columns of the rates table: file, measure (every column of the years table
but patches and occupied_share), slope (per year), slope_se, intercept,
r_squared, n, first_year, last_year.
With --group, a column group after file in these three tables.
Columns of the summary table: group, year, files, and for every column C of
the years table, C_mean, C_sd and C_q05, C_q50, C_q95 (--quantiles) over the
group's files. Columns of the risk table: group, year, files, risk (the
share of the group's files fallen below the threshold by then),
minimum_mean, minimum_q05, ... (the expected minimum and its quantiles) and
median_years_to_threshold.

Examples:
  quorvane-analyze 2001 results.mp > table.csv
  quorvane-analyze --jobs 4 --km 2001 runs/*.mp > runs.csv
  quorvane-analyze --edge 0.1:y:high --smooth median:5 --shift-from 2001 2001 results.mp
  quorvane-analyze --svg map.svg 2001 results.mp > table.csv
  quorvane-analyze --html report.html 2001 runs/*.mp > runs.csv
  quorvane-analyze --table patches --occupied-above 1 2001 results.mp
  quorvane-analyze --table rates --km --rate-years 2001:2050 2001 runs/*.mp
  quorvane-analyze --table summary --group '(scen[A-Z])_rep' 2001 runs/*.mp
  quorvane-analyze --table risk --threshold 500 --below-years 3 2001 runs/*.mp

Exit status: 0 done; 1 a bad option or value (one line on standard error);
2 a file that could not be analysed (named on standard error with the
cause; the other files are still analysed) or a table that cannot be
written.)";

// A years table in two blocks of memory: its names, each ending in '\n',
// and its years followed by each column's values.
struct PackedTable {
    // Every column name except the year's, each followed by '\n', so the number of names equals
    // the number of '\n' characters.
    std::string names;
    // Stored column after column: all the years first, then each named column's values in turn,
    // each as long as the years.
    std::vector<double> values;

    // Of the years table: its first column is the year.
    explicit PackedTable(const TTable& table) {
        // Rows() times the number of columns, the year column included, is what the loop appends
        // when every column holds Rows() numbers, so values is allocated once.
        values.reserve(table.Rows() * table.columns.size());
        for (const TTable::Column& column : table.columns) {
            // The front column is the year, and its name is not kept: Unpack rebuilds it as the
            // years list.
            if (&column != &table.columns.front()) names += column.name + '\n';
            values.insert(values.end(), column.numbers.begin(), column.numbers.end());
        }
    }

    // Splits names at each '\n' and cuts values into equal parts. Example: 2 names and 15 values
    // give 15 / (2 + 1) = 5 years; values[0..4] are the years, [5..9] the first column and
    // [10..14] the second.
    TYearTable::Table Unpack() const {
        TYearTable::Table table;
        for (std::size_t start = 0, end; (end = names.find('\n', start)) != std::string::npos; start = end + 1)
            table.names.push_back(names.substr(start, end - start));
        // One part for the years plus one per name; with no names, every value is a year.
        const std::size_t years = values.size() / (table.names.size() + 1);
        // Years travel as doubles; a double holds every int32 exactly, so the cast gives the
        // stored year back.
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
    // The CSV header this file would write; only the first file that succeeds has its header
    // printed.
    std::string header;
    // This file's data lines, printed by the calling thread.
    std::string rows;
    TFailure failure;
    // When set, header and rows are left empty and failure holds the message.
    bool failed = false;
    std::string note;  // a line for standard error that is no failure
    // Set only when the report wants this file and the analysis succeeded.
    std::optional<PackedTable> table;
    // Set only for the first file, and only when there is an HTML report.
    std::optional<THtmlReport::Map> map;
};


// Which parts of a file's outcome the HTML report keeps.
enum class ForReport { Nothing, Table, TableAndMap };

// Analyses one file into its outcome on the threads given; never throws.
// The bytes read from it are added to bytesRead as they are read.
void AnalyseFile(const std::string& path, const std::optional<std::string>& group, std::int32_t startYear,
                 unsigned threads, const TTables::Request& request, char delimiter, const std::string& svgPath, ForReport forReport,
                 std::atomic<std::uint64_t>& bytesRead, FileOutcome& outcome) {
    // The file's name as used in the note and the failure message.
    const std::string& name = TFileRunner::NameOf(path);
    try {
        // FileTable hands the collection to the lambda during the analysis; both maps are drawn
        // from it there.
        const TTable table =
            TTables::FileTable(path, startYear, request, threads, [&](TPatches* patches) {
                // Only the first file of a report gets a map, so the report holds one map at most.
                if (forReport == ForReport::TableAndMap)
                    outcome.map = THtmlReport::MakeMap(patches, path, request.options.km);
                // Without --svg, nothing more is drawn.
                if (svgPath.empty()) return;
                TSvgMap::Options mapOptions;
                mapOptions.km = request.options.km;
                mapOptions.title = name;
                const TSvgMap::Result map = TSvgMap::Draw(patches, mapOptions);  // before the file is opened
                // The SVG is written as soon as it is drawn. A failing write throws, and if the
                // exception reaches the catch below, the whole file counts as failed.
                TWholeFile::Write(svgPath, map.svg, "the map");
                // Patches left out of the map give a note, not a failure: the rest of the map is
                // still written. Example: 2 left out gives 'NAME: the map leaves out 2 patches
                // with a coordinate that is not finite'.
                if (map.patchesLeftOut > 0)
                    outcome.note = TMessageText::Escaped(name) + ": the map leaves out " +
                                   std::to_string(map.patchesLeftOut) +
                                   (map.patchesLeftOut == 1 ? " patch" : " patches") +
                                   " with a coordinate that is not finite";
            },
            &bytesRead);
        // With --group, the header gets a group column after file. The matching choice in Rows
        // below keeps the fields in line with the names.
        outcome.header = TCsvText::Header(group ? std::vector<std::string_view>{"file", "group"}
                                                : std::vector<std::string_view>{"file"},
                                          table, delimiter);
        // Each row begins with the path as given, not the shorter name, and then the group when
        // one is set.
        outcome.rows = TCsvText::Rows(group ? std::vector<std::string_view>{path, *group}
                                            : std::vector<std::string_view>{path},
                                      table, delimiter);
        // Kept only for the report. It is packed here, on the analysing thread, by PackedTable's
        // constructor.
        if (forReport != ForReport::Nothing) outcome.table.emplace(table);
    } catch (...) {
        // Nothing here allocates: the failure says that memory ran out when
        // it cannot be described.
        outcome.failed = true;
        outcome.failure = TFailure::OfCurrent(name);
    }
}

// Whether the two paths name one file: the same text, or one existing file.
bool SameFile(const std::string& a, const std::string& b) {
    // error only keeps equivalent from throwing. A path that does not exist gives false, so two
    // different texts for a file not yet written count as different files.
    std::error_code error;
    return a == b || std::filesystem::equivalent(std::filesystem::u8path(a), std::filesystem::u8path(b), error);
}

constexpr const char* kUsage = "quorvane-analyze [OPTIONS] START_YEAR FILE...";
// Appended to every message that ends with exit status 1.
constexpr const char* kSeeHelp = " (see quorvane-analyze --help)";

// The options that are given once at most.
constexpr const char* kSingleOptions[] = {"--delimiter", "--km", "--clean", "--shift-from", "--mcp-percent",
                                          "--turnover", "--occupied-above", "--table", "--rate-years", "--jobs",
                                          "--svg", "--html", "--group", "--quantiles", "--threshold",
                                          "--below-years", "--threshold-on"};

// Throws std::invalid_argument with the command's message when the
// arguments that CLI11 has parsed are not as the command takes them.
void CheckArguments(const CLI::App& app, const std::vector<std::string>& files, const std::string& delimiter,
                    const std::string& svgPath, const std::string& htmlPath) {
    // remaining() holds what allow_extras let through: unknown options and surplus arguments.
    for (const std::string& extra : app.remaining()) {
        if (extra == "--") continue;  // the mark after which every argument is a positional one
        // A leading '-' decides the wording: '-x' is called an unknown option, and 'abc' an
        // unexpected argument.
        throw std::invalid_argument((extra.rfind('-', 0) == 0 ? "unknown option " : "unexpected argument ") +
                                    TMessageText::Quoted(extra));
    }
    // TakeLast makes CLI11 accept a repeated option, so repeats are refused here, by count.
    for (const char* option : kSingleOptions)
        if (app.count(option) > 1) throw std::invalid_argument(std::string(option) + " is given more than once");
    // START_YEAR is the first positional, so when it is absent no positional was given at all.
    if (app.count("START_YEAR") == 0)
        throw std::invalid_argument(std::string("no start year and no file given: usage: ") + kUsage);
    if (files.empty()) throw std::invalid_argument(std::string("no file given: usage: ") + kUsage);
    // Accepts the word tab or one byte other than a quote, CR or LF, any of which would break the
    // quoting or the lines of the CSV. A non-ASCII character is more than one byte and is refused.
    // Example: ';' passes, while ';;' fails.
    if (delimiter != "tab" && (delimiter.size() != 1 || delimiter == "\"" || delimiter == "\n" || delimiter == "\r"))
        throw std::invalid_argument("delimiter " + TMessageText::Quoted(delimiter) +
                                    " is not one character other than a quote or a line break, nor the word tab");
    if (!svgPath.empty() && files.size() != 1)
        throw std::invalid_argument("--svg draws the map of one file, but " + std::to_string(files.size()) +
                                    " files are given");
    // '-' would mean standard output, which already carries the table.
    if (htmlPath == "-") throw std::invalid_argument("--html needs a file: the table goes to standard output");
    // Checked only when both are given; SameFile also catches two spellings of one existing file.
    if (!htmlPath.empty() && !svgPath.empty() && SameFile(htmlPath, svgPath))
        throw std::invalid_argument("--html and --svg name the same file " + TMessageText::Quoted(htmlPath));
}

// The start year from its text; a text that is not a whole number where a
// file seems to stand adds the order of the arguments to the message.
std::int32_t StartYear(const std::string& text, const std::vector<std::string>& files) {
    // The whole-number check is TOptionValue's. A failure is rethrown unchanged unless the
    // arguments look swapped.
    try {
        return TOptionValue::WholeNumber(TOptionValue::Whole::StartYear, text);
    } catch (const std::invalid_argument& e) {
        // When the arguments do not look swapped, the original message stands.
        if (!TArgumentOrder::LooksSwapped(text, files)) throw;
        throw std::invalid_argument(std::string(e.what()) + "; the start year comes before the files: usage: " +
                                    kUsage);
    }
}

// Throws when standard output has failed.
void CheckWritten() {
    // A stream's failure state is sticky, so one check after several writes catches an earlier
    // failure. Callers zero errno before writing, so that an older errno is not reported as the
    // cause.
    if (!std::cout)
        throw std::runtime_error(std::string("cannot write the table") +
                                 (errno != 0 ? std::string(": ") + std::strerror(errno) : ""));
}

// The size of each file (0 for standard input or when unknown).
std::vector<std::uint64_t> SizesOf(const std::vector<std::string>& paths) {
    std::vector<std::uint64_t> sizes;
    for (const std::string& path : paths) {
        std::error_code error;
        // '-' has no size before it is read. A missing file or a size error also gives 0, which
        // adds nothing to the progress total.
        const std::uintmax_t size =
            path == "-" ? 0 : std::filesystem::file_size(std::filesystem::u8path(path), error);
        sizes.push_back(error ? 0 : static_cast<std::uint64_t>(size));
    }
    return sizes;
}

// The HTML report's header texts: the settings that change the table.
std::vector<std::string> ReportSettings(std::int32_t startYear, const TYearTable::Options& options,
                                        const std::vector<std::string>& edges,
                                        const std::vector<std::string>& smoothings) {
    // Lists only options that change the years table, in the order of the help, and leaves out
    // those at their defaults. Example: start year 2001 with --km and --smooth median:5 gives
    // 'start year 2001', '--km', '--smooth median:5'.
    std::vector<std::string> settings{"start year " + std::to_string(startYear)};
    if (options.km) settings.emplace_back("--km");
    if (options.cleanRunLength) settings.push_back("--clean " + std::to_string(*options.cleanRunLength));
    for (const std::string& edge : edges) settings.push_back("--edge " + edge);
    for (const std::string& smoothing : smoothings) settings.push_back("--smooth " + smoothing);
    if (options.shiftFrom) settings.push_back("--shift-from " + std::to_string(*options.shiftFrom));
    if (options.mcpPercent) settings.push_back("--mcp-percent " + TNumberText::Shortest(*options.mcpPercent));
    if (options.turnover) settings.emplace_back("--turnover");
    // occupiedAbove has no empty state: 0, its default, counts as not given, so an explicit
    // --occupied-above 0 is not listed.
    if (options.occupiedAbove != 0.0)
        settings.push_back("--occupied-above " + TNumberText::Shortest(options.occupiedAbove));
    return settings;
}

// Today's date as YYYY-MM-DD, local time.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    // Starts empty, so that a failing localtime gives an empty date.
    char text[16] = "";
    if (const std::tm* local = std::localtime(&now)) std::strftime(text, sizeof text, "%Y-%m-%d", local);
    return text;
}

// Writes the summary or the risk of the files, with a progress line and
// their failures on standard error; the exit status.
int WriteRunTable(const std::vector<std::string>& files, std::int32_t startYear, const TYearTable::Options& options,
                  const std::optional<std::string>& groupPattern, const TRunTables::Options& runOptions,
                  unsigned jobs, char delimiter) {
    // Progress here counts whole files: a file's size is added only when it is done, not byte by
    // byte as it is read.
    const std::vector<std::uint64_t> sizes = SizesOf(files);
    const std::uint64_t totalBytes = std::accumulate(sizes.begin(), sizes.end(), std::uint64_t{0});
    std::size_t filesDone = 0;
    std::uint64_t bytesDone = 0;
    bool failed = false;
    try {
        // isatty tells the progress line whether standard error is a terminal.
        TProgressLine progress(std::cerr, isatty(STDERR_FILENO) != 0, files.size(), totalBytes);
        const std::vector<TGroupTable> groups = TRunTables::FromFiles(
            files, startYear, options, groupPattern, runOptions, jobs,
            [&](std::size_t i, const TFailure* failure) {
                ++filesDone;
                bytesDone += sizes[i];
                if (failure == nullptr) return;
                // Cleared before each message, so that the message does not share a line with the
                // progress.
                progress.Clear();
                std::cerr << kProgram << ": " << failure->message << '\n';
                failed = true;
            },
            [&] { progress.Update(filesDone, bytesDone); }, std::chrono::milliseconds(200));
        progress.Clear();
        // Reset so that CheckWritten reports only the cause of a failure in these writes.
        errno = 0;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const TTable table = TTable::OfYears(groups[g].table);
            // The header is written once, from the first group's table; each group's rows begin
            // with the group's name.
            if (g == 0) std::cout << TCsvText::Header({"group"}, table, delimiter);
            std::cout << TCsvText::Rows({groups[g].group}, table, delimiter);
            // Checked after each group, so that a failed write stops before the remaining groups
            // are formatted.
            CheckWritten();
        }
        std::cout.flush();
        CheckWritten();
    } catch (...) {
        std::cerr << kProgram << ": " << TFailure::OfCurrent().message << '\n';
        return 2;
    }
    // Files that failed still give 2, though the table of the others was written.
    return failed ? 2 : 0;
}

// Runs the command on its arguments, the program's name first (in UTF-8 on
// Windows, as they come elsewhere).
int Run(int argc, char* argv[]) {
    TClosedStreams::Reserve();
    CLI::App app(kDescription, kProgram);
    app.footer(kFooter);
    app.set_version_flag("--version", std::string(kProgram) + " " + QUORVANE_VERSION, "Print the version and exit");
    app.get_formatter()->column_width(28);
    // The same options on every system: on Windows too, /x is a path.
    app.allow_windows_style_options(false);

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
    bool turnover = false;
    std::string occupiedAboveText;
    std::string rateYearsText;

    // The arguments are checked after parsing, so that every message is
    // the command's own: the positionals are not required here, unknown
    // options are kept apart, and repeated options counted.
    app.allow_extras();
    // An empty type name keeps CLI11 from printing a type after the positional in --help.
    app.add_option("START_YEAR", startYearText, "The calendar year of each file's first simulated year, such as 2001")
        ->type_name("");
    // Takes every positional argument after START_YEAR.
    app.add_option("FILE", files, "MP files of model runs; - reads standard input (once)")->type_name("");
    app.add_option("--delimiter", delimiter,
                   "The one character between fields (default ,), or the word tab; fields that hold it are quoted. "
                   "Example: --delimiter ';'")
        ->type_name("CHAR");
    app.add_flag("--km", km,
                 "Coordinates and distances in km (times the file's map resolution), areas in km2; the column "
                 "names end in _km and _km2. Example: --km");
    app.add_option("--clean", cleanText,
                   "Analyse only the patches that hold a population in N consecutive years (patch cleaning). "
                   "Example: --clean 3")
        ->type_name("N");
    // allow_extra_args(false) makes each --edge take a single value, so in '--edge 0.1:y:high
    // 2001' the 2001 stays a positional.
    app.add_option("--edge", edges,
                   "Add the plain and weighted centres of the subpopulation holding SHARE of each year's population, "
                   "cut from the low or high end along x or y; may be repeated. Example: --edge 0.1:y:high (the "
                   "northern tenth) adds edge_y_high_0.1_centre_x and others")
        ->type_name("SHARE:AXIS:FROM")
        ->allow_extra_args(false);
    app.add_option("--smooth", smoothings,
                   "Add smoothed tracks of every centre: running median or mean over W years, or exponential "
                   "smoothing with weight A; may be repeated. Example: --smooth median:5 adds centre_x_median_5 and "
                   "others")
        ->type_name("median:W|mean:W|exp:A")
        ->allow_extra_args(false);
    app.add_option("--shift-from", shiftFromText,
                   "Add each centre's shift from its position in YEAR (x, y, distance, and bearing in degrees "
                   "clockwise from growing y); NA before YEAR. Example: --shift-from 2001 adds centre_shift_x and "
                   "others")
        ->type_name("YEAR");
    app.add_option("--mcp-percent", mcpPercentText,
                   "Add the area of the minimum convex polygon of the P percent of occupied patches nearest to the "
                   "year's centre (0 below three patches). Example: --mcp-percent 95 adds mcp_95_area")
        ->type_name("P");
    app.add_flag("--turnover", turnover,
                 "Add colonised and vacated (the patches occupied in a year and not in the year before, and the "
                 "other way round) and turnover ((colonised + vacated) / the patches occupied in either year); NA "
                 "in the first year. Example: --turnover");
    app.add_option("--occupied-above", occupiedAboveText,
                   "Count a patch as occupied when its population is above K (default 0), in every column that "
                   "counts occupied patches (occupied, plain centres, margins, home ranges, turnover, the patches "
                   "table); total_population and weighted centres stay as they are. Example: --occupied-above 0.5")
        ->type_name("K");
    {
        // Each entry of TTables is listed as its name and rows text, joined by '; ', so the help
        // shows what TTables offers.
        std::string names;
        for (const TTables::Entry& entry : TTables::Entries())
            names += std::string(names.empty() ? "" : "; ") + entry.name + ": " + entry.rows;
        app.add_option("--table", tableText,
                       "The table to write (default years): " + names +
                           "; summary: one row per group and year, the mean, sd and quantiles of every column of "
                           "the years table over the files; risk: per group and year, the share of files fallen "
                           "below --threshold, and the expected minimum. The patches table takes --km, --clean "
                           "and --occupied-above only; the rates table no --smooth or --shift-from. Example: "
                           "--table rates")
            ->type_name("NAME");
    }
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
    app.add_option("--rate-years", rateYearsText,
                   "Fit the rates table's lines over the years FROM to TO only. Example: --rate-years 2001:2050")
        ->type_name("FROM:TO");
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

    // With TakeLast, a repeated option parses without a CLI11 error, and CheckArguments then
    // refuses it with the command's own message.
    for (const char* option : kSingleOptions) app.get_option(option)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

    // Kept to name the last argument in the message for a missing value.
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        app.parse(argc, argv);
        CheckArguments(app, files, delimiter, svgPath, htmlPath);
    } catch (const CLI::Success& e) {  // --help, --version
        // Prints the help or the version and returns its exit code.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // With the checks above, CLI11 fails only for an option that takes
        // a value and comes last, without one.
        if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr && !args.empty())
            std::cerr << kProgram << ": " << TMessageText::Escaped(args.back()) << " needs a value";
        else
            std::cerr << kProgram << ": the arguments cannot be read: usage: " << kUsage;
        // Both messages end with the same pointer to --help. Example: arguments that end in --jobs
        // give 'quorvane-analyze: --jobs needs a value (see quorvane-analyze --help)'.
        std::cerr << kSeeHelp << '\n';
        return 1;
    } catch (const std::invalid_argument& e) {
        // A message from CheckArguments: a usage error, so status 1.
        std::cerr << kProgram << ": " << e.what() << kSeeHelp << '\n';
        return 1;
    }

    std::int32_t startYear = 0;
    TTables::Request request;
    // A reference into request, so each option set below is part of the request that TTables
    // checks and uses.
    TYearTable::Options& options = request.options;
    TRunTables::Options runOptions;
    // Overwritten below from --table; Years here means that the path for a table per file runs.
    runOptions.kind = TRunTables::Kind::Years;
    std::optional<std::string> groupPattern;
    // One empty group per file unless --group fills them, so groups[i] can be read for every file.
    std::vector<std::optional<std::string>> groups(files.size());
    // hardware_concurrency may return 0, so at least one thread is used.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    try {
        using Whole = TOptionValue::Whole;
        startYear = StartYear(startYearText, files);
        options.km = km;
        // app.count tells an option that was given from one that was not, since every text
        // defaults to empty.
        if (app.count("--clean") > 0) options.cleanRunLength = TOptionValue::WholeNumber(Whole::RunLength, cleanText);
        for (const std::string& text : edges) options.edges.push_back(TOptionValue::Edge(text));
        for (const std::string& text : smoothings) options.smoothings.push_back(TOptionValue::Smoothing(text));
        if (app.count("--shift-from") > 0)
            options.shiftFrom = TOptionValue::WholeNumber(Whole::ShiftYear, shiftFromText);
        if (app.count("--mcp-percent") > 0) options.mcpPercent = TOptionValue::Percent(mcpPercentText);
        options.turnover = turnover;
        if (app.count("--occupied-above") > 0) options.occupiedAbove = TOptionValue::OccupiedAbove(occupiedAboveText);
        // One --table name chooses two kinds: a table per file (ofFiles) and a table across files
        // (acrossFiles).
        const TOptionValue::TableChoice table = TOptionValue::Tables(tableText);
        request.kind = table.ofFiles;
        runOptions.kind = table.acrossFiles;
        if (app.count("--rate-years") > 0) request.rateYears = TOptionValue::RateYears(rateYearsText);
        // Checked after the last field of the request is set, so the request is checked as a
        // whole.
        TTables::Check(request);
        if (app.count("--quantiles") > 0) runOptions.quantiles = TOptionValue::Quantiles(quantilesText);
        if (app.count("--threshold") > 0) runOptions.threshold = TOptionValue::Threshold(thresholdText);
        if (app.count("--below-years") > 0)
            runOptions.belowYears = TOptionValue::WholeNumber(Whole::BelowYears, belowYearsText);
        if (app.count("--threshold-on") > 0) runOptions.measure = TOptionValue::ThresholdOn(thresholdOnText);
        // Checked after every field of runOptions is set.
        TRunTables::CheckOptions(runOptions);
        // A table across files has no single file to draw, so --svg is refused with it.
        if (!svgPath.empty() && runOptions.kind != TRunTables::Kind::Years)
            throw std::invalid_argument("--svg draws the map of one file, so it takes no --table " +
                                        TMessageText::Quoted(tableText));
        if (!htmlPath.empty() && (request.kind != TTables::Kind::Years || runOptions.kind != TRunTables::Kind::Years))
            throw std::invalid_argument("--html shows the years table, so it takes no --table " +
                                        TMessageText::Quoted(tableText));
        // Replaces the count of cores only when --jobs is given.
        if (app.count("--jobs") > 0) jobs = static_cast<unsigned>(TOptionValue::WholeNumber(Whole::Jobs, jobsText));
        TFileRunner::CheckPaths(files);
        if (app.count("--group") > 0) {
            groupPattern = groupText;
            // One group per file, in the order of the files, copied into the optionals.
            const std::vector<std::string> named = TFileGroups::Of(groupPattern, files);
            groups.assign(named.begin(), named.end());
        }
        // Outputs are checked before any input is read, so a bad output path fails before any
        // analysis is done.
        if (!svgPath.empty()) TFileRunner::CheckOutput(svgPath, "the map", files);
        if (!htmlPath.empty()) TFileRunner::CheckOutput(htmlPath, "the report", files);
    } catch (...) {
        const TFailure failure = TFailure::OfCurrent();
        std::cerr << kProgram << ": " << failure.message << '\n';
        // A refused value is a usage error (1); any other failure gives 2.
        return failure.kind == TFailure::Kind::RefusedValue ? 1 : 2;
    }
    if (options.mcpPercent) {
        const std::string note = TOptionValue::PercentNote(*options.mcpPercent);
        if (!note.empty()) std::cerr << kProgram << ": note: " << note << '\n';
    }
    // The word tab becomes '\t'; otherwise CheckArguments has made sure the delimiter is one byte.
    const char separator = delimiter == "tab" ? '\t' : delimiter[0];
    // Summary and risk tables go through their own writer; only the table per file continues
    // below.
    if (runOptions.kind != TRunTables::Kind::Years)
        return WriteRunTable(files, startYear, options, groupPattern, runOptions, jobs, separator);

    const std::vector<std::uint64_t> sizes = SizesOf(files);
    const std::uint64_t totalBytes = std::accumulate(sizes.begin(), sizes.end(), std::uint64_t{0});
    // One outcome per file, at its index: filled by the thread that analyses it and taken by the
    // writing callback.
    std::vector<FileOutcome> outcomes(files.size());
    // The bytes read from each file so far; once it is done, its size.
    std::vector<std::atomic<std::uint64_t>> bytesRead(files.size());
    std::atomic<std::size_t> filesDone{0};
    // Relaxed loads are enough here: the sum only feeds the progress line, so a slightly old total
    // does no harm.
    const auto bytesDone = [&bytesRead] {
        std::uint64_t sum = 0;
        for (const std::atomic<std::uint64_t>& bytes : bytesRead) sum += bytes.load(std::memory_order_relaxed);
        return sum;
    };
    bool failed = false;
    bool headerWritten = false;
    THtmlReport::Content report;
    try {
        TProgressLine progress(std::cerr, isatty(STDERR_FILENO) != 0, files.size(), totalBytes);
        // The first callback analyses file i on its share of the threads. The second writes file
        // i's outcome, with the rows kept in the order of the files, as the help for --jobs
        // states.
        TFileRunner::Run(
            files.size(), jobs,
            [&](std::size_t i, unsigned threads) {
                // Example: with --html and 3 files, file 0 keeps its table and map and files 1 and
                // 2 their tables; without --html, no file keeps anything.
                const ForReport forReport = htmlPath.empty() ? ForReport::Nothing
                                            : i == 0         ? ForReport::TableAndMap
                                                             : ForReport::Table;
                AnalyseFile(files[i], groups[i], startYear, threads, request, separator, svgPath, forReport,
                            bytesRead[i], outcomes[i]);
                if (sizes[i] > 0) bytesRead[i] = sizes[i];  // what the reading left unread, or all of a failed file
                // Atomic, since analysing threads count while the progress callback reads.
                ++filesDone;
            },
            [&](std::size_t i) {
                // Moved out, so that the outcome's memory is freed when this call ends rather than
                // at the end of the run.
                FileOutcome outcome = std::move(outcomes[i]);
                if (!outcome.note.empty()) {
                    progress.Clear();
                    std::cerr << kProgram << ": " << outcome.note << '\n';
                }
                if (outcome.failed) {
                    progress.Clear();
                    std::cerr << kProgram << ": " << outcome.failure.message << '\n';
                    failed = true;
                    // A failed file writes no rows, so the header comes from the first file that
                    // succeeds.
                    return;
                }
                errno = 0;
                // Written before the first rows; later files' headers are dropped.
                if (!headerWritten) std::cout << outcome.header;
                headerWritten = true;
                std::cout << outcome.rows;
                CheckWritten();
                // Unpacked here, on the calling thread, into the table the report keeps.
                if (outcome.table) report.files.push_back({files[i], outcome.table->Unpack()});
                if (outcome.map) report.map = std::move(outcome.map);
            },
            [&] { progress.Update(filesDone, bytesDone()); }, std::chrono::milliseconds(200));
        // Reset so that a failure of the final flush is reported with its own cause.
        errno = 0;
        std::cout.flush();
        CheckWritten();
        // Empty without --html, or when every file failed, so no report is written in either case.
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
    // Files that failed give 2 even though the other files' rows were written.
    return failed ? 2 : 0;
}

}  // namespace

#if defined(_WIN32)

int wmain(int argc, wchar_t* argv[]) {
    // Lives for the whole run, so the console's code page is given back only when wmain returns.
    const TWindowsCommand command(argc, argv);
    // A copy whose chars can be written through, as Run takes char*; it must outlive Run.
    std::vector<std::string> args = command.Arguments();
    std::vector<char*> pointers;
    for (std::string& arg : args) pointers.push_back(arg.data());
    // As with main, argv[argc] is null.
    pointers.push_back(nullptr);
    // argc still matches, since Arguments() holds one text per argument.
    return Run(argc, pointers.data());
}

#else

// Elsewhere the arguments already arrive as bytes and are passed through as they are.
int main(int argc, char* argv[]) { return Run(argc, argv); }

#endif
