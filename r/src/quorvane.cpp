// The .Call entry points of the R package over the Quorvane library.
//
// Every entry point runs its work inside Guard, which catches whatever the
// library throws and returns it as a failure (a list of class
// "quorvane_failure") that the R side raises as a condition: no C++
// exception reaches R and no R error jumps over C++ frames. R's API is
// called from the calling thread only; the threads of analyze() work on
// C++ data alone.

#include <Rcpp.h>
#include <R_ext/Rdynload.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/TCentroidTools.h"
#include "analysis/TNumberText.h"
#include "analysis/TYearTable.h"
#include "cli/TOptionText.h"
#include "cli/TOrderedJobs.h"
#include "model/TCentroids.h"
#include "model/TPatch.h"
#include "model/TPatches.h"
#include "mpfile/TMPFileError.h"
#include "mpfile/TResultsLoader.h"

namespace {

// Thrown when the user has interrupted R.
struct Interrupted {};

// What went wrong, as plain C++ data, so that worker threads can keep it.
struct Fault {
    Fault() = default;
    Fault(std::string condition, std::string message, std::string path = "", std::int64_t line = 0,
          int systemError = 0)
        : condition(std::move(condition)), message(std::move(message)), path(std::move(path)), line(line),
          systemError(systemError) {}

    std::string condition;   // the R condition class
    std::string message;
    std::string path;        // empty for none
    std::int64_t line = 0;   // 0 for none
    int systemError = 0;     // 0 for none
};

// The exception in flight, which must be one; for a file's failure, name is
// the file's name and stands in front of messages that lack it, as
// quorvane-analyze writes them.
Fault CurrentFault(const std::string& name = "") {
    Fault fault;
    try {
        throw;
    } catch (const Interrupted&) {
        return Fault("quorvane_interrupt", "interrupted");
    } catch (const TMPFileError& e) {
        return Fault("quorvane_mp_error", e.what(), e.Path(), e.Line(), e.SystemError());
    } catch (const std::bad_alloc&) {
        fault = Fault("quorvane_error", "out of memory");
    } catch (const std::invalid_argument& e) {
        fault = Fault("quorvane_value_error", e.what());
    } catch (const std::exception& e) {
        fault = Fault("quorvane_error", e.what());
    } catch (const char* text) {  // the model's lookups
        fault = Fault("quorvane_error", text);
    } catch (...) {
        fault = Fault("quorvane_error", "unknown failure");
    }
    if (!name.empty()) {
        fault.message = name + ": " + fault.message;
        fault.path = name;
    }
    return fault;
}

SEXP FailureOf(const Fault& fault) {
    Rcpp::List failure = Rcpp::List::create(
        Rcpp::Named("condition") = fault.condition, Rcpp::Named("message") = fault.message,
        Rcpp::Named("path") = fault.path.empty() ? Rcpp::CharacterVector::create(NA_STRING)
                                                 : Rcpp::CharacterVector::create(fault.path),
        Rcpp::Named("line") = fault.line == 0 ? NA_REAL : static_cast<double>(fault.line),
        Rcpp::Named("system_error") = fault.systemError == 0 ? NA_INTEGER : fault.systemError);
    failure.attr("class") = "quorvane_failure";
    return failure;
}

// body(), or the failure of what it threw.
template <class Body>
SEXP Guard(Body body) {
    try {
        return body();
    } catch (...) {
        const Fault fault = CurrentFault();
        try {
            return FailureOf(fault);
        } catch (...) {
            return R_NilValue;  // R could not even allocate the failure
        }
    }
}

// The value as an int32 when it is a whole number from low to high; else
// throws std::invalid_argument naming the argument.
std::int32_t WholeNumber(SEXP value, const char* argument, double low, double high) {
    const double number = Rf_length(value) == 1 && (Rf_isReal(value) || Rf_isInteger(value))
                              ? Rf_asReal(value)
                              : NA_REAL;
    if (!(number >= low && number <= high) || std::floor(number) != number)
        throw std::invalid_argument(std::string(argument) + " must be one whole number from " +
                                    TNumberText::Shortest(low) + " to " + TNumberText::Shortest(high));
    return static_cast<std::int32_t>(number);
}

std::int32_t Year(SEXP value, const char* argument) {
    return WholeNumber(value, argument, std::numeric_limits<std::int32_t>::min(),
                       std::numeric_limits<std::int32_t>::max());
}

double Number(SEXP value, const char* argument) {
    if (Rf_length(value) != 1 || !(Rf_isReal(value) || Rf_isInteger(value)))
        throw std::invalid_argument(std::string(argument) + " must be one number");
    return Rf_asReal(value);
}

std::string Text(SEXP value, const char* argument) {
    if (!Rf_isString(value) || Rf_length(value) != 1 || STRING_ELT(value, 0) == NA_STRING)
        throw std::invalid_argument(std::string(argument) + " must be one string");
    return CHAR(STRING_ELT(value, 0));
}

// NaN, the library's mark of a year without a value, as R's NA.
Rcpp::NumericVector WithNA(const std::vector<double>& values) {
    Rcpp::NumericVector result(values.begin(), values.end());
    for (double& value : result)
        if (std::isnan(value)) value = NA_REAL;
    return result;
}

// An R string of the bytes, marked UTF-8 (read_mp() marks those that are
// not UTF-8 as bytes).
SEXP RString(const std::string& text) {
    if (text.find('\0') != std::string::npos)
        throw std::invalid_argument("the name \"" + std::string(text.c_str()) +
                                    "...\" holds a NUL byte, which R strings cannot hold");
    return Rf_mkCharLenCE(text.data(), static_cast<int>(text.size()), CE_UTF8);
}

// The landscape list that read_mp() wraps: name, x, y (in name order),
// years, populations (patches x years, NA where a patch holds no value)
// and resolution.
SEXP FromPatches(TPatches* patches) {
    const std::vector<std::int32_t> years = TCentroidTools::MakeYearList(patches);
    const R_xlen_t count = patches->GetNumPatches();
    Rcpp::CharacterVector names(count);
    Rcpp::NumericVector xs(count);
    Rcpp::NumericVector ys(count);
    Rcpp::NumericMatrix populations(count, static_cast<int>(years.size()));
    std::fill(populations.begin(), populations.end(), NA_REAL);
    R_xlen_t row = 0;
    patches->ForEachPatch([&](const TPatch* patch) {
        SET_STRING_ELT(names, row, RString(patch->GetName()));
        xs[row] = patch->GetX();
        ys[row] = patch->GetY();
        patch->ForEachYear([&](std::int32_t year, double value) {
            populations(row, static_cast<int>(static_cast<std::int64_t>(year) - years.front())) = value;
        });
        ++row;
    });
    return Rcpp::List::create(Rcpp::Named("name") = names, Rcpp::Named("x") = xs, Rcpp::Named("y") = ys,
                              Rcpp::Named("years") = Rcpp::IntegerVector(years.begin(), years.end()),
                              Rcpp::Named("populations") = populations,
                              Rcpp::Named("resolution") = patches->GetResolution());
}

// The collection that a landscape of read_mp() describes: every value of
// populations that is not NA (NaN is a value) under its patch and year.
std::unique_ptr<TPatches> ToPatches(SEXP landscape) {
    const Rcpp::List list(landscape);
    const Rcpp::DataFrame table = Rcpp::as<Rcpp::DataFrame>(list["patches"]);
    const Rcpp::CharacterVector names = table["name"];
    const Rcpp::NumericVector xs = table["x"];
    const Rcpp::NumericVector ys = table["y"];
    const Rcpp::IntegerVector years = list["years"];
    const Rcpp::NumericMatrix populations = list["populations"];
    if (populations.nrow() != names.size() || populations.ncol() != years.size())
        throw std::invalid_argument("populations must be a matrix of one row per patch and one column per year");
    auto patches = std::make_unique<TPatches>();
    patches->SetResolution(Rcpp::as<double>(list["resolution"]));
    for (R_xlen_t row = 0; row < names.size(); ++row) {
        const std::string name(CHAR(names[row]));
        if (patches->PatchExists(name)) throw std::invalid_argument("patch \"" + name + "\" appears twice");
        auto patch = std::make_unique<TPatch>(name, "", xs[row], ys[row]);
        for (int column = 0; column < years.size(); ++column)
            if (!R_IsNA(populations(row, column))) patch->SetYear(years[column], populations(row, column));
        patches->AddPatch(patch.release());
    }
    return patches;
}

// The track of a data frame's year, x and y columns; NA is NaN.
std::unique_ptr<TCentroids> ToTrack(SEXP frame) {
    const Rcpp::List list(frame);
    const Rcpp::IntegerVector years = Rcpp::as<Rcpp::IntegerVector>(list["year"]);
    const Rcpp::NumericVector xs = list["x"];
    const Rcpp::NumericVector ys = list["y"];
    if (xs.size() != years.size() || ys.size() != years.size())
        throw std::invalid_argument("a track needs columns year, x and y of equal length");
    auto track = std::make_unique<TCentroids>("");
    for (R_xlen_t i = 0; i < years.size(); ++i) {
        if (years[i] == NA_INTEGER) throw std::invalid_argument("a track's years must not be NA");
        track->SetCoords(years[i], new TPoint(xs[i], ys[i]));
    }
    return track;
}

// The track's years and its points' coordinates under the given names.
Rcpp::List TrackColumns(const TCentroids& track, const char* xName, const char* yName) {
    std::vector<std::int32_t> years;
    std::vector<double> xs;
    std::vector<double> ys;
    track.ForEachPoint([&](std::int32_t year, double x, double y) {
        years.push_back(year);
        xs.push_back(x);
        ys.push_back(y);
    });
    return Rcpp::List::create(Rcpp::Named("year") = Rcpp::IntegerVector(years.begin(), years.end()),
                              Rcpp::Named(xName) = WithNA(xs), Rcpp::Named(yName) = WithNA(ys));
}

// A pending user interrupt, checked without letting R jump out of C++.
void CheckInterrupt(void*) { R_CheckUserInterrupt(); }

// What analysing one file gave.
struct FileResult {
    TYearTable::Table table;
    bool failed = false;
    Fault fault;
};

}  // namespace

