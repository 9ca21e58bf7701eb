// quorvane._quorvane: the library's collections and analyses for the Python
// package. It converts Python's values for the library's shared layer
// (app/), which checks them, and converts what comes back: results leave as
// dicts of numpy arrays (counts as int32, texts as str), which the package
// turns into data frames, and failures as Python exceptions by their kind.
// Loading and the analyses run without the GIL, so that Python threads may
// load and analyse at once.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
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
#include "model/TCentroids.h"
#include "model/TPatches.h"
#include "model/TValueAllocator.h"
#include "mpfile/TResultsLoader.h"

namespace py = pybind11;
using namespace py::literals;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Text of the library (names, paths, messages: bytes, mostly UTF-8) as str;
// other bytes become surrogates, which os.fsencode gives back.
py::str Text(const std::string& bytes) {
    PyObject* text = PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
    if (text == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(text);
}

// A numpy array that takes over the vector's memory, without a copy.
template <class T>
py::array_t<T> Array(std::vector<T>&& values) {
    auto owned = std::make_unique<std::vector<T>>(std::move(values));
    const py::capsule owner(owned.get(), [](void* p) { delete static_cast<std::vector<T>*>(p); });
    const std::vector<T>* kept = owned.release();  // the capsule's now
    return py::array_t<T>(static_cast<py::ssize_t>(kept->size()), kept->data(), owner);
}

// The texts as a numpy array of str over memory that a capsule owns with
// the str objects, so that the array cannot be made writeable: numpy
// allows that only for an array that owns its memory or stands on a
// writeable one.
py::array TextArray(const std::vector<std::string>& texts) {
    using Items = std::vector<PyObject*>;
    auto items = std::make_unique<Items>();
    items->reserve(std::max<std::size_t>(1, texts.size()));  // memory even for no text
    const py::capsule owner(items.get(), [](void* p) {
        const std::unique_ptr<Items> owned(static_cast<Items*>(p));
        for (PyObject* item : *owned) Py_DECREF(item);
    });
    Items* kept = items.release();  // the capsule's now
    for (const std::string& text : texts) kept->push_back(Text(text).release().ptr());
    return py::array(py::dtype("O"), {static_cast<py::ssize_t>(kept->size())}, {sizeof(PyObject*)}, kept->data(),
                     owner);
}

// The name of the value's type, for messages.
std::string TypeName(py::handle value) { return Py_TYPE(value.ptr())->tp_name; }

// A whole-number option from an int, a float or a numpy number; a bool or
// any other type is a TypeError.
std::int32_t WholeOf(py::handle value, TOptionValue::Whole option, const char* argument) {
    if (PyBool_Check(value.ptr()) || py::isinstance(value, py::module_::import("numpy").attr("bool_")))
        throw py::type_error(std::string(argument) + " must be a whole number, not bool");
    if (PyFloat_Check(value.ptr()) || py::isinstance(value, py::module_::import("numpy").attr("floating")))
        return TOptionValue::WholeNumber(option, py::cast<double>(value));
    if (!PyIndex_Check(value.ptr()))
        throw py::type_error(std::string(argument) + " must be a whole number, not " + TypeName(value));
    const py::int_ whole = py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr()));
    if (!whole) throw py::error_already_set();
    int overflow = 0;
    const long long number = PyLong_AsLongLongAndOverflow(whole.ptr(), &overflow);
    if (overflow != 0) return TOptionValue::WholeNumber(option, py::cast<std::string>(py::str(py::handle(whole))));
    return TOptionValue::WholeNumber(option, static_cast<std::int64_t>(number));
}

// A number from an int, a float or a numpy number; a bool or any other
// type is a TypeError.
double RealOf(py::handle value, const char* argument) {
    const bool number = PyFloat_Check(value.ptr()) || PyIndex_Check(value.ptr()) ||
                        py::isinstance(value, py::module_::import("numpy").attr("floating"));
    if (PyBool_Check(value.ptr()) || py::isinstance(value, py::module_::import("numpy").attr("bool_")) || !number)
        throw py::type_error(std::string(argument) + " must be a number, not " + TypeName(value));
    return py::cast<double>(py::reinterpret_steal<py::float_>(PyNumber_Float(value.ptr())));
}

