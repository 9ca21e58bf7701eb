/*
 * Builds JSON text for the report's data. Strings are copied byte by byte, and a UTF-8 check
 * decides which bytes pass unchanged and which become escapes. Numbers go through TNumberText,
 * with NaN and the infinities mapped to JSON values. Rounding prints the number in scientific form
 * and reads it back. Codes are written at a fixed width in a 64-character alphabet.
 */
#include "app/detail/JsonText.h"

#include <charconv>
#include <cmath>

#include "analysis/TNumberText.h"

namespace app_detail {

namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr char kCodeAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

void AppendEscape(std::string& out, unsigned code) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
}

// The length of the well-formed UTF-8 sequence at text[i] (2 to 4), or 0.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Lead bytes 0x80 to 0xC1 are continuation bytes or overlong two-byte leads, so they give 0.
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
    // Leads above 0xF4 would start code points past U+10FFFF, and a sequence cut short by the end
    // of the text is refused.
    if (length == 0 || byte > 0xF4 || i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    // Safe to read: length is at least 2 here, and the bytes were checked to lie within the text.
    const auto second = static_cast<unsigned char>(text[i + 1]);
    // Overlong forms, surrogates and code points above U+10FFFF.
    if ((byte == 0xE0 && second < 0xA0) || (byte == 0xED && second > 0x9F) || (byte == 0xF0 && second < 0x90) ||
        (byte == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            const std::size_t length = SequenceLength(text, i);
            // A refused byte becomes a single U+FFFD, and the loop moves on by one byte, so the
            // next byte is tried again as the start of a character.
            if (length == 0) {
                AppendEscape(out, 0xFFFD);
            } else if (length == 3 && byte == 0xE2 && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                       (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                        static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
                AppendEscape(out, static_cast<unsigned char>(text[i + 2]) == 0xA8 ? 0x2028 : 0x2029);
                // Together with the loop's ++i, this passes all three bytes of the separator.
                i += 2;
            } else {
                out.append(text, i, length);
                i += length - 1;
            }
        } else if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte < 0x20 || byte == '<' || byte == '>' || byte == '&') {
            AppendEscape(out, byte);
        } else {
            out += static_cast<char>(byte);
        }
    }
    out += '"';
}

void AppendJsonNumber(std::string& out, double value) {
    if (std::isnan(value))
        out += "null";
    else if (std::isinf(value))
        out += value > 0 ? "\"Inf\"" : "\"-Inf\"";
    else
        TNumberText::Append(out, value);
}

void AppendJsonRounded(std::string& out, double value, int digits) {
    if (!std::isfinite(value)) {
        AppendJsonNumber(out, value);
        return;
    }
    char text[40];
    // Scientific form with digits - 1 decimals has digits significant digits: at 3 digits,
    // 1499999.7 prints as "1.50e+06".
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, digits - 1);
    double rounded = value;
    // rounded starts as value, so it still holds the unrounded number if nothing is parsed.
    std::from_chars(text, end.ptr, rounded, std::chars_format::scientific);
    // The shortest text of the rounded double: 1.50e+06 becomes 1500000.
    AppendJsonNumber(out, rounded);
}

// Each character carries 6 bits, and bits above 6 * width are dropped: code 64 at width 2 gives
// "BA".
void AppendCode(std::string& out, std::uint32_t code, int width) {
    for (int digit = width - 1; digit >= 0; --digit) out += kCodeAlphabet[(code >> (6 * digit)) & 63];
}

}  // namespace app_detail
