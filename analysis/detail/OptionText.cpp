/*
 * Builds the refusal messages for option values as plain strings, each naming the value, the rule
 * it breaks and an example. Numbers are shown through ShownNumber. Text values go through
 * TMessageText's Quoted or Escaped, or between plain quote marks, depending on the message.
 */
#include "analysis/detail/OptionText.h"

#include <cmath>

#include "analysis/TNumberText.h"
#include "model/detail/TMessageText.h"

namespace analysis_detail {

std::string ShownNumber(double value) {
    // NaN and the infinities are named here, so Shortest is only ever given a finite value.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return TNumberText::Shortest(value);
}

std::string NotWhole(const std::string& what, const std::string& shown, const std::string& example) {
    // With what "years", shown "2.5" and example "10", the message is years, the quoted 2.5, then
    // " is not a whole number such as 10".
    return what + " " + TMessageText::Quoted(shown) + " is not a whole number such as " + example;
}

std::string OutsideRange(const std::string& what, const std::string& shown, const std::string& range,
                         std::int64_t low, std::int64_t high) {
    // The value is escaped, not quoted. The bounds are written in full by std::to_string, so low 1
    // and high 2147483647 end the message with "(1 to 2147483647)".
    return what + " " + TMessageText::Escaped(shown) + " is outside the range of " + range + " (" + std::to_string(low) + " to " +
           std::to_string(high) + ")";
}

std::string EdgeRefused(const std::string& text) {
    return "edge " + TMessageText::Quoted(text) +
           " is not SHARE:AXIS:FROM, such as 0.1:y:high (SHARE above 0 and at most 1, AXIS x or y, FROM low or "
           "high)";
}

std::string SmoothingRefused(const std::string& text) {
    return "smoothing " + TMessageText::Quoted(text) +
           " is not median:W, mean:W (W a whole number of years from 1 to 2147483647) or exp:A (A above 0 and "
           "at most 1), such as median:5";
}

std::string PercentNotNumber(const std::string& shown) {
    return "percent " + TMessageText::Quoted(shown) + " is not a number such as 95";
}

std::string PercentOutside(double percent) {
    // The percent is a double here, so 150 or -0.5 appear in their shortest text rather than as
    // the user typed them.
    return "percent " + ShownNumber(percent) + " is not above 0 and at most 100";
}

std::string ThresholdRefused(const std::string& shown) {
    // The shown text is put between plain quote marks as given, without going through
    // TMessageText.
    return "threshold for occupied \"" + shown + "\" is not a number of 0 or more, such as 0.5";
}

std::string QuantilesRefused(const std::string& text) {
    return "quantiles \"" + text +
           "\" are not probabilities from 0 to 1 separated by commas, each once, such as 0.05,0.5,0.95";
}

std::string ThresholdNotNumber(const std::string& shown) {
    return "threshold \"" + shown + "\" is not a number such as 100";
}

std::string MeasureRefused(const std::string& text) {
    return "threshold on \"" + text + "\" is not total (the total population) or occupied (the occupied patches)";
}

}  // namespace analysis_detail
