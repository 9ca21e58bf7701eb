/*
 * Converts between a TPatches collection and a front end's flat arrays: FillPopulations writes
 * each patch's yearly values into a strided matrix, and Make checks names, coordinates, years and
 * a strided matrix against each other before building a new collection from them. Both move
 * through the matrix by patchStride per patch and yearStride per year column, so one routine
 * serves both row-major and column-major layouts.
 */
#include "app/TPatchArrays.h"

#include <algorithm>
#include <stdexcept>

#include "app/TOptionValue.h"

void TPatchArrays::FillPopulations(TPatches* patches, const std::vector<std::int32_t>& years, double* populations,
                                   std::ptrdiff_t patchStride, std::ptrdiff_t yearStride, double missing) {
    // The first year is held as a 64-bit value, so year - firstYear is worked out without int32
    // overflow. A year's column is its offset from the first year. For example, with years 2000 to
    // 2004 and yearStride 3, year 2002 is written to row[6].
    const std::int64_t firstYear = years.empty() ? 0 : years.front();
    double* row = populations;
    patches->ForEachPatch([&](const TPatch* patch) {
        // Only rows with years missing are filled first.
        if (patch->GetNumYears() != years.size())
            for (std::size_t i = 0; i < years.size(); ++i) row[static_cast<std::ptrdiff_t>(i) * yearStride] = missing;
        // Rows of consecutive values (numpy's) are written without a stride,
        // which the compiler turns into plain copies.
        if (yearStride == 1)
            patch->ForEachYear([&](std::int32_t year, double value) { row[year - firstYear] = value; });
        else
            patch->ForEachYear([&](std::int32_t year, double value) { row[(year - firstYear) * yearStride] = value; });
        // Each patch moves the row start on by patchStride, so rows follow the order in which
        // ForEachPatch visits the patches.
        row += patchStride;
    });
}

std::unique_ptr<TPatches> TPatchArrays::Make(const Arrays& arrays) {
    const std::size_t count = arrays.names.size();
    if (arrays.x.size() != count || arrays.y.size() != count)
        throw std::invalid_argument("a landscape needs one x and one y per patch name (" + std::to_string(count) +
                                    " names, " + std::to_string(arrays.x.size()) + " x, " +
                                    std::to_string(arrays.y.size()) + " y)");
    if (arrays.rows != count || arrays.columns != arrays.years.size())
        throw std::invalid_argument("a landscape's populations need one row per patch and one column per year (" +
                                    std::to_string(count) + " x " + std::to_string(arrays.years.size()) + ", not " +
                                    std::to_string(arrays.rows) + " x " + std::to_string(arrays.columns) + ")");
    std::vector<std::int32_t> years;
    for (const double year : arrays.years) {
        years.push_back(TOptionValue::WholeNumber(TOptionValue::Whole::Year, year));
        // Each converted year must be strictly above the one before it. For example, 2001 after
        // 2001 throws, and so does a value that WholeNumber rounds onto its neighbour.
        if (years.size() > 1 && years.back() <= years[years.size() - 2])
            throw std::invalid_argument("the years of a landscape must ascend: " + std::to_string(years.back()) +
                                        " follows " + std::to_string(years[years.size() - 2]));
    }
    auto patches = std::make_unique<TPatches>();
    patches->SetResolution(arrays.resolution);
    for (std::size_t p = 0; p < count; ++p) {
        const std::string& name = arrays.names[p];
        if (patches->PatchExists(name)) throw std::invalid_argument("patch \"" + name + "\" appears twice");
        auto patch = std::make_unique<TPatch>(name, "", arrays.x[p], arrays.y[p]);
        const double* row = arrays.populations + static_cast<std::ptrdiff_t>(p) * arrays.patchStride;
        for (std::size_t c = 0; c < years.size(); ++c) {
            const double value = row[static_cast<std::ptrdiff_t>(c) * arrays.yearStride];
            // A value that isMissing accepts is not stored at all, so the patch has no entry for
            // that year. When isMissing is null, every value is stored, NaN included.
            if (arrays.isMissing == nullptr || !arrays.isMissing(value)) patch->SetYear(years[c], value);
        }
        // The collection receives the patch as a raw pointer, and release stops the unique_ptr
        // from deleting it.
        patches->AddPatch(patch.release());
    }
    return patches;
}