// A percent from a number, checked; one that may have been meant as a share
// warns with the library's note (quorvane.PercentWarning).
double PercentOf(py::handle value, const char* argument) {
    const double percent = TOptionValue::Percent(RealOf(value, argument));
    const std::string note = TOptionValue::PercentNote(percent);
    if (!note.empty()) {
        const py::object category = py::module_::import("quorvane._errors").attr("PercentWarning");
        if (PyErr_WarnEx(category.ptr(), note.c_str(), 2) != 0) throw py::error_already_set();
    }
    return percent;
}

// A text from a str; any other type is a TypeError.
std::string TextOf(py::handle value, const char* argument) {
    if (!PyUnicode_Check(value.ptr()))
        throw py::type_error(std::string(argument) + " must be a str, not " + TypeName(value));
    return py::cast<std::string>(value);
}

// True or False (also numpy's); any other type is a TypeError.
bool FlagOf(py::handle value, const char* argument) {
    if (!PyBool_Check(value.ptr()) && !py::isinstance(value, py::module_::import("numpy").attr("bool_")))
        throw py::type_error(std::string(argument) + " must be True or False, not " + TypeName(value));
    return py::cast<bool>(py::bool_(py::reinterpret_borrow<py::object>(value)));
}

// A path (str, bytes or os.PathLike) as the library's bytes, checked.
std::string PathOf(py::handle value) {
    const py::bytes bytes = py::module_::import("os").attr("fsencode")(value);
    return TOptionValue::Path(bytes);
}

// The texts of an option that may be repeated: one str or a list of them.
std::vector<std::string> TextsOf(py::handle value, const char* argument) {
    std::vector<std::string> texts;
    if (value.is_none()) return texts;
    if (PyUnicode_Check(value.ptr())) return {TextOf(value, argument)};
    for (const py::handle item : py::iter(value)) texts.push_back(TextOf(item, argument));
    return texts;
}

// The result {name: column, ...} in the table's order: texts as object
// arrays of str, whole numbers as int32, other numbers as float64.
py::dict Result(TTable table) {
    py::dict result;
    for (TTable::Column& column : table.columns) {
        switch (column.kind) {
            case TTable::Column::Kind::Text: {
                py::list texts;
                for (const std::string& text : column.texts) texts.append(Text(text));
                result[Text(column.name)] = py::module_::import("numpy").attr("array")(texts, "dtype"_a = "object");
                break;
            }
            case TTable::Column::Kind::Whole:
                result[Text(column.name)] =
                    Array(std::vector<std::int32_t>(column.numbers.begin(), column.numbers.end()));
                break;
            case TTable::Column::Kind::Number: result[Text(column.name)] = Array(std::move(column.numbers)); break;
        }
    }
    return result;
}

// The result {"year": years, name: column, ...} of a year table.
py::dict Result(TYearTable::Table table) { return Result(TTable::OfYears(std::move(table))); }

// The Python exception of the failure, by its kind: quorvane.MPFileError
// (with path and line), OSError with its errno (FileNotFoundError, ...),
// ValueError, KeyError, LookupError, MemoryError or RuntimeError.
py::object ExceptionOf(const TFailure& failure) {
    const py::str message = Text(failure.message);
    switch (failure.kind) {
        case TFailure::Kind::DamagedFile: {
            const py::object line = failure.line == 0 ? py::object(py::none()) : py::object(py::int_(failure.line));
            return py::module_::import("quorvane._errors").attr("MPFileError")(message, Text(failure.path), line);
        }
        case TFailure::Kind::CannotRead:
            return py::reinterpret_borrow<py::object>(PyExc_OSError)(failure.systemError, message);
        case TFailure::Kind::RefusedValue: return py::reinterpret_borrow<py::object>(PyExc_ValueError)(message);
        case TFailure::Kind::MissingPatch: return py::reinterpret_borrow<py::object>(PyExc_KeyError)(message);
        case TFailure::Kind::MissingYear: return py::reinterpret_borrow<py::object>(PyExc_LookupError)(message);
        case TFailure::Kind::OutOfMemory: return py::reinterpret_borrow<py::object>(PyExc_MemoryError)(message);
        case TFailure::Kind::Other: break;
    }
    return py::reinterpret_borrow<py::object>(PyExc_RuntimeError)(message);
}

