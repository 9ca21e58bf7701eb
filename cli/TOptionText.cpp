/*
 * Parses the text of quorvane-analyze's structured options into numbers and year-table settings.
 * ParseNumber underlies the others: from_chars must consume the whole text and give a finite
 * value. ParseEdge and ParseSmoothing split at colons and check the words. Any failure in the
 * number becomes their own message, which shows the expected form.
 */
#include "cli/TOptionText.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// The text split at every colon.
std::vector<std::string> SplitColons(const std::string& text) {
    // Starts with one empty part, so a text with no colon gives one part, and "a::b" gives three,
    // the middle one empty.
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == ':')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

}  // namespace

double TOptionText::ParseNumber(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, value);
    // Rejects trailing text such as "1.5x", and any leading '+' or space, which from_chars does
    // not accept. It also rejects inf and nan, which from_chars parses but which are not finite.
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        throw std::invalid_argument("\"" + text + "\" is not a number");
    return value;
}

double TOptionText::ParsePercent(const std::string& text) {
    const double percent = ParseNumber(text);
    // Written as a negated range, so 100 passes, while 0 and any negative number fail.
    if (!(percent > 0.0 && percent <= 100.0)) throw std::invalid_argument("the percent must be above 0 and at most 100");
    return percent;
}

TYearTable::Edge TOptionText::ParseEdge(const std::string& text) {
    const std::string expected = "\"" + text + "\" is not SHARE:AXIS:FROM, such as 0.1:y:high (SHARE above 0 and at "
                                 "most 1, AXIS x or y, FROM low or high)";
    const std::vector<std::string> parts = SplitColons(text);
    if (parts.size() != 3 || (parts[1] != "x" && parts[1] != "y") || (parts[2] != "low" && parts[2] != "high"))
        throw std::invalid_argument(expected);
    TYearTable::Edge edge;
    try {
        edge.share = ParseNumber(parts[0]);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument(expected);
    }
    // For example, "0.1:y:high" gives a share of 0.1, the axis 'y' and fromHigh true; a share of 0
    // or of 1.5 gets the same message as a badly formed text.
    if (!(edge.share > 0.0 && edge.share <= 1.0)) throw std::invalid_argument(expected);
    edge.axis = parts[1][0];
    edge.fromHigh = parts[2] == "high";
    return edge;
}

TYearTable::Smoothing TOptionText::ParseSmoothing(const std::string& text) {
    const std::string expected = "\"" + text + "\" is not median:W, mean:W (W a whole number of years, at least 1) "
                                 "or exp:A (A above 0 and at most 1), such as median:5";
    const std::vector<std::string> parts = SplitColons(text);
    if (parts.size() != 2) throw std::invalid_argument(expected);
    TYearTable::Smoothing smoothing;
    double value = 0.0;
    try {
        value = ParseNumber(parts[1]);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument(expected);
    }
    if (parts[0] == "exp") {
        if (!(value > 0.0 && value <= 1.0)) throw std::invalid_argument(expected);
        smoothing.kind = TYearTable::Smoothing::Kind::Exponential;
        smoothing.weight = value;
        return smoothing;
    }
    // The window must be a whole number from 1 to 1e9, which keeps the cast to int32 in range;
    // median:2.5 and mean:0 are both rejected.
    if ((parts[0] != "median" && parts[0] != "mean") || value < 1.0 || value > 1e9 || std::floor(value) != value)
        throw std::invalid_argument(expected);
    smoothing.kind = parts[0] == "median" ? TYearTable::Smoothing::Kind::Median : TYearTable::Smoothing::Kind::Mean;
    smoothing.window = static_cast<std::int32_t>(value);
    return smoothing;
}
