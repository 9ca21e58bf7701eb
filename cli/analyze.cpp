// quorvane-analyze [OPTIONS] START_YEAR FILE...
//
// Writes one table of range-shift and home-range figures per year for one
// or many MP files: a header line, then one line per file and year, in the
// order of the files given. Files are analysed on N threads (--jobs): as
// many files at once as there are threads, each file with its share of them.
// Exit status: 0 on success (and for --help and --version), 1 for a bad
// option or value, 2 when any file could not be analysed (the others still
// are) or the table cannot be written.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "analysis/TYearTable.h"
#include "cli/TCsvText.h"
#include "cli/TOptionText.h"
#include "cli/TOrderedJobs.h"
#include "cli/TProgressLine.h"
#include "cli/TSvgMap.h"
#include "model/TPatches.h"
#include "mpfile/TResultsLoader.h"

#if defined(_WIN32)
#include "cli/TWindowsCommand.h"
#endif

namespace {

constexpr const char* kProgram = "quorvane-analyze";

constexpr const char* kDescription = R"(Writes, for every simulated year of each MP file, where the population's
centre lies, how the range margins and the home range change, and more:
one table with a header line and one line per file and year, which R's
read.csv, pandas' read_csv and spreadsheets read as it is. Coordinates,
distances and areas are in map units (squared for areas) unless --km is
given. A year without a value (no occupied patch) reads NA.)";

constexpr const char* kFooter = R"(Columns: file, year, patches, occupied (population not 0), occupied_share
(0 to 1), total_population, centre_x, centre_y, weighted_centre_x,
weighted_centre_y, mcp_area, min_x, max_x, min_y, max_y, then those of the
options above in the order of this list.

