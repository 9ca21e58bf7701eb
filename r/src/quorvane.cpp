// The .Call entry points of the R package over the Quorvane library. They
// convert R's values for the library's shared layer (app/), which checks
// them, and convert what comes back; no check, failure mapping or
// scheduling of the package's own lives here.
//
// Every entry point runs inside Guard, which catches whatever is thrown and
// returns it as a failure (a list of class "quorvane_failure") that the R
// side raises as a condition of the failure's kind: no C++ exception
// reaches R. R objects are made only inside Protected, which catches R's
// errors (memory that runs out) as a C++ std::bad_alloc, so that no R error
// jumps over C++ frames and the library's objects are released before the
// failure reaches R. R's API is called from R's thread only; the threads of
// analyze() work on C++ data alone.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/TCentroidTools.h"
#include "analysis/TYearTable.h"
#include "app/TAnalyses.h"
#include "app/TFailure.h"
#include "app/TFileGroups.h"
#include "app/TFileRunner.h"
#include "app/TOptionValue.h"
#include "app/TPatchArrays.h"
#include "app/TTable.h"
#include "app/TTables.h"
#include "app/TRunTables.h"
#include "app/TTrackArrays.h"
#include "model/TPatch.h"
#include "model/TPatches.h"
#include "mpfile/TResultsLoader.h"

#define R_NO_REMAP
#include <R.h>
#include <R_ext/Rdynload.h>
#include <Rinternals.h>