// Memory for the values of a populations array, from an arena of its own,
// which backs a large array with huge pages: a fresh small page costs a
// page fault per 4 KiB written. Released with the holder.
struct ValueMemory {
    explicit ValueMemory(std::size_t numValues)
        : allocator(TValueAllocator<double>::WithNewArena()),
          count(std::max<std::size_t>(1, numValues)),
          values(allocator.allocate(count)) {}
    ValueMemory(const ValueMemory&) = delete;
    ValueMemory& operator=(const ValueMemory&) = delete;
    ~ValueMemory() { allocator.deallocate(values, count); }

    TValueAllocator<double> allocator;
    std::size_t count;
    double* values;
};

// What a load gives, gathered without the GIL: the collection and its
// arrays, populations[patch * years + year] in name order.
struct Contents {
    std::unique_ptr<TPatches> patches;
    std::vector<std::string> names;
    std::vector<double> x;
    std::vector<double> y;
    std::vector<std::int32_t> years;
    std::unique_ptr<ValueMemory> populations;
};

// The arrays of the collection.
Contents Gather(std::unique_ptr<TPatches> patches) {
    Contents contents;
    contents.years = TCentroidTools::MakeYearList(patches.get());
    const std::size_t numPatches = static_cast<std::size_t>(patches->GetNumPatches());
    const std::size_t numYears = contents.years.size();
    contents.names.reserve(numPatches);
    contents.x.reserve(numPatches);
    contents.y.reserve(numPatches);
    patches->ForEachPatch([&](const TPatch* patch) {
        contents.names.push_back(patch->GetName());
        contents.x.push_back(patch->GetX());
        contents.y.push_back(patch->GetY());
    });
    contents.populations = std::make_unique<ValueMemory>(numPatches * numYears);
    TPatchArrays::FillPopulations(patches.get(), contents.years, contents.populations->values,
                                  static_cast<std::ptrdiff_t>(numYears), 1, kNaN);
    contents.patches = std::move(patches);
    return contents;
}

// A track of the arrays (float64, as the package passes them).
std::unique_ptr<TCentroids> Track(const std::vector<double>& years, const std::vector<double>& x,
                                  const std::vector<double>& y) {
    return TTrackArrays::Make(years, x, y);
}

// A landscape loaded from an MP file: the collection and its arrays. Its
// analyses only read the collection, so they may run from several threads.
class Landscape {
public:
    explicit Landscape(Contents contents) : patches(std::move(contents.patches)) {
        names = TextArray(contents.names);
        years = Array(std::move(contents.years));
        x = Array(std::move(contents.x));
        y = Array(std::move(contents.y));
        const auto numYears = static_cast<std::size_t>(years.size());
        const std::size_t numPatches = static_cast<std::size_t>(patches->GetNumPatches());
        const py::capsule owner(contents.populations.get(), [](void* p) { delete static_cast<ValueMemory*>(p); });
        const ValueMemory* memory = contents.populations.release();
        populations = py::array_t<double>({static_cast<py::ssize_t>(numPatches), static_cast<py::ssize_t>(numYears)},
                                          memory->values, owner);
        // The arrays show the collection, which they do not change; their
        // memory is their capsules', so that none can be made writeable.
        for (const py::object& array : {names, py::object(years), py::object(x), py::object(y), py::object(populations)})
            array.attr("flags").attr("writeable") = false;
    }