extern "C" {

SEXP qv_read(SEXP path, SEXP startYear) {
    return Guard([&]() -> SEXP {
        const std::unique_ptr<TPatches> patches =
            TResultsLoader::Load(Text(path, "path"), Year(startYear, "start_year"));
        return FromPatches(patches.get());
    });
}

SEXP qv_occupancy(SEXP landscape) {
    return Guard([&]() -> SEXP {
        const std::unique_ptr<TPatches> patches = ToPatches(landscape);
        const std::vector<std::int32_t> years = TCentroidTools::MakeYearList(patches.get());
        const std::vector<std::int32_t> occupied = TCentroidTools::CountNonzeroPatches(patches.get(), years);
        std::vector<double> share;
        for (const std::int32_t count : occupied) share.push_back(count / static_cast<double>(patches->GetNumPatches()));
        return Rcpp::List::create(Rcpp::Named("year") = Rcpp::IntegerVector(years.begin(), years.end()),
                                  Rcpp::Named("occupied") = Rcpp::IntegerVector(occupied.begin(), occupied.end()),
                                  Rcpp::Named("share") = WithNA(share));
    });
}

SEXP qv_centres(SEXP landscape, SEXP weighted) {
    return Guard([&]() -> SEXP {
        const std::unique_ptr<TPatches> patches = ToPatches(landscape);
        const std::unique_ptr<TCentroids> track(Rcpp::as<bool>(weighted) ? TCentroidTools::WeightedMeans(patches.get())
                                                                          : TCentroidTools::Means(patches.get()));
        return TrackColumns(*track, "x", "y");
    });
}

SEXP qv_edge_centres(SEXP landscape, SEXP share, SEXP axis, SEXP from) {
    return Guard([&]() -> SEXP {
        const TYearTable::Edge edge = TOptionText::ParseEdge(TNumberText::Shortest(Number(share, "share")) + ":" +
                                                             Text(axis, "axis") + ":" + Text(from, "from"));
        const std::unique_ptr<TPatches> patches = ToPatches(landscape);
        const std::unique_ptr<TCentroids> plain(TYearTable::EdgeTrack(patches.get(), edge, false));
        const std::unique_ptr<TCentroids> weighted(TYearTable::EdgeTrack(patches.get(), edge, true));
        Rcpp::List columns = TrackColumns(*plain, "centre_x", "centre_y");
        const Rcpp::List weightedColumns = TrackColumns(*weighted, "weighted_centre_x", "weighted_centre_y");
        columns["weighted_centre_x"] = weightedColumns["weighted_centre_x"];
        columns["weighted_centre_y"] = weightedColumns["weighted_centre_y"];
        return static_cast<SEXP>(columns);
    });
}

SEXP qv_clean(SEXP landscape, SEXP runLength) {
    return Guard([&]() -> SEXP {
        const std::int32_t length = WholeNumber(runLength, "run_length", 0, std::numeric_limits<std::int32_t>::max());
        const std::unique_ptr<TPatches> patches = ToPatches(landscape);
        const std::unique_ptr<TPatches> cleaned(TCentroidTools::CleanPatches(patches.get(), length));
        return FromPatches(cleaned.get());
    });
}

SEXP qv_smooth(SEXP track, SEXP method, SEXP parameter) {
    return Guard([&]() -> SEXP {
        const TYearTable::Smoothing smoothing = TOptionText::ParseSmoothing(
            Text(method, "method") + ":" + TNumberText::Shortest(Number(parameter, "param")));
        const std::unique_ptr<TCentroids> source = ToTrack(track);
        const std::unique_ptr<TCentroids> smoothed(TYearTable::Smooth(source.get(), smoothing));
        return TrackColumns(*smoothed, "x", "y");
    });
}

SEXP qv_shift(SEXP track, SEXP year) {
    return Guard([&]() -> SEXP {
        const std::unique_ptr<TCentroids> source = ToTrack(track);
        const TYearTable::Shifts shifts = TYearTable::ShiftsFrom(source.get(), Year(year, "year"));
        return Rcpp::List::create(
            Rcpp::Named("year") = Rcpp::IntegerVector(shifts.years.begin(), shifts.years.end()),
            Rcpp::Named("x") = WithNA(shifts.x), Rcpp::Named("y") = WithNA(shifts.y),
            Rcpp::Named("distance") = WithNA(shifts.distance), Rcpp::Named("bearing") = WithNA(shifts.bearing));
    });
}

SEXP qv_mcp_areas(SEXP landscape, SEXP percent) {
    return Guard([&]() -> SEXP {
        const double share = Number(percent, "percent");
        const std::unique_ptr<TPatches> patches = ToPatches(landscape);
        const std::vector<std::int32_t> years = TCentroidTools::MakeYearList(patches.get());
        return Rcpp::List::create(Rcpp::Named("year") = Rcpp::IntegerVector(years.begin(), years.end()),
                                  Rcpp::Named("area") = WithNA(TCentroidTools::GetMCPPercentAreas(patches.get(), share)));
    });
}

// The table of quorvane-analyze for the files: a list of the column names,
// the file and year columns and the other columns; the failure of the
// first file that failed, when one did.
SEXP qv_analyze(SEXP paths, SEXP startYear, SEXP km, SEXP clean, SEXP edges, SEXP smoothings, SEXP shiftFrom,
                SEXP mcpPercent, SEXP jobs) {
    return Guard([&]() -> SEXP {
        const std::vector<std::string> files = Rcpp::as<std::vector<std::string>>(paths);
        const std::int32_t start = Year(startYear, "start_year");
        TYearTable::Options options;
        options.km = Rcpp::as<bool>(km);
        if (!Rf_isNull(clean))
            options.cleanRunLength = WholeNumber(clean, "clean", 0, std::numeric_limits<std::int32_t>::max());
        for (const std::string& text : Rcpp::as<std::vector<std::string>>(edges))
            options.edges.push_back(TOptionText::ParseEdge(text));
        for (const std::string& text : Rcpp::as<std::vector<std::string>>(smoothings))
            options.smoothings.push_back(TOptionText::ParseSmoothing(text));
        if (!Rf_isNull(shiftFrom)) options.shiftFrom = Year(shiftFrom, "shift_from");
        if (!Rf_isNull(mcpPercent))
            options.mcpPercent = TOptionText::ParsePercent(TNumberText::Shortest(Number(mcpPercent, "mcp_percent")));
        const unsigned threads = Rf_isNull(jobs) ? std::max(1u, std::thread::hardware_concurrency())
                                                 : static_cast<unsigned>(WholeNumber(jobs, "jobs", 1, 1024));
        // A thread that no file needs measures a file's home ranges meanwhile.
        options.homeRangeThread = files.size() < threads;

        std::vector<FileResult> results(files.size());
        TOrderedJobs::Run(
            files.size(), threads,
            [&](std::size_t i) {
                try {
                    const std::unique_ptr<TPatches> patches = TResultsLoader::Load(files[i], start);
                    results[i].table = TYearTable::Make(patches.get(), options);
                } catch (...) {
                    results[i].failed = true;
                    results[i].fault = CurrentFault(files[i] == "-" ? "standard input" : files[i]);
                }
            },
            [](std::size_t) {},
            [] {
                if (!R_ToplevelExec(CheckInterrupt, nullptr)) throw Interrupted();
            },
            std::chrono::milliseconds(100));

        for (const FileResult& result : results)
            if (result.failed) return FailureOf(result.fault);
        std::size_t rows = 0;
        for (const FileResult& result : results) rows += result.table.years.size();
        const std::vector<std::string>& names = results.empty() ? std::vector<std::string>() : results[0].table.names;
        Rcpp::CharacterVector fileColumn(rows);
        Rcpp::IntegerVector yearColumn(rows);
        Rcpp::List columns(names.size());
        for (std::size_t c = 0; c < names.size(); ++c) columns[c] = Rcpp::NumericVector(rows);
        std::size_t row = 0;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const TYearTable::Table& table = results[i].table;
            for (std::size_t r = 0; r < table.years.size(); ++r) {
                SET_STRING_ELT(fileColumn, static_cast<R_xlen_t>(row + r), STRING_ELT(paths, static_cast<R_xlen_t>(i)));
                yearColumn[row + r] = table.years[r];
            }
            for (std::size_t c = 0; c < names.size(); ++c) {
                Rcpp::NumericVector column = columns[c];
                for (std::size_t r = 0; r < table.years.size(); ++r) {
                    const double value = table.columns[c][r];
                    column[row + r] = std::isnan(value) ? NA_REAL : value;
                }
            }
            row += table.years.size();
        }
        return Rcpp::List::create(Rcpp::Named("names") = Rcpp::wrap(names), Rcpp::Named("file") = fileColumn,
                                  Rcpp::Named("year") = yearColumn, Rcpp::Named("columns") = columns);
    });
}

}  // extern "C"

namespace {

// The entry point as R registers it (through void (*)(), which any function
// pointer may be cast to and from).
template <class Function>
DL_FUNC Entry(Function* function) {
    return reinterpret_cast<DL_FUNC>(reinterpret_cast<void (*)()>(function));
}

}  // namespace

extern "C" void R_init_quorvane(DllInfo* info) {
    static const R_CallMethodDef entries[] = {
        {"qv_read", Entry(&qv_read), 2},
        {"qv_occupancy", Entry(&qv_occupancy), 1},
        {"qv_centres", Entry(&qv_centres), 2},
        {"qv_edge_centres", Entry(&qv_edge_centres), 4},
        {"qv_clean", Entry(&qv_clean), 2},
        {"qv_smooth", Entry(&qv_smooth), 3},
        {"qv_shift", Entry(&qv_shift), 2},
        {"qv_mcp_areas", Entry(&qv_mcp_areas), 2},
        {"qv_analyze", Entry(&qv_analyze), 9},
        {nullptr, nullptr, 0}};
    R_registerRoutines(info, nullptr, entries, nullptr, nullptr);
    R_useDynamicSymbols(info, FALSE);
}