namespace {

using Whole = TOptionValue::Whole;

// Thrown when the user has interrupted R.
struct Interrupted {};

// An argument of the wrong type (class quorvane_type_error).
struct WrongType : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// --- R objects, made inside Protected ---

// Runs build(), which makes R objects and must neither throw nor hold C++
// objects that need destroying, and gives its result; throws std::bad_alloc
// when R signals an error meanwhile (memory that runs out).
template <class Build>
SEXP Protected(const Build& build) {
    bool failed = false;
    void* data = const_cast<void*>(static_cast<const void*>(&build));
    SEXP result = R_tryCatchError([](void* body) -> SEXP { return (*static_cast<const Build*>(body))(); }, data,
                                  [](SEXP, void* flag) -> SEXP {
                                      *static_cast<bool*>(flag) = true;
                                      return R_NilValue;
                                  },
                                  &failed);
    if (failed) throw std::bad_alloc();
    return result;
}

// A string of the bytes, marked UTF-8 (read_mp() marks those that are not
// UTF-8 as bytes). Inside Protected only.
SEXP MakeString(const std::string& text) {
    return Rf_mkCharLenCE(text.data(), static_cast<int>(text.size()), CE_UTF8);
}

// A list of the elements (protected by the caller) with the names. Inside
// Protected only.
SEXP NamedList(std::initializer_list<const char*> names, std::initializer_list<SEXP> elements) {
    SEXP list = PROTECT(Rf_allocVector(VECSXP, static_cast<R_xlen_t>(elements.size())));
    SEXP listNames = PROTECT(Rf_allocVector(STRSXP, static_cast<R_xlen_t>(names.size())));
    R_xlen_t i = 0;
    for (const SEXP element : elements) SET_VECTOR_ELT(list, i++, element);
    i = 0;
    for (const char* name : names) SET_STRING_ELT(listNames, i++, Rf_mkChar(name));
    Rf_setAttrib(list, R_NamesSymbol, listNames);
    UNPROTECT(2);
    return list;
}

// Integers as R's integer vector; as a double vector when one of them is
// -2147483648, which R's integers hold as NA. Inside Protected only.
template <class Integers>
SEXP MakeIntegers(const Integers& values) {
    const bool fitsR = std::none_of(values.begin(), values.end(),
                                    [](auto value) { return value == std::numeric_limits<std::int32_t>::min(); });
    SEXP vector = Rf_allocVector(fitsR ? INTSXP : REALSXP, static_cast<R_xlen_t>(values.size()));
    R_xlen_t i = 0;
    for (const auto value : values) {
        if (fitsR)
            INTEGER(vector)[i++] = static_cast<int>(value);
        else
            REAL(vector)[i++] = static_cast<double>(value);
    }
    return vector;
}

// Doubles with NaN (the library's mark of no value) as NA. Inside Protected
// only.
SEXP MakeDoubles(const std::vector<double>& values) {
    SEXP vector = Rf_allocVector(REALSXP, static_cast<R_xlen_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) REAL(vector)[i] = std::isnan(values[i]) ? NA_REAL : values[i];
    return vector;
}

// Texts as a character vector. Inside Protected only.
SEXP MakeStrings(const std::vector<std::string>& texts) {
    SEXP vector = PROTECT(Rf_allocVector(STRSXP, static_cast<R_xlen_t>(texts.size())));
    for (std::size_t i = 0; i < texts.size(); ++i)
        SET_STRING_ELT(vector, static_cast<R_xlen_t>(i), MakeString(texts[i]));
    UNPROTECT(1);
    return vector;
}

// The table as a list of its columns by name: texts as character vectors,
// whole numbers as integers. Inside Protected only.
SEXP MakeTable(const TTable& table) {
    const R_xlen_t count = static_cast<R_xlen_t>(table.columns.size());
    SEXP list = PROTECT(Rf_allocVector(VECSXP, count));
    SEXP names = PROTECT(Rf_allocVector(STRSXP, count));
    for (R_xlen_t at = 0; at < count; ++at) {
        const TTable::Column& column = table.columns[static_cast<std::size_t>(at)];
        switch (column.kind) {
            case TTable::Column::Kind::Text: SET_VECTOR_ELT(list, at, MakeStrings(column.texts)); break;
            case TTable::Column::Kind::Whole: SET_VECTOR_ELT(list, at, MakeIntegers(column.numbers)); break;
            case TTable::Column::Kind::Number: SET_VECTOR_ELT(list, at, MakeDoubles(column.numbers)); break;
        }
        SET_STRING_ELT(names, at, MakeString(column.name));
    }
    Rf_setAttrib(list, R_NamesSymbol, names);
    UNPROTECT(2);
    return list;
}

// The failure as the list that the R side raises: condition (the classes
// of its kind), message, path, line and system_error (NA for none).
// Inside Protected only.
SEXP MakeFailure(const std::vector<const char*>& condition, const TFailure& failure) {
    SEXP classes = PROTECT(Rf_allocVector(STRSXP, static_cast<R_xlen_t>(condition.size())));
    for (std::size_t i = 0; i < condition.size(); ++i)
        SET_STRING_ELT(classes, static_cast<R_xlen_t>(i), Rf_mkChar(condition[i]));
    SEXP message = PROTECT(Rf_ScalarString(MakeString(failure.message)));
    SEXP path = PROTECT(failure.path.empty() ? Rf_ScalarString(NA_STRING) : Rf_ScalarString(MakeString(failure.path)));
    SEXP line = PROTECT(Rf_ScalarReal(failure.line == 0 ? NA_REAL : static_cast<double>(failure.line)));
    SEXP systemError = PROTECT(Rf_ScalarInteger(failure.systemError == 0 ? NA_INTEGER : failure.systemError));
    SEXP list =
        PROTECT(NamedList({"condition", "message", "path", "line", "system_error"}, {classes, message, path, line, systemError}));
    Rf_setAttrib(list, R_ClassSymbol, Rf_mkString("quorvane_failure"));
    UNPROTECT(6);
    return list;
}

// --- Failures ---

// The R condition classes of the failure's kind, under quorvane_error.
std::vector<const char*> ConditionOf(TFailure::Kind kind) {
    switch (kind) {
        case TFailure::Kind::DamagedFile: return {"quorvane_mp_error"};
        case TFailure::Kind::CannotRead: return {"quorvane_read_error", "quorvane_mp_error"};
        case TFailure::Kind::RefusedValue: return {"quorvane_value_error"};
        case TFailure::Kind::MissingPatch: return {"quorvane_patch_error"};
        case TFailure::Kind::MissingYear: return {"quorvane_year_error"};
        case TFailure::Kind::OutOfMemory: return {"quorvane_memory_error"};
        case TFailure::Kind::Other: break;
    }
    return {};
}

SEXP FailureOf(const TFailure& failure, std::vector<const char*> condition) {
    const auto build = [&] { return MakeFailure(condition, failure); };
    return Protected(build);
}

SEXP FailureOf(const TFailure& failure) { return FailureOf(failure, ConditionOf(failure.kind)); }

// body(), or the failure of what it threw; never throws.
template <class Body>
SEXP Guard(Body body) {
    try {
        return body();
    } catch (...) {
        try {
            try {
                throw;
            } catch (const Interrupted&) {
                TFailure failure;
                failure.message = "interrupted";
                return FailureOf(failure, {"quorvane_interrupt"});
            } catch (const WrongType& e) {
                TFailure failure;
                failure.message = e.what();
                return FailureOf(failure, {"quorvane_type_error"});
            } catch (...) {
                return FailureOf(TFailure::OfCurrent());
            }
        } catch (...) {
            return R_NilValue;  // R could not even make the failure: out of memory
        }
    }
}

// --- R values to the library's ---

std::string TypeOf(SEXP value) { return Rf_type2char(TYPEOF(value)); }

// Whether the value is one number (integer or double); NA counts.
bool IsNumber(SEXP value) { return (TYPEOF(value) == INTSXP || TYPEOF(value) == REALSXP) && Rf_xlength(value) == 1; }

// One number, or nothing for NA (NaN is a number; R's plain NA is logical).
std::optional<double> NumberOf(SEXP value, const char* argument) {
    if (TYPEOF(value) == LGLSXP && Rf_xlength(value) == 1 && LOGICAL(value)[0] == NA_LOGICAL) return std::nullopt;
    if (!IsNumber(value) || Rf_inherits(value, "factor"))
        throw WrongType(std::string(argument) + " must be one number, not " + TypeOf(value) + " of length " +
                        std::to_string(Rf_xlength(value)));
    if (TYPEOF(value) == INTSXP) {
        const int number = INTEGER(value)[0];
        if (number == NA_INTEGER) return std::nullopt;
        return number;
    }
    const double number = REAL(value)[0];
    if (R_IsNA(number)) return std::nullopt;
    return number;
}

std::int32_t WholeOf(SEXP value, Whole option, const char* argument) {
    const std::optional<double> number = NumberOf(value, argument);
    return number ? TOptionValue::WholeNumber(option, *number) : TOptionValue::WholeNumber(option, std::string("NA"));
}

std::string TextOf(SEXP value, const char* argument) {
    if (TYPEOF(value) != STRSXP || Rf_xlength(value) != 1 || STRING_ELT(value, 0) == NA_STRING)
        throw WrongType(std::string(argument) + " must be one string, not " + TypeOf(value) + " of length " +
                        std::to_string(Rf_xlength(value)));
    return CHAR(STRING_ELT(value, 0));
}

bool FlagOf(SEXP value, const char* argument) {
    if (TYPEOF(value) != LGLSXP || Rf_xlength(value) != 1 || LOGICAL(value)[0] == NA_LOGICAL)
        throw WrongType(std::string(argument) + " must be TRUE or FALSE");
    return LOGICAL(value)[0] != 0;
}

std::vector<std::string> TextsOf(SEXP value, const char* argument) {
    if (TYPEOF(value) != STRSXP) throw WrongType(std::string(argument) + " must be a character vector");
    std::vector<std::string> texts;
    for (R_xlen_t i = 0; i < Rf_xlength(value); ++i) {
        if (STRING_ELT(value, i) == NA_STRING) throw WrongType(std::string(argument) + " must not hold NA");
        texts.emplace_back(CHAR(STRING_ELT(value, i)));
    }
    return texts;
}

// The numbers of an integer or double vector; NA as NA_REAL.
std::vector<double> NumbersOf(SEXP value, const char* argument) {
    std::vector<double> numbers;
    if (TYPEOF(value) == INTSXP) {
        for (R_xlen_t i = 0; i < Rf_xlength(value); ++i)
            numbers.push_back(INTEGER(value)[i] == NA_INTEGER ? NA_REAL : INTEGER(value)[i]);
    } else if (TYPEOF(value) == REALSXP && !Rf_inherits(value, "factor")) {
        numbers.assign(REAL(value), REAL(value) + Rf_xlength(value));
    } else {
        throw WrongType(std::string(argument) + " must be numbers, not " + TypeOf(value));
    }
    return numbers;
}

// The element of the list with the name, or R_NilValue.
SEXP Element(SEXP list, const char* name) {
    if (TYPEOF(list) != VECSXP) return R_NilValue;
    SEXP names = Rf_getAttrib(list, R_NamesSymbol);
    if (TYPEOF(names) != STRSXP) return R_NilValue;
    for (R_xlen_t i = 0; i < Rf_xlength(list); ++i)
        if (std::string(CHAR(STRING_ELT(names, i))) == name) return VECTOR_ELT(list, i);
    return R_NilValue;
}

bool IsMissing(double value) { return R_IsNA(value) != 0; }

// The threshold for occupied, checked.
double OccupiedAboveOf(SEXP value) {
    const std::optional<double> number = NumberOf(value, "occupied_above");
    return number ? TOptionValue::OccupiedAbove(*number) : TOptionValue::OccupiedAbove(std::string("NA"));
}

// The collection that a landscape of read_mp() describes: every value of
// populations that is not NA (NaN is a value) under its patch and year.
std::unique_ptr<TPatches> ToPatches(SEXP landscape) {
    SEXP table = Element(landscape, "patches");
    SEXP names = Element(table, "name");
    SEXP populations = Element(landscape, "populations");
    SEXP resolution = Element(landscape, "resolution");
    SEXP dims = Rf_getAttrib(populations, R_DimSymbol);
    if (TYPEOF(names) != STRSXP || TYPEOF(dims) != INTSXP || Rf_xlength(dims) != 2 || !IsNumber(resolution))
        throw WrongType("x must be a landscape of read_mp(): patches (name, x, y), years, populations (a matrix) "
                        "and resolution");
    TPatchArrays::Arrays arrays;
    for (R_xlen_t i = 0; i < Rf_xlength(names); ++i) arrays.names.emplace_back(CHAR(STRING_ELT(names, i)));
    arrays.x = NumbersOf(Element(table, "x"), "patches$x");
    arrays.y = NumbersOf(Element(table, "y"), "patches$y");
    arrays.years = NumbersOf(Element(landscape, "years"), "years");
    const std::vector<double> values = NumbersOf(populations, "populations");
    arrays.populations = values.data();
    arrays.rows = static_cast<std::size_t>(INTEGER(dims)[0]);
    arrays.columns = static_cast<std::size_t>(INTEGER(dims)[1]);
    arrays.patchStride = 1;
    arrays.yearStride = INTEGER(dims)[0];
    arrays.isMissing = IsMissing;
    arrays.resolution = TYPEOF(resolution) == REALSXP ? REAL(resolution)[0] : INTEGER(resolution)[0];
    return TPatchArrays::Make(arrays);
}

// The track of a data frame's year, x and y columns.
std::unique_ptr<TCentroids> ToTrack(SEXP frame) {
    return TTrackArrays::Make(NumbersOf(Element(frame, "year"), "track$year"), NumbersOf(Element(frame, "x"), "track$x"),
                              NumbersOf(Element(frame, "y"), "track$y"));
}

// The landscape list that read_mp() wraps: name, x, y (in name order),
// years, populations (patches x years, NA where a patch holds no value)
// and resolution.
SEXP LandscapeOf(TPatches* patches) {
    const std::vector<std::int32_t> years = TCentroidTools::MakeYearList(patches);
    std::vector<const TPatch*> list;
    patches->ForEachPatch([&list](const TPatch* patch) {
        if (patch->GetName().find('\0') != std::string::npos)
            throw std::invalid_argument("the name \"" + std::string(patch->GetName().c_str()) +
                                        "...\" holds a NUL byte, which R strings cannot hold");
        list.push_back(patch);
    });
    const auto build = [&]() -> SEXP {
        const R_xlen_t count = static_cast<R_xlen_t>(list.size());
        SEXP names = PROTECT(Rf_allocVector(STRSXP, count));
        SEXP xs = PROTECT(Rf_allocVector(REALSXP, count));
        SEXP ys = PROTECT(Rf_allocVector(REALSXP, count));
        for (R_xlen_t i = 0; i < count; ++i) {
            SET_STRING_ELT(names, i, MakeString(list[static_cast<std::size_t>(i)]->GetName()));
            REAL(xs)[i] = list[static_cast<std::size_t>(i)]->GetX();
            REAL(ys)[i] = list[static_cast<std::size_t>(i)]->GetY();
        }
        SEXP populations = PROTECT(Rf_allocMatrix(REALSXP, static_cast<int>(count), static_cast<int>(years.size())));
        TPatchArrays::FillPopulations(patches, years, REAL(populations), 1, count, NA_REAL);
        SEXP yearVector = PROTECT(MakeIntegers(years));
        SEXP resolution = PROTECT(Rf_ScalarReal(patches->GetResolution()));
        SEXP landscape = NamedList({"name", "x", "y", "years", "populations", "resolution"},
                                   {names, xs, ys, yearVector, populations, resolution});
        UNPROTECT(6);
        return landscape;
    };
    return Protected(build);
}

SEXP TableOf(const TTable& table) {
    const auto build = [&] { return MakeTable(table); };
    return Protected(build);
}

SEXP TableOf(TYearTable::Table table) { return TableOf(TTable::OfYears(std::move(table))); }

// quorvane-analyze's table and options from R's values in the command's
// spelling; NULL leaves an option out.
TTables::Request RequestOf(SEXP table, SEXP km, SEXP clean, SEXP edges, SEXP smoothings, SEXP shiftFrom,
                           SEXP mcpPercent, SEXP turnover, SEXP occupiedAbove, SEXP rateYears) {
    TTables::Request request;
    TYearTable::Options& options = request.options;
    request.kind = TOptionValue::Table(TextOf(table, "table"));
    options.km = FlagOf(km, "km");
    if (!Rf_isNull(clean)) options.cleanRunLength = WholeOf(clean, Whole::RunLength, "clean");
    for (const std::string& text : TextsOf(edges, "edge")) options.edges.push_back(TOptionValue::Edge(text));
    for (const std::string& text : TextsOf(smoothings, "smooth"))
        options.smoothings.push_back(TOptionValue::Smoothing(text));
    if (!Rf_isNull(shiftFrom)) options.shiftFrom = WholeOf(shiftFrom, Whole::ShiftYear, "shift_from");
    if (!Rf_isNull(mcpPercent)) {
        const std::optional<double> number = NumberOf(mcpPercent, "mcp_percent");
        options.mcpPercent = number ? TOptionValue::Percent(*number) : TOptionValue::Percent(std::string("NA"));
    }
    options.turnover = FlagOf(turnover, "turnover");
    options.occupiedAbove = OccupiedAboveOf(occupiedAbove);
    if (!Rf_isNull(rateYears)) request.rateYears = TOptionValue::RateYears(TextOf(rateYears, "rate_years"));
    TTables::Check(request);
    return request;
}

// The tables of the groups as a list of lists (group, table). Inside
// Protected only.
SEXP MakeGroupTables(const std::vector<TGroupTable>& groups) {
    SEXP list = PROTECT(Rf_allocVector(VECSXP, static_cast<R_xlen_t>(groups.size())));
    for (std::size_t i = 0; i < groups.size(); ++i) {
        SEXP name = PROTECT(Rf_ScalarString(MakeString(groups[i].group)));
        SEXP table = PROTECT(MakeTable(TTable::OfYears(groups[i].table)));
        SET_VECTOR_ELT(list, static_cast<R_xlen_t>(i), NamedList({"group", "table"}, {name, table}));
        UNPROTECT(2);
    }
    UNPROTECT(1);
    return list;
}

SEXP GroupTablesOf(const std::vector<TGroupTable>& groups) {
    const auto build = [&] { return MakeGroupTables(groups); };
    return Protected(build);
}

// The options of the table across the files that --table names ("summary",
// "risk"; none for the tables of each file), checked; quantiles are numbers or their text in the command's
// spelling ("0.05,0.5,0.95"); NULL leaves an option out.
TRunTables::Options RunOptions(SEXP table, SEXP quantiles, SEXP threshold, SEXP belowYears, SEXP thresholdOn) {
    TRunTables::Options options;
    options.kind = TOptionValue::Tables(TextOf(table, "table")).acrossFiles;
    if (TYPEOF(quantiles) == STRSXP)
        options.quantiles = TOptionValue::Quantiles(TextOf(quantiles, "quantiles"));
    else if (!Rf_isNull(quantiles))
        options.quantiles = TOptionValue::Quantiles(NumbersOf(quantiles, "quantiles"));
    if (!Rf_isNull(threshold)) {
        const std::optional<double> number = NumberOf(threshold, "threshold");
        options.threshold = number ? TOptionValue::Threshold(*number) : TOptionValue::Threshold(std::string("NA"));
    }
    if (!Rf_isNull(belowYears)) options.belowYears = WholeOf(belowYears, Whole::BelowYears, "below_years");
    if (!Rf_isNull(thresholdOn)) options.measure = TOptionValue::ThresholdOn(TextOf(thresholdOn, "threshold_on"));
    TRunTables::CheckOptions(options);
    return options;
}

// A pending user interrupt, checked without letting R jump out of C++.
void CheckInterrupt(void*) { R_CheckUserInterrupt(); }

// The threads of jobs; NULL: the number of cores.
unsigned JobsOf(SEXP jobs) {
    return Rf_isNull(jobs) ? std::max(1u, std::thread::hardware_concurrency())
                           : static_cast<unsigned>(WholeOf(jobs, Whole::Jobs, "jobs"));
}

// Throws Interrupted when the user has interrupted R.
void CheckInterrupted() {
    if (!R_ToplevelExec(CheckInterrupt, nullptr)) throw Interrupted();
}

}  // namespace

