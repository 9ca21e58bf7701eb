/*
 * Checks option values from text or from numbers, and either returns the value or throws
 * std::invalid_argument with one message. Whole-number options look up their name, example and
 * inclusive range with RuleOf, and InRange applies it. Other options are split at ':' or ',' and
 * read with ReadNumber, which must consume all of the text, and are then passed to the matching
 * TYearTable, TRates or TRunSummary check. Most overloads that take numbers or parts turn them
 * back into text and run the text parser, so both paths refuse the same way. No state is shared
 * between calls.
 */
#include "app/TOptionValue.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/TRunSummary.h"
#include "analysis/detail/OptionText.h"
#include "model/detail/TMessageText.h"

namespace {

namespace detail = analysis_detail;

// What a whole-number option is called, an example of it and its range.
struct WholeRule {
    const char* what;
    const char* example;
    const char* range;
    // low and high are inclusive and both lie within int32, so the cast in InRange cannot lose a
    // value.
    std::int64_t low;
    std::int64_t high;
};

// The Jobs case breaks out of the switch to the return after it, which also answers for any value
// outside the listed enumerators, so every path returns a rule.
WholeRule RuleOf(TOptionValue::Whole option) {
    constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
    switch (option) {
        case TOptionValue::Whole::StartYear: return {"start year", "2001", "years", kLowest, kHighest};
        case TOptionValue::Whole::ShiftYear: return {"shift year", "2001", "years", kLowest, kHighest};
        case TOptionValue::Whole::Year: return {"year", "2001", "years", kLowest, kHighest};
        case TOptionValue::Whole::RunLength: return {"run length", "3", "run lengths", 0, kHighest};
        case TOptionValue::Whole::BelowYears: return {"years below", "3", "years below", 1, kHighest};
        case TOptionValue::Whole::Jobs: break;
    }
    return {"jobs", "2", "jobs", 1, 1024};
}

// shown is the value as the caller gave it, so an out-of-range message repeats the caller's own
// spelling.
std::int32_t InRange(const WholeRule& rule, std::int64_t value, const std::string& shown) {
    if (value < rule.low || value > rule.high)
        throw std::invalid_argument(detail::OutsideRange(rule.what, shown, rule.range, rule.low, rule.high));
    return static_cast<std::int32_t>(value);
}

// The number that is all of the text, or false.
bool ReadNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    // from_chars accepts no leading blanks and no '+', ignores the locale and takes "inf" and
    // "nan", so callers that need a finite value check for it. Out-of-range input such as "1e400"
    // sets ec and is refused, and the ptr test refuses trailing text such as "1.5x".
    const std::from_chars_result result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// The text split at every separator.
std::vector<std::string> Split(const std::string& text, char separator) {
    // Starting with one empty part means "" gives one empty part and "a:" gives "a" and "". For
    // example, "0.1:y:high" gives three parts.
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// The text without the blanks around it.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // Text of blanks only becomes empty. For example, " 95 " becomes "95".
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::int32_t TOptionValue::WholeNumber(Whole option, const std::string& text) {
    const WholeRule rule = RuleOf(option);
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at])) ++at;
    // The sign must directly follow the leading blanks and precede the digits, so "- 5" fails the
    // digit test below, and so does a lone "-".
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    const std::size_t digits = at;
    // Capped above every range, so that a long run of digits cannot overflow.
    constexpr std::int64_t kCap = std::int64_t{1} << 32;
    std::int64_t magnitude = 0;
    // For example, "99999999999" stops at kCap (4294967296) and is then refused as out of range,
    // not as malformed.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        magnitude = std::min(kCap, magnitude * 10 + (text[at] - '0'));
    const bool hasDigits = at > digits;
    while (at < text.size() && isBlank(text[at])) ++at;
    // Anything left after the trailing blanks, as in "12a" or "1 2", is refused as not whole.
    if (!hasDigits || at < text.size()) throw std::invalid_argument(detail::NotWhole(rule.what, text, rule.example));
    // Negating after capping lets "-2147483648" (magnitude 2147483648) reach the lowest start year
    // exactly.
    return InRange(rule, negative ? -magnitude : magnitude, text);
}

