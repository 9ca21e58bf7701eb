#pragma once

#include <cstdint>
#include <string>

#include <vector>

#include "analysis/TRates.h"
#include "analysis/TRunRisk.h"
#include "analysis/TYearTable.h"
#include "app/TRunTables.h"
#include "app/TTables.h"

// The option values of the analyses, checked once for every front end: the
// command passes the text it got, Python and R the numbers and texts they
// got, and the same value is refused with the same message everywhere.
// Static members only; safe from several threads. Every member throws
// std::invalid_argument with that message when it refuses a value.
class TOptionValue {
public:
    TOptionValue() = delete;

    // The whole-number options, each with its range:
    //   StartYear, ShiftYear, Year (a year of a track or a landscape):
    //     -2147483648 to 2147483647;
    //   RunLength: 0 to 2147483647; Jobs (threads): 1 to 1024;
    //   BelowYears (the years below a threshold): 1 to 2147483647.
    enum class Whole { StartYear, ShiftYear, Year, RunLength, Jobs, BelowYears };
    // From text: optional blanks, an optional sign, decimal digits and
    // optional blanks; out-of-range messages show the text as given.
    static std::int32_t WholeNumber(Whole option, const std::string& text);
    // From a real number: refused when NaN, infinite or not whole.
    static std::int32_t WholeNumber(Whole option, double value);
    static std::int32_t WholeNumber(Whole option, std::int64_t value);

    // A percent above 0 and at most 100; from text, a decimal number that
    // is all of the text.
    static double Percent(const std::string& text);
    static double Percent(double value);
    // The note that every front end gives for a percent that may have been
    // meant as a share (above 0 and below 1, such as 0.95 for 95 %); empty
    // for any other value. Never refuses.
    static std::string PercentNote(double percent);

    // An edge from "SHARE:AXIS:FROM" (such as "0.1:y:high": a share above 0
    // and at most 1, "x" or "y", "low" or "high"), or from its parts.
    static TYearTable::Edge Edge(const std::string& text);
    static TYearTable::Edge Edge(double share, const std::string& axis, const std::string& from);

    // A smoothing from "median:W", "mean:W" (a whole window W from 1 to
    // 2147483647) or "exp:A" (a weight A above 0 and at most 1), or from
    // the method and its parameter.
    static TYearTable::Smoothing Smoothing(const std::string& text);
    static TYearTable::Smoothing Smoothing(const std::string& method, double parameter);

    // A threshold for occupied: a number of at least 0 that is not
    // infinite; from text, a decimal number that is all of the text.
    static double OccupiedAbove(const std::string& text);
    static double OccupiedAbove(double value);

    // The years of the rates' fits from "FROM:TO", two whole years with
    // FROM at most TO.
    static TRates::Years RateYears(const std::string& text);

    // A table by its name (TTables::Named).
    static TTables::Kind Table(const std::string& name);

    // A table as the front ends name it: years, patches or rates (one table
    // per file: TTables) or summary or risk (one table across the files'
    // years tables: TRunTables).
    struct TableChoice {
        TTables::Kind ofFiles = TTables::Kind::Years;
        TRunTables::Kind acrossFiles = TRunTables::Kind::Years;  // Years: none
    };
    static TableChoice Tables(const std::string& name);

    // The probabilities of quantiles from "P,P,..." (such as
    // "0.05,0.5,0.95": decimal numbers from 0 to 1, each once, blanks
    // around them allowed), or from numbers.
    static std::vector<double> Quantiles(const std::string& text);
    static std::vector<double> Quantiles(const std::vector<double>& probabilities);

    // A threshold: a finite number; from text, a decimal number that is all
    // of the text.
    static double Threshold(const std::string& text);
    static double Threshold(double value);

    // What a threshold applies to: "total" (the total population) or
    // "occupied" (the occupied patches).
    static TRunRisk::Measure ThresholdOn(const std::string& text);

    // The path of a file to read, which must hold no NUL byte; returned as
    // it is.
    static const std::string& Path(const std::string& path);
};
