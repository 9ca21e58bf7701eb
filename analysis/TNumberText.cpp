/*
 * Formats doubles as table text: NaN and the infinities as fixed words, and every finite value
 * through std::to_chars.
 */
#include "analysis/TNumberText.h"

#include <charconv>
#include <cmath>

std::string TNumberText::Shortest(double value) {
    std::string text;
    Append(text, value);
    return text;
}

void TNumberText::Append(std::string& text, double value) {
    if (std::isnan(value)) {
        text += "NA";
    } else if (std::isinf(value)) {
        text += value > 0 ? "Inf" : "-Inf";
    } else {
        // 24 characters hold the longest shortest form, "-2.2250738585072014e-308".
        char buffer[32];
        // With no format argument, to_chars writes the shortest form that parses back to the same
        // double.
        const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof buffer, value);
        text.append(buffer, end.ptr);
    }
}