std::int32_t TOptionValue::WholeNumber(Whole option, double value) {
    const WholeRule rule = RuleOf(option);
    const std::string shown = detail::ShownNumber(value);
    // NaN and infinities fail isfinite, and 2.5 fails the floor test.
    if (!std::isfinite(value) || std::floor(value) != value)
        throw std::invalid_argument(detail::NotWhole(rule.what, shown, rule.example));
    // Beyond every range, and so refused, without overflowing a conversion.
    if (std::fabs(value) > 9e15) return InRange(rule, value > 0 ? rule.high + 1 : rule.low - 1, shown);
    return InRange(rule, static_cast<std::int64_t>(value), shown);
}

std::int32_t TOptionValue::WholeNumber(Whole option, std::int64_t value) {
    return InRange(RuleOf(option), value, std::to_string(value));
}

double TOptionValue::Percent(const std::string& text) {
    double value = 0.0;
    if (!ReadNumber(text, value) || !std::isfinite(value))
        throw std::invalid_argument(detail::PercentNotNumber(text));
    // Infinite text such as "inf" parses, but it is refused here with the not-a-number message and
    // never reaches the range check.
    return Percent(value);
}

double TOptionValue::Percent(double value) {
    TYearTable::CheckPercent(value);
    return value;
}

std::string TOptionValue::PercentNote(double percent) {
    // The negated test also yields an empty note for NaN. For example, 0.95 gives a note, but 1.0
    // and 95 do not.
    if (!(percent > 0.0 && percent < 1.0)) return "";
    const std::string shown = detail::ShownNumber(percent);
    return "percent " + shown + " is taken as " + shown +
           " % of the occupied patches, not as a share of them; give a percent such as 95";
}

TYearTable::Edge TOptionValue::Edge(const std::string& text) {
    const std::vector<std::string> parts = Split(text, ':');
    TYearTable::Edge edge;
    // The part count is tested first, so parts[1] and parts[2] are only read when they exist. For
    // example, "0.1:y:high" yields share 0.1, axis 'y' and fromHigh true.
    if (parts.size() != 3 || (parts[1] != "x" && parts[1] != "y") || (parts[2] != "low" && parts[2] != "high") ||
        !ReadNumber(parts[0], edge.share))
        throw std::invalid_argument(detail::EdgeRefused(text));
    // parts[1] has been checked to be "x" or "y", so its first character is the axis.
    edge.axis = parts[1][0];
    edge.fromHigh = parts[2] == "high";
    TYearTable::CheckEdge(edge);
    return edge;
}

TYearTable::Edge TOptionValue::Edge(double share, const std::string& axis, const std::string& from) {
    // A refusal quotes the rebuilt text, not the separate arguments.
    return Edge(detail::ShownNumber(share) + ":" + axis + ":" + from);
}

TYearTable::Smoothing TOptionValue::Smoothing(const std::string& text) {
    const std::vector<std::string> parts = Split(text, ':');
    double value = 0.0;
    if (parts.size() != 2 || !ReadNumber(parts[1], value)) throw std::invalid_argument(detail::SmoothingRefused(text));
    TYearTable::Smoothing smoothing;
    if (parts[0] == "exp") {
        smoothing.kind = TYearTable::Smoothing::Kind::Exponential;
        smoothing.weight = value;
    } else {
        // The exp weight is left to CheckSmoothing, but a window is checked here as whole and
        // within int32 before the cast.
        if ((parts[0] != "median" && parts[0] != "mean") || !(value >= 1.0 && value <= 2147483647.0) ||
            std::floor(value) != value)
            throw std::invalid_argument(detail::SmoothingRefused(text));
        smoothing.kind = parts[0] == "median" ? TYearTable::Smoothing::Kind::Median : TYearTable::Smoothing::Kind::Mean;
        smoothing.window = static_cast<std::int32_t>(value);
    }
    TYearTable::CheckSmoothing(smoothing);
    return smoothing;
}

