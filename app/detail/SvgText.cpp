/*
 * Text helpers for SVG output. CharacterLength decides which bytes form characters when escaping.
 * Continues drives the counting of characters and the choice of cut points. Label widths are
 * estimated from the character count, and numbers are formatted with snprintf.
 */
#include "app/detail/SvgText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app_detail {

namespace {

// The length of the well-formed UTF-8 character that begins at text[i], or
// 0 when none does.
std::size_t CharacterLength(const std::string& text, std::size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) return 1;
    const std::size_t length = byte >= 0xF5 ? 0 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    return length;
}

bool Continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::string SvgNumber(double value) {
    char text[32];
    // Rounds to one decimal: 12.04 gives "12.0" and then "12", and -0.04 gives "-0.0", then "-0",
    // then "0".
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string out = text;
    if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
    return out == "-0" ? "0" : out;
}

std::string SvgEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = CharacterLength(text, i);
        const char c = text[i];
        // A refused lead byte skips only itself, so each following continuation byte also becomes
        // a '?'.
        if (length == 0 || (length == 1 && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F))) {
            out += '?';
            i += 1;
            continue;
        }
        // c is the lead byte. The specials are all ASCII, so a multi-byte character reaches
        // default with its full length.
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out.append(text, i, length);
        }
        i += length;
    }
    return out;
}

std::size_t SvgCharacters(const std::string& text) {
    // Counts the bytes that are not of the form 10xxxxxx.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !Continues(c); }));
}

double SvgTextWidth(const std::string& text, double fontSize) {
    return 0.65 * fontSize * static_cast<double>(SvgCharacters(text));
}

std::string SvgShortened(const std::string& text, std::size_t maxCharacters) {
    // A maxCharacters of 0 returns the text unchanged.
    if (SvgCharacters(text) <= maxCharacters || maxCharacters == 0) return text;
    std::size_t start = text.size(), kept = 0;
    // Walks back from the end, counting lead bytes, until maxCharacters - 1 characters are kept:
    // "abcdef" at 4 keeps "def" and returns the ellipsis and "def", four characters.
    while (start > 0 && kept + 1 < maxCharacters) {
        --start;
        if (!Continues(text[start])) ++kept;
    }
    while (start < text.size() && Continues(text[start])) ++start;
    return "\xE2\x80\xA6" + text.substr(start);  // U+2026, the ellipsis
}

std::string SvgTickLabel(double value, double step) {
    value += 0.0;  // -0 to 0
    // The step sets the decimals: a step of 0.05 gives power -2, and 2 decimals print 0.25 as
    // "0.25".
    const int stepPower = static_cast<int>(std::floor(std::log10(step)));
    const int valuePower = value == 0.0 ? stepPower : static_cast<int>(std::floor(std::log10(std::fabs(value))));
    char text[40];
    // Otherwise %g keeps the digits from the value's power down to the step's: 1.05e300 with step
    // 1e298 gets 3 digits, "1.05e+300".
    if (valuePower < 7 && stepPower >= -5)
        std::snprintf(text, sizeof text, "%.*f", std::max(0, -stepPower), value);
    else
        std::snprintf(text, sizeof text, "%.*g", std::clamp(valuePower - stepPower + 1, 1, 17), value);
    return text;
}

}  // namespace app_detail
