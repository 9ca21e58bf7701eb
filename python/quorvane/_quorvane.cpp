// quorvane._quorvane: the library's collections and analyses for the Python
// package. Results leave as dicts of numpy arrays ("year" first), which the
// package turns into data frames. Loading and the analyses run without the
// GIL, so that Python threads may load and analyse at once.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
#include "cli/TOptionText.h"
#include "model/TCentroids.h"
#include "model/TPatches.h"
#include "model/TValueAllocator.h"
#include "mpfile/TMPFileError.h"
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

// The arrays of the collection. Each patch's values are copied straight
// into its row; only rows with years missing are first set to NaN.
Contents Gather(std::unique_ptr<TPatches> patches) {
    Contents contents;
    contents.years = TCentroidTools::MakeYearList(patches.get());
    const std::size_t numPatches = static_cast<std::size_t>(patches->GetNumPatches());
    const std::size_t numYears = contents.years.size();
    contents.names.reserve(numPatches);
    contents.x.reserve(numPatches);
    contents.y.reserve(numPatches);
    contents.populations = std::make_unique<ValueMemory>(numPatches * numYears);
    double* row = contents.populations->values;
    const std::int64_t firstYear = numYears == 0 ? 0 : contents.years.front();
    patches->ForEachPatch([&](const TPatch* patch) {
        contents.names.push_back(patch->GetName());
        contents.x.push_back(patch->GetX());
        contents.y.push_back(patch->GetY());
        if (patch->GetNumYears() != numYears) std::fill(row, row + numYears, kNaN);
        patch->ForEachYear([row, firstYear](std::int32_t year, double value) { row[year - firstYear] = value; });
        row += numYears;
    });
    contents.patches = std::move(patches);
    return contents;
}

// A track of the given points: years ascending and without gaps, as a year
// list; throws std::invalid_argument otherwise.
std::unique_ptr<TCentroids> Track(const std::vector<std::int32_t>& years, const std::vector<double>& x,
                                  const std::vector<double>& y) {
    if (x.size() != years.size() || y.size() != years.size())
        throw std::invalid_argument("a track needs as many x and y values as years");
    auto track = std::make_unique<TCentroids>("");
    for (std::size_t i = 0; i < years.size(); ++i) {
        if (i > 0 && static_cast<std::int64_t>(years[i]) != static_cast<std::int64_t>(years[i - 1]) + 1)
            throw std::invalid_argument("the years of a track must ascend without gaps, as a year list");
        track->SetCoords(years[i], new TPoint(x[i], y[i]));
    }
    return track;
}

// The result {"year": years, name: column, ...}, in the order given.
py::dict Result(std::vector<std::int32_t> years, std::vector<std::pair<std::string, std::vector<double>>> columns) {
    py::dict result;
    result["year"] = Array(std::move(years));
    for (auto& column : columns) result[py::str(column.first)] = Array(std::move(column.second));
    return result;
}

// The x and y of the track over the year list.
py::dict TrackResult(const TCentroids& track, std::vector<std::int32_t> years) {
    TYearTable::Coordinates columns = TYearTable::TrackCoordinates(track, years);
    return Result(std::move(years), {{"x", std::move(columns.x)}, {"y", std::move(columns.y)}});
}

// quorvane-analyze's table: {"year": years, column name: column, ...}.
py::dict TableResult(TYearTable::Table table) {
    std::vector<std::pair<std::string, std::vector<double>>> columns;
    for (std::size_t i = 0; i < table.names.size(); ++i)
        columns.emplace_back(std::move(table.names[i]), std::move(table.columns[i]));
    return Result(std::move(table.years), std::move(columns));
}

// A landscape loaded from an MP file: the collection and its arrays. Its
// analyses only read the collection, so they may run from several threads.
class Landscape {
public:
    explicit Landscape(Contents contents) : patches(std::move(contents.patches)), years(contents.years) {
        py::list nameList;
        for (const std::string& name : contents.names) nameList.append(Text(name));
        names = py::module_::import("numpy").attr("array")(nameList, "dtype"_a = "object");
        x = Array(std::move(contents.x));
        y = Array(std::move(contents.y));
        const std::size_t numYears = years.size();
        const std::size_t numPatches = static_cast<std::size_t>(patches->GetNumPatches());
        const py::capsule owner(contents.populations.get(), [](void* p) { delete static_cast<ValueMemory*>(p); });
        const ValueMemory* memory = contents.populations.release();
        populations = py::array_t<double>({static_cast<py::ssize_t>(numPatches), static_cast<py::ssize_t>(numYears)},
                                          memory->values, owner);
        // The arrays show the collection, which they do not change.
        for (const py::object& array : {names, py::object(x), py::object(y), py::object(populations)})
            array.attr("flags").attr("writeable") = false;
    }

    static std::unique_ptr<Landscape> Load(const std::string& path, std::int32_t startYear) {
        Contents contents;
        {
            py::gil_scoped_release release;
            contents = Gather(TResultsLoader::Load(path, startYear));
        }
        return std::make_unique<Landscape>(std::move(contents));
    }