Examples:
  quorvane-analyze 2001 results.mp > table.csv
  quorvane-analyze --jobs 4 --km 2001 runs/*.mp > runs.csv
  quorvane-analyze --edge 0.1:y:high --smooth median:5 --shift-from 2001 2001 results.mp
  quorvane-analyze --svg map.svg 2001 results.mp > table.csv

Exit status: 0 done; 1 a bad option or value (one line on standard error);
2 a file that could not be analysed (named on standard error with the
cause; the other files are still analysed) or a table that cannot be
written.)";

// What one file gave: its header and rows, or the message of its failure.
struct FileOutcome {
    std::string header;
    std::string rows;
    std::string error;
};

// The threads of file i of count files analysed on jobs threads: with
// fewer files than threads, all are analysed at once and share the threads,
// the first ones taking one more where they do not divide evenly; else
// every thread analyses one file at a time.
unsigned ThreadsOfFile(std::size_t i, std::size_t count, unsigned jobs) {
    if (count >= jobs) return 1;
    const auto files = static_cast<unsigned>(count);
    return jobs / files + (i < jobs % files ? 1 : 0);
}

// Analyses one file into its outcome on the threads given; never throws.
void AnalyseFile(const std::string& path, std::int32_t startYear, unsigned threads, TYearTable::Options options,
                 char delimiter, const std::string& svgPath, FileOutcome& outcome) {
    const std::string name = path == "-" ? "standard input" : path;
    try {
        const std::unique_ptr<TPatches> patches = TResultsLoader::Load(path, startYear, threads);
        // A thread to spare measures the home ranges meanwhile.
        options.homeRangeThread = threads > 1;
        const TYearTable::Table table = TYearTable::Make(patches.get(), options);
        if (!svgPath.empty()) {
            std::ofstream svg(std::filesystem::u8path(svgPath), std::ios::binary);
            svg << TSvgMap::Make(patches.get(), options.km);
            svg.close();
            if (!svg) throw std::invalid_argument("cannot write the map " + svgPath + ": " + std::strerror(errno));
        }
        outcome.header = TCsvText::Header(table, delimiter);
        outcome.rows = TCsvText::Rows(path, table, delimiter);
    } catch (const std::bad_alloc&) {
        outcome.error = name + ": out of memory";
    } catch (const std::runtime_error& e) {
        outcome.error = e.what();  // the loader's messages name the file
    } catch (const std::exception& e) {
        outcome.error = name + ": " + e.what();
    } catch (const char* text) {
        outcome.error = name + ": " + text;
    }
}

// Throws when standard output has failed.
void CheckWritten() {
    if (!std::cout)
        throw std::runtime_error(std::string("cannot write the table") +
                                 (errno != 0 ? std::string(": ") + std::strerror(errno) : ""));
}

std::uint64_t SizeOf(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = path == "-" ? 0 : std::filesystem::file_size(std::filesystem::u8path(path), error);
    return error ? 0 : static_cast<std::uint64_t>(size);
}

// Runs the command on its arguments, the program's name first (in UTF-8 on
// Windows, as they come elsewhere).
int Run(int argc, char* argv[]) {
    CLI::App app(kDescription, kProgram);
    app.footer(kFooter);
    app.set_version_flag("--version", std::string(kProgram) + " " + QUORVANE_VERSION, "Print the version and exit");
    app.get_formatter()->column_width(28);
    // The same options on every system: on Windows too, /x is a path.
    app.allow_windows_style_options(false);

    std::int32_t startYear = 0;
    std::vector<std::string> files;
    std::string delimiter = ",";
    bool km = false;
    std::int32_t cleanRunLength = 0;
    std::vector<std::string> edges;
    std::vector<std::string> smoothings;
    std::int32_t shiftFrom = 0;
    double mcpPercent = 0.0;
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    std::string svgPath;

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

    app.add_option("START_YEAR", startYear, "The calendar year of each file's first simulated year, such as 2001")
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
    app.add_option("--clean", cleanRunLength,
                   "Analyse only the patches that hold a population in N consecutive years (patch cleaning). "
                   "Example: --clean 3")
        ->type_name("N")
        ->check(CLI::NonNegativeNumber);
    addChecked("--edge", edges,
               "Add the plain and weighted centres of the subpopulation holding SHARE of each year's population, "
               "cut from the low or high end along x or y; may be repeated. Example: --edge 0.1:y:high (the "
               "northern tenth) adds edge_y_high_0.1_centre_x and others",
               "SHARE:AXIS:FROM", TOptionText::ParseEdge);
    addChecked("--smooth", smoothings,
               "Add smoothed tracks of every centre: running median or mean over W years, or exponential "
               "smoothing with weight A; may be repeated. Example: --smooth median:5 adds centre_x_median_5 and "
               "others",
               "median:W|mean:W|exp:A", TOptionText::ParseSmoothing);
    app.add_option("--shift-from", shiftFrom,
                   "Add each centre's shift from its position in YEAR (x, y, distance, and bearing in degrees "
                   "clockwise from growing y); NA before YEAR. Example: --shift-from 2001 adds centre_shift_x and "
                   "others")
        ->type_name("YEAR");
    addChecked("--mcp-percent", mcpPercent,
               "Add the area of the minimum convex polygon of the P percent of occupied patches nearest to the "
               "year's centre (0 below three patches). Example: --mcp-percent 95 adds mcp_95_area",
               "P", TOptionText::ParsePercent);
    app.add_option("--jobs", jobs,
                   "Analyse the files on N threads (default: the number of cores): N files at once, or fewer "
                   "files sharing the threads; rows keep the order of the files. Example: --jobs 2")
        ->type_name("N")
        ->check(CLI::Range(1u, 1024u));
    app.add_option("--svg", svgPath,
                   "Draw a map of one input file as SVG: patches (filled: occupied in the last year), the "
                   "weighted centre's track, the first and last year's minimum convex polygons. Example: --svg "
                   "map.svg")
        ->type_name("FILE");

    try {
        app.parse(argc, argv);
        if (!svgPath.empty() && files.size() != 1)
            throw CLI::ValidationError("--svg", "--svg draws the map of one file, but " +
                                                    std::to_string(files.size()) + " files are given");
        if (std::count(files.begin(), files.end(), "-") > 1)
            throw CLI::ValidationError("FILE", "standard input (-) can be read once only");
    } catch (const CLI::Success& e) {  // --help, --version
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << kProgram << ": " << e.what() << " (see " << kProgram << " --help)\n";
        return 1;
    }

    TYearTable::Options options;
    options.km = km;
    if (app.count("--clean") > 0) options.cleanRunLength = cleanRunLength;
    for (const std::string& text : edges) options.edges.push_back(TOptionText::ParseEdge(text));
    for (const std::string& text : smoothings) options.smoothings.push_back(TOptionText::ParseSmoothing(text));
    if (app.count("--shift-from") > 0) options.shiftFrom = shiftFrom;
    if (app.count("--mcp-percent") > 0) options.mcpPercent = mcpPercent;
    const char separator = delimiter == "tab" ? '\t' : delimiter[0];

    std::uint64_t totalBytes = 0;
    std::vector<std::uint64_t> sizes;
    for (const std::string& file : files) {
        sizes.push_back(SizeOf(file));
        totalBytes += sizes.back();
    }
    std::vector<FileOutcome> outcomes(files.size());
    std::atomic<std::uint64_t> bytesDone{0};
    std::atomic<std::size_t> filesDone{0};
    bool failed = false;
    bool headerWritten = false;
    try {
        TProgressLine progress(std::cerr, isatty(STDERR_FILENO) != 0, files.size(), totalBytes);
        TOrderedJobs::Run(
            files.size(), jobs,
            [&](std::size_t i) {
                AnalyseFile(files[i], startYear, ThreadsOfFile(i, files.size(), jobs), options, separator, svgPath,
                            outcomes[i]);
                bytesDone += sizes[i];
                ++filesDone;
            },
            [&](std::size_t i) {
                FileOutcome outcome = std::move(outcomes[i]);
                if (!outcome.error.empty()) {
                    progress.Clear();
                    std::cerr << kProgram << ": " << outcome.error << '\n';
                    failed = true;
                    return;
                }
                errno = 0;
                if (!headerWritten) std::cout << outcome.header;
                headerWritten = true;
                std::cout << outcome.rows;
                CheckWritten();
            },
            [&] { progress.Update(filesDone, bytesDone); }, std::chrono::milliseconds(200));
        errno = 0;
        std::cout.flush();
        CheckWritten();
    } catch (const std::bad_alloc&) {
        std::cerr << kProgram << ": out of memory\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << kProgram << ": " << e.what() << '\n';
        return 2;
    }
    return failed ? 2 : 0;
}

}  // namespace

#if defined(_WIN32)

int wmain(int argc, wchar_t* argv[]) {
    const TWindowsCommand command(argc, argv);
    std::vector<std::string> args = command.Arguments();
    std::vector<char*> pointers;
    for (std::string& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    return Run(argc, pointers.data());
}

#else

int main(int argc, char* argv[]) { return Run(argc, argv); }

#endif