    static std::unique_ptr<Landscape> Load(py::handle path, py::handle startYear) {
        const std::string bytes = PathOf(path);
        const std::int32_t start = WholeOf(startYear, TOptionValue::Whole::StartYear, "start_year");
        Contents contents;
        {
            py::gil_scoped_release release;
            contents = Gather(TResultsLoader::Load(bytes, start));
        }
        return std::make_unique<Landscape>(std::move(contents));
    }

    py::object names;
    py::array_t<std::int32_t> years;
    py::array_t<double> x;
    py::array_t<double> y;
    py::array_t<double> populations;

    double Resolution() const { return patches->GetResolution(); }

    // The population of the patch (name in bytes) in the year; throws the
    // model's texts for a missing patch or year.
    double Population(const std::string& name, py::handle year) const {
        return patches->GetPatch(name)->GetYear(WholeOf(year, TOptionValue::Whole::Year, "year"));
    }

    py::dict Occupancy() const {
        return Run([&] { return TAnalyses::Occupancy(patches.get()); });
    }

    py::dict Centres(bool weighted, py::handle km) const {
        const bool inKm = FlagOf(km, "km");
        return Run([&] { return TAnalyses::Centres(patches.get(), weighted, inKm); });
    }

    py::dict EdgeCentres(py::handle share, py::handle axis, py::handle from, py::handle km) const {
        const TYearTable::Edge edge =
            TOptionValue::Edge(RealOf(share, "share"), TextOf(axis, "axis"), TextOf(from, "from_"));
        const bool inKm = FlagOf(km, "km");
        return Run([&] { return TAnalyses::EdgeCentres(patches.get(), edge, inKm); });
    }

    std::unique_ptr<Landscape> Cleaned(py::handle runLength) const {
        const std::int32_t length = WholeOf(runLength, TOptionValue::Whole::RunLength, "run_length");
        Contents contents;
        {
            py::gil_scoped_release release;
            contents = Gather(TAnalyses::Cleaned(patches.get(), length));
        }
        return std::make_unique<Landscape>(std::move(contents));
    }

    py::dict McpAreas(py::handle percent, py::handle km) const {
        const double value = PercentOf(percent, "percent");
        const bool inKm = FlagOf(km, "km");
        return Run([&] { return TAnalyses::McpAreas(patches.get(), value, inKm); });
    }

    py::dict Turnover(py::handle occupiedAbove) const {
        const double above = TOptionValue::OccupiedAbove(RealOf(occupiedAbove, "occupied_above"));
        return Run([&] { return TAnalyses::Turnover(patches.get(), above); });
    }

    py::dict Analyze(const TTables::Request& request) const {
        return Run([&] { return TAnalyses::Table(patches.get(), request); });
    }

private:
    // The result of the analysis, run without the GIL.
    template <class Analysis>
    static py::dict Run(Analysis analysis) {
        decltype(analysis()) table;
        {
            py::gil_scoped_release release;
            table = analysis();
        }
        return Result(std::move(table));
    }

    std::unique_ptr<TPatches> patches;
};

// quorvane-analyze's table and options from their values in the command's
// spelling; None leaves an option out.
TTables::Request TableOptions(py::handle table, py::handle km, py::handle clean, py::handle edges,
                              py::handle smoothings, py::handle shiftFrom, py::handle mcpPercent, py::handle turnover,
                              py::handle occupiedAbove, py::handle rateYears) {
    TTables::Request request;
    TYearTable::Options& options = request.options;
    if (!table.is_none()) request.kind = TOptionValue::Table(TextOf(table, "table"));
    options.km = FlagOf(km, "km");
    if (!clean.is_none()) options.cleanRunLength = WholeOf(clean, TOptionValue::Whole::RunLength, "clean");
    for (const std::string& text : TextsOf(edges, "edge")) options.edges.push_back(TOptionValue::Edge(text));
    for (const std::string& text : TextsOf(smoothings, "smooth"))
        options.smoothings.push_back(TOptionValue::Smoothing(text));
    if (!shiftFrom.is_none()) options.shiftFrom = WholeOf(shiftFrom, TOptionValue::Whole::ShiftYear, "shift_from");
    if (!mcpPercent.is_none()) options.mcpPercent = PercentOf(mcpPercent, "mcp_percent");
    options.turnover = FlagOf(turnover, "turnover");
    if (!occupiedAbove.is_none())
        options.occupiedAbove = TOptionValue::OccupiedAbove(RealOf(occupiedAbove, "occupied_above"));
    if (!rateYears.is_none()) request.rateYears = TOptionValue::RateYears(TextOf(rateYears, "rate_years"));
    TTables::Check(request);
    return request;
}

