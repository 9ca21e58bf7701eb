#pragma once

#include <string>

// Numbers as table text that R's read.csv and pandas' read_csv read back as
// the same double. Static members only; safe from several threads.
class TNumberText {
public:
    TNumberText() = delete;

    // The shortest text that reads back as the same double ("0.1", "5",
    // "1e+22", "-0"); NaN as "NA", the infinities as "Inf" and "-Inf".
    static std::string Shortest(double value);
    // As above, appended to text.
    static void Append(std::string& text, double value);
};
