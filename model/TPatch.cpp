/*
 * Keeps a patch's yearly populations in a values array that is either a consecutive run addressed
 * from firstYear or, once a year breaks the run, paired with a sorted years list searched by
 * binary search. SetYear and SetYears keep the run form while each new year directly follows the
 * last; any other new year lists every held year and then inserts in order. Clones rebuild the
 * years one by one through SetYear.
 */
#include "model/TPatch.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

// Reserves room for one more element, growing as push_back would.
template <class Vector>
void MakeRoomForOne(Vector& vector) {
    // Doubling matches amortised growth; the max covers an empty vector, whose doubled size would
    // be 0.
    if (vector.size() == vector.capacity()) vector.reserve(std::max<std::size_t>(2 * vector.size(), 1));
}

}  // namespace

TPatch::TPatch(std::string name, std::string label, double x, double y)
    : TPatch(std::move(name), std::move(label), x, y, TValueAllocator<double>()) {}

TPatch::TPatch(std::string name, std::string label, double x, double y, const TValueAllocator<double>& allocator)
    : name(std::move(name)), label(std::move(label)), coordinates(std::make_unique<TPoint>(x, y)), values(allocator) {}

const std::string& TPatch::GetName() const { return name; }

std::int32_t TPatch::YearAt(std::size_t index) const {
    // In run form, index 2 with firstYear 1990 gives 1992; the sum is formed in 64 bits before the
    // narrowing cast.
    return years.empty() ? static_cast<std::int32_t>(firstYear + static_cast<std::int64_t>(index))
                         : years[index];
}

std::size_t TPatch::IndexInList(std::int32_t year) const {
    const auto it = std::lower_bound(years.begin(), years.end(), year);
    return it != years.end() && *it == year ? static_cast<std::size_t>(it - years.begin()) : values.size();
}

void TPatch::SetYear(std::int32_t year, double value) {
    // The 64-bit comparison keeps firstYear + size from wrapping when the run ends at the largest
    // 32-bit year.
    if (years.empty() &&
        (values.empty() || static_cast<std::int64_t>(year) == firstYear + static_cast<std::int64_t>(values.size()))) {
        if (values.empty()) firstYear = year;
        values.push_back(value);  // starts or extends the consecutive run
        return;
    }
    // Reached when years are listed or the year breaks the run: with run 2000 to 2002, year 2001
    // is overwritten here and 2005 leads to listing.
    const std::size_t index = IndexOf(year);
    if (index < values.size()) {
        values[index] = value;
        return;
    }
    // Every allocation comes before the first change, so that a failure
    // leaves the patch holding what it held, and the inserts cannot fail.
    ListYears();
    MakeRoomForOne(values);
    MakeRoomForOne(years);
    const auto at = std::lower_bound(years.begin(), years.end(), year);
    values.insert(values.begin() + (at - years.begin()), value);
    years.insert(at, year);
}

void TPatch::SetYears(std::int32_t first, const double* newValues, std::size_t count) {
    const std::int64_t lastYear = std::numeric_limits<std::int32_t>::max();
    // Clamps count so the last stored year is at most the 32-bit maximum: first = max - 1 with
    // count 5 keeps 2 values.
    count = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), lastYear - first + 1));
    const bool extendsRun = years.empty() && (values.empty() || first == firstYear + static_cast<std::int64_t>(values.size()));
    if (!extendsRun) {
        // Outside the run form, each value goes through SetYear, which may list the years and
        // inserts one at a time.
        for (std::size_t i = 0; i < count; ++i) SetYear(static_cast<std::int32_t>(first + static_cast<std::int64_t>(i)), newValues[i]);
        return;
    }
    if (values.empty()) firstYear = first;
    values.reserve(values.size() + count);
    values.insert(values.end(), newValues, newValues + count);
}

double* TPatch::SetYearsInPlace(std::int32_t first, std::size_t count) {
    if (!values.empty()) throw std::logic_error("SetYearsInPlace: the patch holds years");
    // Checks that first + count - 1 fits in 32 bits without forming that sum in 32 bits; count 0
    // needs no check.
    if (count > 0 && static_cast<std::int64_t>(count) - 1 > std::numeric_limits<std::int32_t>::max() - std::int64_t{first})
        throw std::logic_error("SetYearsInPlace: years past the 32-bit range");
    firstYear = first;
    // With the allocator's construct, resize leaves the new doubles uninitialised, so the caller
    // must write each one.
    values.resize(count);
    return values.data();
}

void TPatch::ListYears() {
    if (!years.empty()) return;
    years.reserve(values.size() + 1);
    for (std::size_t i = 0; i < values.size(); ++i)
        years.push_back(static_cast<std::int32_t>(firstYear + static_cast<std::int64_t>(i)));
}

std::vector<std::int32_t> TPatch::GetYearList() const {
    std::vector<std::int32_t> list;
    list.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) list.push_back(YearAt(i));
    return list;
}

std::int32_t TPatch::GetMinYear() const {
    return values.empty() ? kNoMinYear : std::min(kNoMinYear, GetFirstHeldYear());
}

std::int32_t TPatch::GetMaxYear() const {
    return values.empty() ? kNoMaxYear : std::max(kNoMaxYear, GetLastHeldYear());
}

std::size_t TPatch::GetNumYears() const { return values.size(); }

std::int32_t TPatch::GetFirstHeldYear() const { return YearAt(0); }

std::int32_t TPatch::GetLastHeldYear() const { return YearAt(values.size() - 1); }

double TPatch::GetX() const { return coordinates->X(); }

double TPatch::GetY() const { return coordinates->Y(); }

TPatch* TPatch::ShallowClone() const { return new TPatch(name, label, GetX(), GetY()); }

void TPatch::DeepClone(TPatch* target) const {
    // Goes through SetYear, so a consecutive source stays in run form on an empty target.
    ForEachYear([target](std::int32_t year, double value) { target->SetYear(year, value); });
}

TPatch* TPatch::Clone() const {
    // Held in a unique_ptr so the copy is freed if DeepClone throws partway.
    std::unique_ptr<TPatch> copy(ShallowClone());
    DeepClone(copy.get());
    return copy.release();
}
