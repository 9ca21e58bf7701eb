// TOptionValue: the numbers that only Python and R pass (the command's texts
// run through the table of cases in tests/cases/).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/TOptionValue.h"

namespace {

using Whole = TOptionValue::Whole;

// The message of the refusal, or "" when the value is taken.
template <class Value>
std::string Refusal(Whole option, Value value) {
    // Refusal turns a thrown std::invalid_argument into its message, so that refused values can be
    // checked as strings in one table. Any other exception type passes through and fails the test.
    try {
        TOptionValue::WholeNumber(option, value);
        // An empty result means WholeNumber took the value. Every expected message below is
        // non-empty, so a value that is taken never matches one.
        return "";
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
}

}  // namespace

TEST(OptionValue, WholeNumbersFromHostNumbers) {
    // -2147483648.0 is exactly the smallest int32, so a double at the very edge of the range is
    // taken, while 1e300 below is refused as out of range.
    EXPECT_EQ(TOptionValue::WholeNumber(Whole::StartYear, -2147483648.0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(TOptionValue::WholeNumber(Whole::Year, -0.0), 0);
    EXPECT_EQ(TOptionValue::WholeNumber(Whole::Jobs, std::int64_t{1024}), 1024);
    // Spaces around a text are taken (" -7 " gives -7), but a space inside the number ("20 01"
    // below) is refused.
    EXPECT_EQ(TOptionValue::WholeNumber(Whole::StartYear, std::string(" -7 ")), -7);
    // There are two kinds of refusal. A whole value out of range is shown bare, followed by the
    // option's range. Infinity, NaN and fractions are quoted and called not whole. The int64
    // minimum is refused by range rather than narrowed.
    const std::vector<std::pair<std::string, std::string>> refusals = {
        {Refusal(Whole::StartYear, 1e300), "start year 1e+300 is outside the range of years (-2147483648 to 2147483647)"},
        {Refusal(Whole::StartYear, -std::numeric_limits<double>::infinity()),
         "start year \"-inf\" is not a whole number such as 2001"},
        {Refusal(Whole::RunLength, std::nan("")), "run length \"nan\" is not a whole number such as 3"},
        {Refusal(Whole::RunLength, std::numeric_limits<std::int64_t>::min()),
         "run length -9223372036854775808 is outside the range of run lengths (0 to 2147483647)"},
        {Refusal(Whole::Jobs, 0.5), "jobs \"0.5\" is not a whole number such as 2"},
        {Refusal(Whole::ShiftYear, std::string("20 01")), "shift year \"20 01\" is not a whole number such as 2001"},
    };
    for (const auto& [actual, expected] : refusals) EXPECT_EQ(actual, expected);
}

TEST(OptionValue, PartsGiveTheTextsOfTheirOption) {
    // Edge takes the share as given, the axis from a one-letter text, and "low", which leaves
    // fromHigh false.
    const TYearTable::Edge edge = TOptionValue::Edge(0.25, "x", "low");
    EXPECT_EQ(edge.share, 0.25);
    EXPECT_EQ(edge.axis, 'x');
    EXPECT_FALSE(edge.fromHigh);
    const TYearTable::Smoothing smoothing = TOptionValue::Smoothing("mean", 4.0);
    EXPECT_EQ(smoothing.kind, TYearTable::Smoothing::Kind::Mean);
    EXPECT_EQ(smoothing.window, 4);
    EXPECT_THROW(TOptionValue::Smoothing("median", 2.5), std::invalid_argument);
    // ADD_FAILURE runs only if Edge returns, so a NaN share that is taken fails the test instead
    // of passing silently.
    try {
        TOptionValue::Edge(std::nan(""), "y", "high");
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        // rfind(prefix, 0) == 0 checks only that the message begins with this text. The refused
        // edge is echoed with its three parts joined by colons.
        EXPECT_EQ(std::string(e.what()).rfind("edge \"nan:y:high\" is not SHARE:AXIS:FROM", 0), 0u) << e.what();
    }
}

TEST(OptionValue, QuantilesThresholdsAndWhatTheyApplyTo) {
    // Spaces around the commas are dropped. The order is kept as given: "1,0" stays {1, 0} and is
    // not sorted.
    EXPECT_EQ(TOptionValue::Quantiles(std::string("0.05, 0.5 ,0.95")), (std::vector<double>{0.05, 0.5, 0.95}));
    EXPECT_EQ(TOptionValue::Quantiles(std::string("1,0")), (std::vector<double>{1, 0}));
    const std::string rule =
        "\" are not probabilities from 0 to 1 separated by commas, each once, such as 0.05,0.5,0.95";
    // Each text breaks one rule: empty, a trailing comma, one probability written twice (0.1 and
    // 0.10 are equal), 5 above 1, a semicolon, and NaN. The message quotes the text exactly as
    // given.
    for (const std::string text : {"", "0.5,", "0.1,0.10", "5", "0.5;0.9", "nan"}) {
        try {
            TOptionValue::Quantiles(text);
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), "quantiles \"" + text + rule);
        }
    }
    EXPECT_EQ(TOptionValue::Threshold(std::string("-2.5")), -2.5);
    // A threshold must be finite and fill the whole text: 1e999 overflows and "inf" is infinite.
    // Unlike WholeNumber, a trailing space refuses "100 ".
    for (const std::string text : {"", "1e999", "inf", "100 "}) {
        try {
            TOptionValue::Threshold(text);
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), "threshold \"" + text + "\" is not a number such as 100");
        }
    }
    EXPECT_EQ(TOptionValue::ThresholdOn("occupied"), TRunRisk::Measure::Occupied);
    EXPECT_EQ(TOptionValue::ThresholdOn("total"), TRunRisk::Measure::TotalPopulation);
    // Names are matched case-sensitively, so "total" maps to TotalPopulation but "Total" is
    // refused.
    EXPECT_THROW(TOptionValue::ThresholdOn("Total"), std::invalid_argument);
    // BelowYears starts its range at 1, so zero is refused as out of range rather than as not
    // whole.
    EXPECT_EQ(Refusal(Whole::BelowYears, std::int64_t{0}),
              "years below 0 is outside the range of years below (1 to 2147483647)");
}