// The paths of many files: a list (or other iterable) of paths, not one
// path; checked as the command checks them.
std::vector<std::string> PathsOf(py::handle paths) {
    if (PyUnicode_Check(paths.ptr()) || PyBytes_Check(paths.ptr()) ||
        py::isinstance(paths, py::module_::import("os").attr("PathLike")))
        throw py::type_error("paths must be a list of paths, not one " + TypeName(paths));
    std::vector<std::string> list;
    for (const py::handle path : py::iter(paths)) list.push_back(PathOf(path));
    TFileRunner::CheckPaths(list);
    return list;
}

// The options of a table named as --table names it ("years", "summary",
// "risk"), checked; quantiles are a number, numbers or their text in the
// command's spelling ("0.05,0.5,0.95"); None leaves an option out.
TRunTables::Options RunOptions(py::handle table, py::handle quantiles, py::handle threshold, py::handle belowYears,
                               py::handle thresholdOn) {
    TRunTables::Options options;
    options.kind = TOptionValue::Tables(TextOf(table, "table")).acrossFiles;
    if (PyUnicode_Check(quantiles.ptr())) {
        options.quantiles = TOptionValue::Quantiles(TextOf(quantiles, "quantiles"));
    } else if (PyFloat_Check(quantiles.ptr()) || PyIndex_Check(quantiles.ptr())) {
        options.quantiles = TOptionValue::Quantiles(std::vector<double>{RealOf(quantiles, "quantiles")});
    } else if (!quantiles.is_none()) {
        std::vector<double> probabilities;
        for (const py::handle item : py::iter(quantiles)) probabilities.push_back(RealOf(item, "quantiles"));
        options.quantiles = TOptionValue::Quantiles(probabilities);
    }
    if (!threshold.is_none()) options.threshold = TOptionValue::Threshold(RealOf(threshold, "threshold"));
    if (!belowYears.is_none())
        options.belowYears = WholeOf(belowYears, TOptionValue::Whole::BelowYears, "below_years");
    if (!thresholdOn.is_none()) options.measure = TOptionValue::ThresholdOn(TextOf(thresholdOn, "threshold_on"));
    TRunTables::CheckOptions(options);
    return options;
}

// A float64 array, converted from any array of numbers.
using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;

std::vector<double> VectorOf(const Doubles& array) { return std::vector<double>(array.data(), array.data() + array.size()); }

// [(group, table), ...] of the summary or the risk, groups as str.
py::list GroupResults(std::vector<TGroupTable> groups) {
    py::list results;
    for (TGroupTable& group : groups) results.append(py::make_tuple(Text(group.group), Result(std::move(group.table))));
    return results;
}

// (table, None) or (None, exception) for the outcome of one file.
py::tuple OutcomeOf(TFileRunner::TableOutcome outcome) {
    if (outcome.failed) return py::make_tuple(py::none(), ExceptionOf(outcome.failure));
    return py::make_tuple(Result(std::move(outcome.table)), py::none());
}

}  // namespace

