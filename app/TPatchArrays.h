#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/TPatches.h"

// A collection as a front end's arrays and back: the patches' names, x and
// y in name order, and their populations as a matrix of patches x years,
// element (patch p, year column c) at populations[p * patchStride + c *
// yearStride] (row-major numpy: patchStride = years, yearStride = 1;
// column-major R: patchStride = 1, yearStride = patches). Static members
// only; safe from several threads.
class TPatchArrays {
public:
    TPatchArrays() = delete;

    // Writes the populations of the collection (not null) for the years (as
    // MakeYearList gives them) into the matrix, patches in name order, and
    // missing where a patch holds no value for a year.
    static void FillPopulations(TPatches* patches, const std::vector<std::int32_t>& years, double* populations,
                                std::ptrdiff_t patchStride, std::ptrdiff_t yearStride, double missing);

    // The arrays of a landscape, which a front end holds.
    struct Arrays {
        std::vector<std::string> names;
        std::vector<double> x;
        std::vector<double> y;
        // Whole numbers in ascending order, without repeats.
        std::vector<double> years;
        const double* populations = nullptr;
        std::size_t rows = 0;     // of the matrix: one per name
        std::size_t columns = 0;  // of the matrix: one per year
        std::ptrdiff_t patchStride = 0;
        std::ptrdiff_t yearStride = 0;
        // Whether a value of the matrix stands for no value (R's NA); other
        // values, NaN included, are populations.
        bool (*isMissing)(double) = nullptr;
        double resolution = 1.0;
    };
    // A new collection of the arrays; the caller owns it. Throws
    // std::invalid_argument when x, y or the matrix do not match the names
    // and years, a name repeats, or a year is refused.
    static std::unique_ptr<TPatches> Make(const Arrays& arrays);
};
