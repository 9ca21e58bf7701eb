#pragma once

// The messages of refused option values, shared by the year table's checks
// and the front ends' builders of option values, so that every front end
// refuses a value with the same words. Internal to the library: not
// installed.

#include <cstdint>
#include <string>

namespace analysis_detail {

// The number as messages show it: "nan", "inf", "-inf", or its shortest
// text that reads back as the same double.
std::string ShownNumber(double value);

// what "shown" is not a whole number such as example.
std::string NotWhole(const std::string& what, const std::string& shown, const std::string& example);
// what shown is outside the range of range (low to high).
std::string OutsideRange(const std::string& what, const std::string& shown, const std::string& range,
                         std::int64_t low, std::int64_t high);

// The edge as "SHARE:AXIS:FROM" is not a valid edge.
std::string EdgeRefused(const std::string& text);
// The smoothing as "METHOD:PARAMETER" is not a valid smoothing.
std::string SmoothingRefused(const std::string& text);
// The percent shown is not a number (NaN, an infinity, or text).
std::string PercentNotNumber(const std::string& shown);
// The percent, a number, is not above 0 and at most 100.
std::string PercentOutside(double percent);
// The threshold for occupied shown is not a finite number of 0 or more.
std::string ThresholdRefused(const std::string& shown);

// The quantiles as "P,P,..." are not distinct probabilities from 0 to 1.
std::string QuantilesRefused(const std::string& text);
// The threshold shown is not a number (NaN, an infinity, or text).
std::string ThresholdNotNumber(const std::string& shown);
// The measure of a threshold is not "total" or "occupied".
std::string MeasureRefused(const std::string& text);

}  // namespace analysis_detail