PYBIND11_MODULE(_quorvane, m) {
    m.doc() = "The Quorvane library's collections and analyses; use the package quorvane.";

    // What the library throws arrives as the exception of its kind; the
    // binding's own TypeErrors and Python's errors pass on.
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) std::rethrow_exception(thrown);
        } catch (const py::error_already_set&) {
            throw;
        } catch (const py::builtin_exception&) {
            throw;
        } catch (...) {
            const py::object error = ExceptionOf(TFailure::OfCurrent());
            PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
        }
    });

    py::class_<TTables::Request>(m, "TableOptions", "quorvane-analyze's table and options, checked");
    m.def("table_options", &TableOptions, "table"_a, "km"_a, "clean"_a, "edges"_a, "smoothings"_a, "shift_from"_a,
          "mcp_percent"_a, "turnover"_a, "occupied_above"_a, "rate_years"_a,
          "The table and options of quorvane-analyze, checked as the command checks them.");

    py::class_<Landscape>(m, "Landscape", "A loaded MP file: its patches in name order and their populations.")
        .def_readonly("names", &Landscape::names)
        .def_readonly("x", &Landscape::x)
        .def_readonly("y", &Landscape::y)
        .def_readonly("populations", &Landscape::populations)
        .def_property_readonly("resolution", &Landscape::Resolution)
        .def_readonly("years", &Landscape::years)
        .def("population", &Landscape::Population, "name"_a, "year"_a)
        .def("occupancy", &Landscape::Occupancy)
        .def("centres", &Landscape::Centres, "weighted"_a, "km"_a)
        .def("edge_centres", &Landscape::EdgeCentres, "share"_a, "axis"_a, "from_"_a, "km"_a)
        .def("cleaned", &Landscape::Cleaned, "run_length"_a)
        .def("mcp_areas", &Landscape::McpAreas, "percent"_a, "km"_a)
        .def("turnover", &Landscape::Turnover, "occupied_above"_a)
        .def("analyze", &Landscape::Analyze, "options"_a);

    m.def("load", &Landscape::Load, "path"_a, "start_year"_a,
          "Loads the MP file as the commands do; runs without the GIL.");

    m.def("start_year", [](py::handle value) { return WholeOf(value, TOptionValue::Whole::StartYear, "start_year"); },
          "value"_a, "The start year, checked.");
    m.def("jobs", [](py::handle value) { return WholeOf(value, TOptionValue::Whole::Jobs, "jobs"); }, "value"_a,
          "The number of threads, checked.");
    m.def("paths", &PathsOf, "paths"_a, "The paths of many files as bytes, checked.");

    m.def(
        "analyze_file",
        [](py::handle path, std::int32_t startYear, const TTables::Request& request, unsigned threads) {
            std::vector<TFileRunner::TableOutcome> outcomes;
            const std::vector<std::string> paths = {PathOf(path)};
            {
                py::gil_scoped_release release;
                outcomes = TFileRunner::Tables(paths, startYear, request, threads);
            }
            return OutcomeOf(std::move(outcomes[0]));
        },
        "path"_a, "start_year"_a, "options"_a, "threads"_a,
        "(table, None) or (None, exception) for the MP file, loaded and analysed on that many threads without "
        "the GIL and without the arrays of a landscape.");

    m.def(
        "analyze_files",
        [](const std::vector<std::string>& paths, std::int32_t startYear, const TTables::Request& request,
           unsigned jobs) {
            std::vector<TFileRunner::TableOutcome> outcomes;
            {
                py::gil_scoped_release release;
                outcomes = TFileRunner::Tables(paths, startYear, request, jobs);
            }
            py::list results;
            for (TFileRunner::TableOutcome& outcome : outcomes) results.append(OutcomeOf(std::move(outcome)));
            return results;
        },
        "paths"_a, "start_year"_a, "options"_a, "jobs"_a,
        "(table, None) or (None, exception) for each file (paths from paths()), on that many threads as the "
        "command shares them, without the GIL.");

    py::class_<TRunTables::Options>(m, "RunOptions", "The options of the summary or the risk, checked")
        .def_property_readonly(
            "across", [](const TRunTables::Options& options) { return options.kind != TRunTables::Kind::Years; },
            "Whether the table is one across the files (summary or risk).");
    m.def("run_options", &RunOptions, "table"_a, "quantiles"_a, "threshold"_a, "below_years"_a, "threshold_on"_a,
          "The options of the table (years, patches, rates, summary or risk) across the files, checked as the command checks them.");

    m.def(
        "run_rows",
        [](const std::vector<std::string>& files, const std::vector<std::string>& groups, const Doubles& years,
           const std::vector<std::string>& names, const std::vector<Doubles>& columns,
           const std::optional<std::string>& pattern, const TRunTables::Options& options) {
            std::vector<std::vector<double>> values;
            for (const Doubles& column : columns) values.push_back(VectorOf(column));
            std::vector<TGroupTable> groupTables;
            {
                py::gil_scoped_release release;
                groupTables = TRunTables::FromRows(files, groups, VectorOf(years), names, values, pattern, options);
            }
            return GroupResults(std::move(groupTables));
        },
        "files"_a, "groups"_a, "years"_a, "names"_a, "columns"_a, "pattern"_a, "options"_a,
        "[(group, table), ...]: the summary or the risk of a long table of many files' year tables (files as "
        "bytes), without the GIL.");

    m.def(
        "file_groups",
        [](const std::optional<std::string>& pattern, const std::vector<std::string>& paths) {
            py::list groups;
            for (const std::string& group : TFileGroups::Of(pattern, paths)) groups.append(Text(group));
            return groups;
        },
        "pattern"_a, "paths"_a, "The group of each path (bytes) by the pattern, as --group finds it.");

    m.def(
        "run_files",
        [](const std::vector<std::string>& paths, std::int32_t startYear, const TTables::Request& request,
           const std::optional<std::string>& pattern, const TRunTables::Options& runOptions, unsigned jobs) {
            std::vector<TGroupTable> groupTables;
            std::vector<std::pair<std::size_t, TFailure>> failures;
            {
                py::gil_scoped_release release;
                groupTables = TRunTables::FromFiles(paths, startYear, request.options, pattern, runOptions, jobs,
                                                    [&](std::size_t i, const TFailure* failure) {
                                                        if (failure != nullptr) failures.emplace_back(i, *failure);
                                                    });
            }
            py::list failed;
            for (const auto& [i, failure] : failures) failed.append(py::make_tuple(i, ExceptionOf(failure)));
            return py::make_tuple(GroupResults(std::move(groupTables)), failed);
        },
        "paths"_a, "start_year"_a, "options"_a, "pattern"_a, "run_options"_a, "jobs"_a,
        "([(group, table), ...], [(file index, exception), ...]): the summary or the risk of the files (paths from "
        "paths()), analysed on that many threads as the command shares them, without the GIL.");

    m.def(
        "smoothed",
        [](const std::vector<double>& years, const std::vector<double>& x, const std::vector<double>& y,
           py::handle method, py::handle parameter) {
            const TYearTable::Smoothing smoothing =
                TOptionValue::Smoothing(TextOf(method, "method"), RealOf(parameter, "param"));
            const std::unique_ptr<TCentroids> track = Track(years, x, y);
            TYearTable::Table table;
            {
                py::gil_scoped_release release;
                table = TAnalyses::Smoothed(track.get(), smoothing);
            }
            return Result(std::move(table));
        },
        "years"_a, "x"_a, "y"_a, "method"_a, "param"_a, "The track smoothed as --smooth METHOD:PARAM smoothes it.");

    m.def(
        "shift_from",
        [](const std::vector<double>& years, const std::vector<double>& x, const std::vector<double>& y,
           py::handle year) {
            const std::int32_t reference = WholeOf(year, TOptionValue::Whole::ShiftYear, "year");
            const std::unique_ptr<TCentroids> track = Track(years, x, y);
            return Result(TAnalyses::Shifts(track.get(), reference));
        },
        "years"_a, "x"_a, "y"_a, "year"_a, "The track's shifts from its point in the year, as --shift-from.");
}
