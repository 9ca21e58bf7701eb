#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/TPoint.h"
#include "model/TValueAllocator.h"

// One habitat patch: a name, a second text (label), a location it owns, and
// a population value for each year it holds.
//
// Years are kept in one flat ascending array. While the years form one
// consecutive run (the usual case for model results) only the run's first
// year is stored and a lookup is an index computation.
//
// Thread-safety: distinct patches may be used in different threads at once,
// and const members of one patch from several threads at once; anything
// else needs the caller's lock.
class TPatch {
public:
    // No years yet; the patch owns a new point at (x, y).
    TPatch(std::string name, std::string label, double x, double y);
    // As above, with the values kept in memory of the allocator (the patches
    // of one load share one arena through copies of one allocator).
    TPatch(std::string name, std::string label, double x, double y, const TValueAllocator<double>& allocator);
    TPatch(const TPatch&) = delete;
    TPatch& operator=(const TPatch&) = delete;

    const std::string& GetName() const;

    // Stores the population of a year, replacing a value stored before.
    void SetYear(std::int32_t year, double value);
    // Stores values[i] for the year firstYear + i, i from 0 to count - 1, as
    // SetYear would one by one; years past the 32-bit range are not stored.
    void SetYears(std::int32_t firstYear, const double* values, std::size_t count);
    // On a patch that holds no years: holds the years firstYear to
    // firstYear + count - 1, all within the 32-bit range, and returns their
    // values, unspecified until the caller writes them, valid until the
    // patch next changes. Throws std::logic_error when the patch holds years
    // or the years go past the range.
    double* SetYearsInPlace(std::int32_t firstYear, std::size_t count);
    // The population of a year; throws "Year does not exist" (const char*)
    // when the patch holds no value for it.
    double GetYear(std::int32_t year) const {
        const std::size_t index = IndexOf(year);
        if (index == values.size()) throw "Year does not exist";
        return values[index];
    }
    bool HasYear(std::int32_t year) const { return IndexOf(year) < values.size(); }
    // Every year that holds a value, ascending.
    std::vector<std::int32_t> GetYearList() const;

    // The smallest year ever set, or 99999999 when that is smaller (the
    // start value while no year is held).
    std::int32_t GetMinYear() const;
    // The largest year ever set, or 0 when that is larger (the start value
    // while no year is held).
    std::int32_t GetMaxYear() const;

    // The number of years held, and the first and last of them; the last two
    // require GetNumYears() > 0.
    std::size_t GetNumYears() const;
    std::int32_t GetFirstHeldYear() const;
    std::int32_t GetLastHeldYear() const;

    // Calls visit(year, value) for every held year, ascending.
    template <class Visit>
    void ForEachYear(Visit visit) const {
        if (years.empty()) {
            for (std::size_t i = 0; i < values.size(); ++i)
                visit(static_cast<std::int32_t>(firstYear + static_cast<std::int64_t>(i)), values[i]);
        } else {
            for (std::size_t i = 0; i < values.size(); ++i) visit(years[i], values[i]);
        }
    }

    // Calls visit(year, value) for every held year from first to last,
    // ascending.
    template <class Visit>
    void ForEachYearIn(std::int32_t first, std::int32_t last, Visit visit) const {
        if (first > last) return;
        if (years.empty()) {
            const std::int64_t begin = std::max<std::int64_t>(0, std::int64_t{first} - firstYear);
            const std::int64_t end = std::min<std::int64_t>(static_cast<std::int64_t>(values.size()),
                                                            std::int64_t{last} - firstYear + 1);
            for (std::int64_t i = begin; i < end; ++i)
                visit(static_cast<std::int32_t>(firstYear + i), values[static_cast<std::size_t>(i)]);
        } else {
            const auto from = std::lower_bound(years.begin(), years.end(), first);
            for (auto it = from; it != years.end() && *it <= last; ++it)
                visit(*it, values[static_cast<std::size_t>(it - years.begin())]);
        }
    }

    double GetX() const;
    double GetY() const;

    // A new patch with the same name, label and location and no years, its
    // values in memory of operator new. The caller owns it.
    TPatch* ShallowClone() const;
    // Sets every year of this patch, with its value, on the target patch.
    void DeepClone(TPatch* target) const;
    // A new, independent copy of this patch. The caller owns it.
    TPatch* Clone() const;

private:
    static constexpr std::int32_t kNoMinYear = 99999999;
    static constexpr std::int32_t kNoMaxYear = 0;

    std::int32_t YearAt(std::size_t index) const;
    // Index of the year in values, or values.size() when it is not held.
    // Inline, as the per-year operations ask for every patch in every year.
    std::size_t IndexOf(std::int32_t year) const {
        if (!years.empty()) return IndexInList(year);
        const std::int64_t offset = static_cast<std::int64_t>(year) - firstYear;
        return offset >= 0 && static_cast<std::uint64_t>(offset) < values.size() ? static_cast<std::size_t>(offset)
                                                                                : values.size();
    }
    // IndexOf when the held years are listed.
    std::size_t IndexInList(std::int32_t year) const;
    // Leaves the consecutive-run form: lists every held year in years.
    void ListYears();

    std::string name;
    std::string label;
    std::unique_ptr<TPoint> coordinates;
    // values[i] belongs to YearAt(i). While years is empty the held years
    // are the consecutive run firstYear, firstYear + 1, ...
    std::vector<double, TValueAllocator<double>> values;
    std::vector<std::int32_t> years;
    std::int32_t firstYear = 0;
};