extern "C" {

SEXP qv_read(SEXP path, SEXP startYear) {
    return Guard([&] {
        const std::string file = TOptionValue::Path(TextOf(path, "path"));
        const std::int32_t start = WholeOf(startYear, Whole::StartYear, "start_year");
        const std::unique_ptr<TPatches> patches = TResultsLoader::Load(file, start);
        return LandscapeOf(patches.get());
    });
}

SEXP qv_occupancy(SEXP landscape) {
    return Guard([&] { return TableOf(TAnalyses::Occupancy(ToPatches(landscape).get())); });
}

SEXP qv_centres(SEXP landscape, SEXP weighted, SEXP km) {
    return Guard([&] {
        const bool inKm = FlagOf(km, "km");
        return TableOf(TAnalyses::Centres(ToPatches(landscape).get(), FlagOf(weighted, "weighted"), inKm));
    });
}

SEXP qv_edge_centres(SEXP landscape, SEXP share, SEXP axis, SEXP from, SEXP km) {
    return Guard([&] {
        const std::optional<double> number = NumberOf(share, "share");
        const std::string axisText = TextOf(axis, "axis");
        const std::string fromText = TextOf(from, "from");
        const TYearTable::Edge edge = number ? TOptionValue::Edge(*number, axisText, fromText)
                                             : TOptionValue::Edge("NA:" + axisText + ":" + fromText);
        const bool inKm = FlagOf(km, "km");
        return TableOf(TAnalyses::EdgeCentres(ToPatches(landscape).get(), edge, inKm));
    });
}

SEXP qv_clean(SEXP landscape, SEXP runLength) {
    return Guard([&] {
        const std::int32_t length = WholeOf(runLength, Whole::RunLength, "run_length");
        const std::unique_ptr<TPatches> cleaned = TAnalyses::Cleaned(ToPatches(landscape).get(), length);
        return LandscapeOf(cleaned.get());
    });
}

SEXP qv_smooth(SEXP track, SEXP method, SEXP parameter) {
    return Guard([&] {
        const std::string methodText = TextOf(method, "method");
        const std::optional<double> number = NumberOf(parameter, "param");
        const TYearTable::Smoothing smoothing =
            number ? TOptionValue::Smoothing(methodText, *number) : TOptionValue::Smoothing(methodText + ":NA");
        return TableOf(TAnalyses::Smoothed(ToTrack(track).get(), smoothing));
    });
}

SEXP qv_shift(SEXP track, SEXP year) {
    return Guard([&] {
        const std::int32_t reference = WholeOf(year, Whole::ShiftYear, "year");
        return TableOf(TAnalyses::Shifts(ToTrack(track).get(), reference));
    });
}

SEXP qv_mcp_areas(SEXP landscape, SEXP percent, SEXP km) {
    return Guard([&] {
        const std::optional<double> number = NumberOf(percent, "percent");
        const double value = number ? TOptionValue::Percent(*number) : TOptionValue::Percent(std::string("NA"));
        const bool inKm = FlagOf(km, "km");
        return TableOf(TAnalyses::McpAreas(ToPatches(landscape).get(), value, inKm));
    });
}

// The note on a percent that may have been meant as a share, or "" (also
// for a value that is no number: the analysis refuses it).
SEXP qv_percent_note(SEXP percent) {
    return Guard([&] {
        const std::string note =
            IsNumber(percent) && !Rf_inherits(percent, "factor") ? TOptionValue::PercentNote(Rf_asReal(percent)) : "";
        return Protected([&] { return Rf_ScalarString(MakeString(note)); });
    });
}

SEXP qv_turnover(SEXP landscape, SEXP occupiedAbove) {
    return Guard([&] {
        const double above = OccupiedAboveOf(occupiedAbove);
        return TableOf(TAnalyses::Turnover(ToPatches(landscape).get(), above));
    });
}

// quorvane-analyze's table of the landscape.
SEXP qv_table(SEXP landscape, SEXP table, SEXP km, SEXP clean, SEXP edges, SEXP smoothings, SEXP shiftFrom,
              SEXP mcpPercent, SEXP turnover, SEXP occupiedAbove, SEXP rateYears) {
    return Guard([&] {
        const TTables::Request request =
            RequestOf(table, km, clean, edges, smoothings, shiftFrom, mcpPercent, turnover, occupiedAbove, rateYears);
        return TableOf(TAnalyses::Table(ToPatches(landscape).get(), request));
    });
}

// The tables of quorvane-analyze for the files, in their order: for each
// file, its table (a list of its columns) or its failure.
SEXP qv_analyze(SEXP paths, SEXP startYear, SEXP table, SEXP km, SEXP clean, SEXP edges, SEXP smoothings,
                SEXP shiftFrom, SEXP mcpPercent, SEXP turnover, SEXP occupiedAbove, SEXP rateYears, SEXP jobs) {
    return Guard([&] {
        const std::vector<std::string> files = TextsOf(paths, "paths");
        const std::int32_t start = WholeOf(startYear, Whole::StartYear, "start_year");
        const TTables::Request request =
            RequestOf(table, km, clean, edges, smoothings, shiftFrom, mcpPercent, turnover, occupiedAbove, rateYears);
        const std::vector<TFileRunner::TableOutcome> outcomes =
            TFileRunner::Tables(files, start, request, JobsOf(jobs), CheckInterrupted);
        // Each result is kept in the list as soon as it is made.
        const auto makeList = [&] { return Rf_allocVector(VECSXP, static_cast<R_xlen_t>(outcomes.size())); };
        SEXP list = PROTECT(Protected(makeList));
        try {
            for (std::size_t i = 0; i < outcomes.size(); ++i)
                SET_VECTOR_ELT(list, static_cast<R_xlen_t>(i),
                               outcomes[i].failed ? FailureOf(outcomes[i].failure) : TableOf(outcomes[i].table));
        } catch (...) {
            UNPROTECT(1);
            throw;
        }
        UNPROTECT(1);
        return list;
    });
}

// The summary or the risk of the files (options as qv_analyze's, then the
// group pattern and the options of RunOptions): a list of tables (the
// groups' tables as qv_run_rows gives them) and failures (for each file
// that could not be analysed, a list of index, from 1, and failure).
SEXP qv_run_files(SEXP paths, SEXP startYear, SEXP table, SEXP km, SEXP clean, SEXP edges, SEXP smoothings,
                  SEXP shiftFrom, SEXP mcpPercent, SEXP turnover, SEXP occupiedAbove, SEXP rateYears, SEXP jobs,
                  SEXP pattern, SEXP kind, SEXP quantiles, SEXP threshold, SEXP belowYears, SEXP thresholdOn) {
    return Guard([&] {
        const std::vector<std::string> files = TextsOf(paths, "paths");
        const std::int32_t start = WholeOf(startYear, Whole::StartYear, "start_year");
        const TYearTable::Options options =
            RequestOf(table, km, clean, edges, smoothings, shiftFrom, mcpPercent, turnover, occupiedAbove, rateYears)
                .options;
        const TRunTables::Options runOptions = RunOptions(kind, quantiles, threshold, belowYears, thresholdOn);
        std::optional<std::string> groupPattern;
        if (!Rf_isNull(pattern)) groupPattern = TextOf(pattern, "group");
        std::vector<std::pair<std::size_t, TFailure>> failures;
        const std::vector<TGroupTable> groups = TRunTables::FromFiles(
            files, start, options, groupPattern, runOptions, JobsOf(jobs),
            [&](std::size_t i, const TFailure* failure) {
                if (failure != nullptr) failures.emplace_back(i, *failure);
            },
            CheckInterrupted);
        std::vector<std::vector<const char*>> conditions;
        for (const auto& failure : failures) conditions.push_back(ConditionOf(failure.second.kind));
        const auto build = [&]() -> SEXP {
            SEXP tables = PROTECT(MakeGroupTables(groups));
            SEXP failed = PROTECT(Rf_allocVector(VECSXP, static_cast<R_xlen_t>(failures.size())));
            for (std::size_t f = 0; f < failures.size(); ++f) {
                SEXP index = PROTECT(Rf_ScalarInteger(static_cast<int>(failures[f].first) + 1));
                SEXP failure = PROTECT(MakeFailure(conditions[f], failures[f].second));
                SET_VECTOR_ELT(failed, static_cast<R_xlen_t>(f), NamedList({"index", "failure"}, {index, failure}));
                UNPROTECT(2);
            }
            SEXP result = NamedList({"tables", "failures"}, {tables, failed});
            UNPROTECT(2);
            return result;
        };
        return Protected(build);
    });
}

// Whether the table is one across the files (summary or risk), its options
// (as RunOptions takes them) checked.
SEXP qv_check_run_options(SEXP kind, SEXP quantiles, SEXP threshold, SEXP belowYears, SEXP thresholdOn) {
    return Guard([&] {
        const bool across = RunOptions(kind, quantiles, threshold, belowYears, thresholdOn).kind !=
                            TRunTables::Kind::Years;
        const auto build = [across] { return Rf_ScalarLogical(across ? TRUE : FALSE); };
        return Protected(build);
    });
}

// The group of each path by the pattern, as --group finds it.
SEXP qv_file_groups(SEXP pattern, SEXP paths) {
    return Guard([&] {
        const std::vector<std::string> groups = TFileGroups::Of(TextOf(pattern, "group"), TextsOf(paths, "paths"));
        const auto build = [&] {
            SEXP vector = PROTECT(Rf_allocVector(STRSXP, static_cast<R_xlen_t>(groups.size())));
            for (std::size_t i = 0; i < groups.size(); ++i)
                SET_STRING_ELT(vector, static_cast<R_xlen_t>(i), MakeString(groups[i]));
            UNPROTECT(1);
            return vector;
        };
        return Protected(build);
    });
}

// The summary or the risk of a long table of many files' year tables: the
// files' paths, their groups (empty for none), years, the names of the
// other columns and those columns (a list of numeric vectors), the group
// pattern (NULL for none) and the options of RunOptions. Gives a list of
// lists (group, table).
SEXP qv_run_rows(SEXP files, SEXP groups, SEXP years, SEXP names, SEXP columns, SEXP pattern, SEXP kind,
                 SEXP quantiles, SEXP threshold, SEXP belowYears, SEXP thresholdOn) {
    return Guard([&] {
        const TRunTables::Options options = RunOptions(kind, quantiles, threshold, belowYears, thresholdOn);
        const std::vector<std::string> columnNames = TextsOf(names, "names");
        if (TYPEOF(columns) != VECSXP || Rf_xlength(columns) != static_cast<R_xlen_t>(columnNames.size()))
            throw WrongType("columns must be a list of one vector per name");
        std::vector<std::vector<double>> values;
        for (std::size_t c = 0; c < columnNames.size(); ++c)
            values.push_back(NumbersOf(VECTOR_ELT(columns, static_cast<R_xlen_t>(c)), columnNames[c].c_str()));
        const std::vector<double> yearValues = NumbersOf(years, "year");
        std::optional<std::string> groupPattern;
        if (!Rf_isNull(pattern)) groupPattern = TextOf(pattern, "group");
        return GroupTablesOf(TRunTables::FromRows(TextsOf(files, "file"), TextsOf(groups, "group"), yearValues,
                                                  columnNames, values, groupPattern, options));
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
        {"qv_centres", Entry(&qv_centres), 3},
        {"qv_edge_centres", Entry(&qv_edge_centres), 5},
        {"qv_clean", Entry(&qv_clean), 2},
        {"qv_smooth", Entry(&qv_smooth), 3},
        {"qv_shift", Entry(&qv_shift), 2},
        {"qv_mcp_areas", Entry(&qv_mcp_areas), 3},
        {"qv_turnover", Entry(&qv_turnover), 2},
        {"qv_table", Entry(&qv_table), 11},
        {"qv_analyze", Entry(&qv_analyze), 13},
        {"qv_percent_note", Entry(&qv_percent_note), 1},
        {"qv_run_rows", Entry(&qv_run_rows), 11},
        {"qv_run_files", Entry(&qv_run_files), 19},
        {"qv_file_groups", Entry(&qv_file_groups), 2},
        {"qv_check_run_options", Entry(&qv_check_run_options), 5},
        {nullptr, nullptr, 0}};
    R_registerRoutines(info, nullptr, entries, nullptr, nullptr);
    R_useDynamicSymbols(info, FALSE);
}