    py::object names;
    py::array_t<double> x;
    py::array_t<double> y;
    py::array_t<double> populations;

    double Resolution() const { return patches->GetResolution(); }
    py::array_t<std::int32_t> Years() const { return Array(std::vector<std::int32_t>(years)); }

    // The population of the patch (name in bytes) in the year; throws the
    // model's texts for a missing patch or year.
    double Population(const std::string& name, std::int32_t year) const {
        return patches->GetPatch(name)->GetYear(year);
    }

    py::dict Occupancy() const {
        std::vector<std::int32_t> occupied;
        std::vector<double> share;
        {
            py::gil_scoped_release release;
            occupied = TCentroidTools::CountNonzeroPatches(patches.get(), years);
            const double count = patches->GetNumPatches();
            for (const std::int32_t nonzero : occupied) share.push_back(nonzero / count);
        }
        py::dict result = Result(years, {});
        result["occupied"] = Array(std::move(occupied));
        result["occupied_share"] = Array(std::move(share));
        return result;
    }

    py::dict Centres(bool weighted) const {
        std::unique_ptr<TCentroids> track;
        {
            py::gil_scoped_release release;
            track.reset(weighted ? TCentroidTools::WeightedMeans(patches.get()) : TCentroidTools::Means(patches.get()));
        }
        return TrackResult(*track, years);
    }

    py::dict EdgeCentres(const std::string& edgeText) const {
        const TYearTable::Edge edge = TOptionText::ParseEdge(edgeText);
        TYearTable::Coordinates plain;
        TYearTable::Coordinates weighted;
        {
            py::gil_scoped_release release;
            const std::unique_ptr<TCentroids> means(TYearTable::EdgeTrack(patches.get(), edge, false));
            const std::unique_ptr<TCentroids> weightedMeans(TYearTable::EdgeTrack(patches.get(), edge, true));
            plain = TYearTable::TrackCoordinates(*means, years);
            weighted = TYearTable::TrackCoordinates(*weightedMeans, years);
        }
        return Result(years, {{"centre_x", std::move(plain.x)},
                              {"centre_y", std::move(plain.y)},
                              {"weighted_centre_x", std::move(weighted.x)},
                              {"weighted_centre_y", std::move(weighted.y)}});
    }

    std::unique_ptr<Landscape> Cleaned(std::int32_t runLength) const {
        Contents contents;
        {
            py::gil_scoped_release release;
            contents = Gather(std::unique_ptr<TPatches>(TCentroidTools::CleanPatches(patches.get(), runLength)));
        }
        return std::make_unique<Landscape>(std::move(contents));
    }

    py::dict McpAreas(const std::string& percentText) const {
        const double percent = TOptionText::ParsePercent(percentText);
        std::vector<double> areas;
        {
            py::gil_scoped_release release;
            areas = percent == 100.0 ? TCentroidTools::GetMCPAreas(patches.get())
                                     : TCentroidTools::GetMCPPercentAreas(patches.get(), percent);
        }
        return Result(years, {{"mcp_area", std::move(areas)}});
    }

    py::dict Analyze(const TYearTable::Options& options) const {
        TYearTable::Table table;
        {
            py::gil_scoped_release release;
            table = TYearTable::Make(patches.get(), options);
        }
        return TableResult(std::move(table));
    }

private:
    std::unique_ptr<TPatches> patches;
    std::vector<std::int32_t> years;
};

// quorvane-analyze's options from their values in the command's spelling.
TYearTable::Options TableOptions(bool km, std::optional<std::int64_t> clean, const std::vector<std::string>& edges,
                                 const std::vector<std::string>& smoothings, std::optional<std::int64_t> shiftFrom,
                                 std::optional<std::string> mcpPercent) {
    constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kSmallest = std::numeric_limits<std::int32_t>::min();
    TYearTable::Options options;
    options.km = km;
    if (clean) {
        if (*clean < 0 || *clean > kLargest)
            throw std::invalid_argument("clean: the run length must be a whole number from 0 to " +
                                        std::to_string(kLargest));
        options.cleanRunLength = static_cast<std::int32_t>(*clean);
    }
    for (const std::string& text : edges) options.edges.push_back(TOptionText::ParseEdge(text));
    for (const std::string& text : smoothings) options.smoothings.push_back(TOptionText::ParseSmoothing(text));
    if (shiftFrom) {
        if (*shiftFrom < kSmallest || *shiftFrom > kLargest)
            throw std::invalid_argument("shift_from: " + std::to_string(*shiftFrom) + " is outside the range of years");
        options.shiftFrom = static_cast<std::int32_t>(*shiftFrom);
    }
    if (mcpPercent) options.mcpPercent = TOptionText::ParsePercent(*mcpPercent);
    return options;
}

