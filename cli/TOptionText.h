#pragma once

#include <string>

#include "analysis/TYearTable.h"

// The values of quorvane-analyze's structured options. Static members only;
// safe from several threads. Each throws std::invalid_argument with a
// message that says what is expected when the text is not a valid value.
class TOptionText {
public:
    TOptionText() = delete;

    // "SHARE:AXIS:FROM": a share above 0 and at most 1, "x" or "y", "low"
    // or "high"; for example "0.1:y:high".
    static TYearTable::Edge ParseEdge(const std::string& text);
    // "median:W", "mean:W" with a whole window length W of at least 1, or
    // "exp:A" with a weight A above 0 and at most 1.
    static TYearTable::Smoothing ParseSmoothing(const std::string& text);
    // A decimal number, all of the text.
    static double ParseNumber(const std::string& text);
    // A decimal number above 0 and at most 100: the percent of --mcp-percent.
    static double ParsePercent(const std::string& text);
};
