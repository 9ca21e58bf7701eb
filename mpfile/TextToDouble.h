#pragma once

#include <cfloat>
#include <cstdint>
#include <string_view>

// Every form that the inline part of TextToDouble leaves: white space,
// signs, exponents, hexadecimal, "inf", "nan", more than 15 digits.
double TextToDoubleBeyondDecimals(std::string_view text);

// The number at the start of the text as atof converts it in the "C" locale,
// which quorvane never changes: leading white space is skipped and the
// longest prefix that forms a number (decimal or hexadecimal, with optional
// sign and exponent, "inf", "infinity", "nan") is converted; 0.0 when there
// is none. The text need not be NUL-terminated; nothing past its end is read.
inline double TextToDouble(std::string_view text) {
#if FLT_EVAL_METHOD == 0
    // The common form of model results, unsigned digits with an optional
    // point and at most 15 digits in all, is converted here: the digits as a
    // whole number and the power of ten are both exact doubles, so one
    // division rounds exactly as strtod does.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr std::size_t kExactDigits = 15;
    std::uint64_t digits = 0;
    std::size_t count = 0;
    std::size_t at = 0;
    auto isDigit = [&text](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    for (; isDigit(at) && count <= kExactDigits; ++at, ++count) digits = digits * 10 + static_cast<std::uint64_t>(text[at] - '0');
    std::size_t decimals = 0;
    if (at < text.size() && text[at] == '.') {
        for (++at; isDigit(at) && count <= kExactDigits; ++at, ++count, ++decimals)
            digits = digits * 10 + static_cast<std::uint64_t>(text[at] - '0');
    }
    const bool more = at < text.size() && (isDigit(at) || text[at] == '.' || text[at] == 'e' || text[at] == 'E' ||
                                           text[at] == 'x' || text[at] == 'X');
    if (count > 0 && count <= kExactDigits && !more) {
        const double whole = static_cast<double>(digits);
        return decimals == 0 ? whole : whole / kPowersOfTen[decimals];
    }
#endif
    return TextToDoubleBeyondDecimals(text);
}
