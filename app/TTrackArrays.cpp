/*
 * Builds a centre track from three parallel arrays: the lengths must match, each year goes through
 * TOptionValue::WholeNumber, and each year must be exactly one more than the year before it. Every
 * year then gets its point, with NaN coordinates included, so the track's years have no gaps.
 */
#include "app/TTrackArrays.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "app/TOptionValue.h"

std::unique_ptr<TCentroids> TTrackArrays::Make(const std::vector<double>& years, const std::vector<double>& x,
                                               const std::vector<double>& y) {
    if (x.size() != years.size() || y.size() != years.size())
        throw std::invalid_argument("a track needs as many x and y values as years (" + std::to_string(years.size()) +
                                    " years, " + std::to_string(x.size()) + " x, " + std::to_string(y.size()) +
                                    " y)");
    auto track = std::make_unique<TCentroids>("");
    // Read only from the second year on. It is 64-bit, so previous + 1 cannot overflow when the
    // year before is the largest 32-bit year.
    std::int64_t previous = 0;
    for (std::size_t i = 0; i < years.size(); ++i) {
        const std::int32_t year = TOptionValue::WholeNumber(TOptionValue::Whole::Year, years[i]);
        if (i > 0 && year != previous + 1)
            throw std::invalid_argument("the years of a track must ascend one by one: " + std::to_string(year) +
                                        " follows " + std::to_string(previous) +
                                        " (give a year without a point with x and y NaN or NA)");
        // Empty arrays skip the loop and return an empty track.
        track->SetCoords(year, new TPoint(x[i], y[i]));
        previous = year;
    }
    return track;
}