TYearTable::Smoothing TOptionValue::Smoothing(const std::string& method, double parameter) {
    return Smoothing(method + ":" + detail::ShownNumber(parameter));
}

double TOptionValue::OccupiedAbove(const std::string& text) {
    double value = 0.0;
    if (!ReadNumber(text, value)) throw std::invalid_argument(detail::ThresholdRefused(text));
    return OccupiedAbove(value);
}

double TOptionValue::OccupiedAbove(double value) {
    TYearTable::CheckOccupiedAbove(value);
    return value;
}

TRates::Years TOptionValue::RateYears(const std::string& text) {
    const std::vector<std::string> parts = Split(text, ':');
    // A malformed or out-of-range half is rethrown with this one message. For example, "2001:2050"
    // yields from 2001 and to 2050, and CheckYears then tests their order.
    const std::string refused = "rate years \"" + text + "\" are not FROM:TO, two whole years such as 2001:2050";
    if (parts.size() != 2) throw std::invalid_argument(refused);
    TRates::Years years;
    try {
        years.from = WholeNumber(Whole::Year, parts[0]);
        years.to = WholeNumber(Whole::Year, parts[1]);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument(refused);
    }
    TRates::CheckYears(years);
    return years;
}

TTables::Kind TOptionValue::Table(const std::string& name) { return TTables::Named(name); }

TOptionValue::TableChoice TOptionValue::Tables(const std::string& name) {
    TableChoice choice;
    std::string names;
    // Per-file names are tried first. On a match, acrossFiles keeps Years, which the header
    // defines as none. names gathers every entry so that the message lists them all, followed by
    // summary and risk.
    for (const TTables::Entry& entry : TTables::Entries()) {
        if (name == entry.name) {
            choice.ofFiles = entry.kind;
            return choice;
        }
        names += entry.name + std::string(", ");
    }
    if (name == "summary" || name == "risk") {
        choice.acrossFiles = TRunTables::Named(name);
        return choice;
    }
    throw std::invalid_argument("table " + TMessageText::Quoted(name) + " is not one of " + names + "summary, risk");
}

std::vector<double> TOptionValue::Quantiles(const std::string& text) {
    std::vector<double> probabilities;
    // Blanks around each part are trimmed, but an empty part, as from a trailing comma, fails
    // ReadNumber. A refusal from CheckProbabilities is rethrown with the same message as a refused
    // text.
    for (const std::string& part : Split(text, ',')) {
        double value = 0.0;
        if (!ReadNumber(Trimmed(part), value)) throw std::invalid_argument(detail::QuantilesRefused(text));
        probabilities.push_back(value);
    }
    try {
        TRunSummary::CheckProbabilities(probabilities);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument(detail::QuantilesRefused(text));
    }
    return probabilities;
}

std::vector<double> TOptionValue::Quantiles(const std::vector<double>& probabilities) {
    TRunSummary::CheckProbabilities(probabilities);
    return probabilities;
}

double TOptionValue::Threshold(const std::string& text) {
    double value = 0.0;
    if (!ReadNumber(text, value)) throw std::invalid_argument(detail::ThresholdNotNumber(text));
    return Threshold(value);
}

double TOptionValue::Threshold(double value) {
    // Text such as "inf" passes ReadNumber and is refused here.
    if (!std::isfinite(value)) throw std::invalid_argument(detail::ThresholdNotNumber(detail::ShownNumber(value)));
    return value;
}

TRunRisk::Measure TOptionValue::ThresholdOn(const std::string& text) {
    if (text == "total") return TRunRisk::Measure::TotalPopulation;
    if (text == "occupied") return TRunRisk::Measure::Occupied;
    throw std::invalid_argument(detail::MeasureRefused(text));
}

const std::string& TOptionValue::Path(const std::string& path) {
    // The message quotes only the part before the NUL byte.
    const std::size_t nul = path.find('\0');
    if (nul != std::string::npos)
        throw std::invalid_argument("path " + TMessageText::Quoted(path.substr(0, nul)) +
                                    " is followed by a NUL byte, which no file name can hold");
    return path;
}