// A failed load as Python raises it: OSError (FileNotFoundError, ...) with
// the errno and the message when the file could not be opened or read,
// otherwise quorvane.MPFileError with the message, path and line.
void RaiseFileError(const TMPFileError& e) {
    const py::str message = Text(e.what());
    if (e.SystemError() != 0) {
        const py::object error = py::reinterpret_borrow<py::object>(PyExc_OSError)(e.SystemError(), message);
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
        return;
    }
    const py::object type = py::module_::import("quorvane._errors").attr("MPFileError");
    const py::object line = e.Line() == 0 ? py::object(py::none()) : py::object(py::int_(e.Line()));
    const py::object error = type(message, Text(e.Path()), line);
    PyErr_SetObject(type.ptr(), error.ptr());
}

}  // namespace

PYBIND11_MODULE(_quorvane, m) {
    m.doc() = "The Quorvane library's collections and analyses; use the package quorvane.";

    // The model's lookups throw constant texts: a missing patch is a
    // KeyError, a missing year a LookupError.
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) std::rethrow_exception(thrown);
        } catch (const TMPFileError& e) {
            RaiseFileError(e);
        } catch (const char* text) {
            PyErr_SetString(std::strncmp(text, "Patch", 5) == 0 ? PyExc_KeyError : PyExc_LookupError, text);
        }
    });

    py::class_<TYearTable::Options>(m, "TableOptions", "quorvane-analyze's options, checked");
    m.def("table_options", &TableOptions, "km"_a, "clean"_a, "edges"_a, "smoothings"_a, "shift_from"_a,
          "mcp_percent"_a, "The options of quorvane-analyze, checked as the command checks them.");

    py::class_<Landscape>(m, "Landscape", "A loaded MP file: its patches in name order and their populations.")
        .def_readonly("names", &Landscape::names)
        .def_readonly("x", &Landscape::x)
        .def_readonly("y", &Landscape::y)
        .def_readonly("populations", &Landscape::populations)
        .def_property_readonly("resolution", &Landscape::Resolution)
        .def_property_readonly("years", &Landscape::Years)
        .def("population", &Landscape::Population, "name"_a, "year"_a)
        .def("occupancy", &Landscape::Occupancy)
        .def("centres", &Landscape::Centres, "weighted"_a)
        .def("edge_centres", &Landscape::EdgeCentres, "edge"_a)
        .def("cleaned", &Landscape::Cleaned, "run_length"_a)
        .def("mcp_areas", &Landscape::McpAreas, "percent"_a)
        .def("analyze", &Landscape::Analyze, "options"_a);

    m.def("load", &Landscape::Load, "path"_a, "start_year"_a,
          "Loads the MP file (path in bytes) as the commands do; runs without the GIL.");

    m.def(
        "analyze_file",
        [](const std::string& path, std::int32_t startYear, TYearTable::Options options, unsigned threads) {
            if (threads == 0) throw std::invalid_argument("threads must be at least 1");
            TYearTable::Table table;
            {
                py::gil_scoped_release release;
                const std::unique_ptr<TPatches> patches = TResultsLoader::Load(path, startYear, threads);
                options.homeRangeThread = threads > 1;
                table = TYearTable::Make(patches.get(), options);
            }
            return TableResult(std::move(table));
        },
        "path"_a, "start_year"_a, "options"_a, "threads"_a,
        "quorvane-analyze's table of the MP file (path in bytes), loaded and analysed on that many threads "
        "without the GIL and without the arrays of a landscape.");

    m.def(
        "smoothed",
        [](const std::vector<std::int32_t>& years, const std::vector<double>& x, const std::vector<double>& y,
           const std::string& smoothingText) {
            const TYearTable::Smoothing smoothing = TOptionText::ParseSmoothing(smoothingText);
            std::unique_ptr<TCentroids> track = Track(years, x, y);
            std::unique_ptr<TCentroids> smoothed;
            {
                py::gil_scoped_release release;
                smoothed.reset(TYearTable::Smooth(track.get(), smoothing));
            }
            return TrackResult(*smoothed, years);
        },
        "years"_a, "x"_a, "y"_a, "smoothing"_a, "The track smoothed as --smooth smoothes it (\"median:5\").");

    m.def(
        "shift_from",
        [](const std::vector<std::int32_t>& years, const std::vector<double>& x, const std::vector<double>& y,
           std::int32_t year) {
            std::unique_ptr<TCentroids> track = Track(years, x, y);
            const TYearTable::Shifts shifts = TYearTable::ShiftsFrom(track.get(), year);
            // The shifts start at the year; the years before it have none.
            const std::size_t before = years.size() - shifts.years.size();
            const auto fromYear = [before](const std::vector<double>& values) {
                std::vector<double> column(before, std::numeric_limits<double>::quiet_NaN());
                column.insert(column.end(), values.begin(), values.end());
                return column;
            };
            return Result(years, {{"x", fromYear(shifts.x)},
                                  {"y", fromYear(shifts.y)},
                                  {"distance", fromYear(shifts.distance)},
                                  {"bearing", fromYear(shifts.bearing)}});
        },
        "years"_a, "x"_a, "y"_a, "year"_a, "The track's shifts from its point in the year, as --shift-from.");
}
