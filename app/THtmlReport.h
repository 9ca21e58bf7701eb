#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/TYearTable.h"
#include "app/TFailure.h"
#include "app/TFileRunner.h"
#include "model/TPatches.h"

// A report of one or many analysed files as one self-contained HTML page:
// every script, style and datum inside it, nothing fetched, so that it opens
// from a file in any current browser and can be sent on as it is. The page
// shows a header (the files with their years and patches, the settings, the
// version and the date), charts over the years with one line per file (with
// more than 12 files, each file's line thin and grey under the median and
// the 5-95 % band across files), a map of one file's patches with every
// file's weighted-centre track and a year slider (patches coloured by the
// share of years occupied, the first occupied year or the population in the
// chosen year), the rates of change of every measure of the year table
// (TRates::OfTable: slope per year, its standard error, r squared, n; per
// file, or with more than 12 files the median and the 5th and 95th
// percentiles across files) and the year table as a CSV download.
//
// Every text from a file or a caller (paths, patch names, settings) reaches
// the page as data inside a JSON script element, which the page's script
// shows as text only; a Content-Security-Policy lets no other script run and
// no request leave the page.
//
// Size: per-file series and tracks are written as codes of 18 bits relative
// to the range of their chart, populations on the map as codes of 12 bits on
// a log scale; the year table is embedded exactly while it holds at most
// kTableValues values, and otherwise replaced by its median and 5th and 95th
// percentiles across files per year. The page of 1,000 files of 100 years
// and a map of 3,000 patches is below 5 MB.
//
// Static members only; they only read what they are given, so they may run
// at once from several threads.
class THtmlReport {
public:
    THtmlReport() = delete;

    // At most this many values of per-year map data (patches times years);
    // a longer record is shown at every k-th year, the first and the last
    // year always among them.
    static constexpr std::size_t kMapValues = 500000;
    // At most this many values of the year tables (years times columns over
    // all files) are embedded exactly for the CSV download.
    static constexpr std::size_t kTableValues = 150000;
    // Above this many files, the charts show the median and the 5-95 % band
    // across files, with each file's line thin and grey.
    static constexpr std::size_t kBandFiles = 12;

    // One analysed file: its path as given and its year table (columns named
    // as TYearTable::Make names them; with km, those of coordinates end in
    // "_km" and those of areas in "_km2").
    struct File {
        std::string path;
        TYearTable::Table table;
    };

    // The map of one file's patches, in name order.
    struct Map {
        std::string path;                   // the file it shows
        std::vector<std::string> names;
        std::vector<double> x;              // in km with km, else in map units;
        std::vector<double> y;              // NaN or infinite ones are not drawn
        // The share of the file's year list (0 to 1) in which each patch
        // holds a population above 0.
        std::vector<double> occupiedShare;
        // The first year in which each patch holds a population above 0
        // (TPatchHistory's first occupied year; NaN for none), or empty
        // for none known.
        std::vector<double> firstOccupied;
        // The years shown by the year slider, ascending, and for each of
        // them every patch's population (NaN where the patch holds none) and
        // the corners of the home range (the convex hull of the patches
        // with a population above 0) as indices into the patches.
        std::vector<std::int32_t> years;
        std::vector<std::vector<double>> populations;
        std::vector<std::vector<std::size_t>> hulls;
    };

    struct Content {
        // Shown in the header: the settings that made the tables, one text
        // each (such as "start year 2001" or "--edge 0.1:y:high"), the
        // program's version and the date of the report.
        std::vector<std::string> settings;
        std::string version;
        std::string date;
        // Coordinates and areas in km and km2 (the tables' km columns).
        bool km = false;
        // The files in the order to show them; each table's columns hold one
        // value per year.
        std::vector<File> files;
        // The map; without it the page draws the tracks alone.
        std::optional<Map> map;
        // The column of the fourth chart; empty for the weighted centre's y.
        std::string coordinate;
    };

    // The map of the collection (not null) for the file at path: locations
    // times the map resolution with km. Years beyond kMapValues / patches
    // are thinned as above.
    static Map MakeMap(TPatches* patches, const std::string& path, bool km);

    // Writes the page of the content to out. Throws std::invalid_argument
    // when a table's columns do not match its years and names, or the map's
    // lists do not match its patches and years.
    static void Write(const Content& content, std::ostream& out);

    // Writes the page to the file at path, replacing it only once the whole
    // page is written (through a new file beside it, renamed over it).
    // Throws std::runtime_error naming the path and the cause when it cannot
    // be written, and as Write.
    static void WriteFile(const Content& content, const std::string& path);

    // The report of many MP files, as the command and the packages make it.
    struct FilesRequest {
        std::vector<std::string> paths;  // "-" is standard input (once)
        std::int32_t startYear = 0;
        TYearTable::Options options;     // of the years table
        unsigned jobs = 1;               // threads, shared as TFileRunner::Run shares them
        std::string output;              // the page's path
        std::string version;             // the caller's version, shown in the header
        // Write no page when a file fails; else the page of the files that
        // could be analysed.
        bool allOrNothing = false;
    };

    // A file that could not be analysed: its index in the paths and its
    // failure (which names it).
    struct FileFailure {
        std::size_t file = 0;
        TFailure failure;
    };

    // Throws std::invalid_argument, with the message that every front end
    // shows, for paths that TFileRunner::CheckPaths refuses, options that
    // TYearTable::CheckOptions refuses and an output that is one of the
    // inputs (TFileRunner::CheckOutput, "the report").
    static void CheckFiles(const FilesRequest& request);

    // Checks the request (CheckFiles), analyses the files into their year
    // tables on request.jobs threads (TFileRunner::Each, calling the
    // caller's hooks as well) and writes the page of those analysed with
    // WriteFile: the settings in the command's spelling (such as "--edge
    // 0.1:y:high"), the request's version, today's date (local time) and
    // the first file's map when that file could be analysed. Each file's
    // table is kept packed in one block of values until the page is made.
    // Writes nothing when no file could be analysed, or with allOrNothing
    // when any could not. Gives the failures in the order of the paths.
    // Throws as CheckFiles, as WriteFile, and what a hook throws.
    static std::vector<FileFailure> FromFiles(const FilesRequest& request, const TFileRunner::Hooks& hooks = {});
};
