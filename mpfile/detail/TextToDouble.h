#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <string_view>

// Whether atof would convert anything of the text: after optional white
// space and one sign, a digit, a point followed by a digit, "inf" or "nan"
// in any case.
bool StartsWithNumber(std::string_view text);

// Every form that the inline part of TextToDouble leaves: white space,
// signs, exponents, hexadecimal, "inf", "nan", more than seven digits before
// or after the point.
double TextToDoubleBeyondDecimals(std::string_view text);

namespace TextToDoubleDetail {

// How many digits a text starts with, counting at most 8, and their value
// when fewer than 8.
struct LeadingDigits {
    std::size_t count;
    std::uint32_t value;
};

constexpr std::uint64_t kZeros = 0x3030303030303030;

// The 8 bytes at text as one number, the first byte lowest.
inline std::uint64_t LoadEight(const char* text) {
    std::uint64_t word = 0;
    std::memcpy(&word, text, sizeof word);
    if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) word = __builtin_bswap64(word);
    return word;
}

// How many of the bytes of word, of which the first length belong to the
// text, are digits before the first non-digit: 0 to 8.
inline std::size_t CountLeadingDigits(std::uint64_t word, std::size_t length) {
    constexpr std::uint64_t kHighHalves = 0xF0F0F0F0F0F0F0F0;
    // A byte is a digit when its high half is 3 and stays 3 after adding 6.
    // A carry out of a byte comes only from a non-digit and reaches only the
    // bytes after it, so the first non-digit is always found.
    std::uint64_t nonDigits = ((word & kHighHalves) ^ kZeros) | (((word + 0x0606060606060606) & kHighHalves) ^ kZeros);
    if (length < 8) nonDigits |= ~std::uint64_t{0} << (8 * length);
    return nonDigits == 0 ? 8 : static_cast<std::size_t>(__builtin_ctzll(nonDigits)) / 8;
}

// The value of the count digits (1 to 8) at the start of word, the 8 bytes
// of a text as LoadEight gives them.
inline std::uint32_t DigitsValue(std::uint64_t word, std::size_t count) {
    // The digits' values moved to the top bytes, the first digit lowest, so
    // that the bytes dropped below them act as leading zeros (a borrow in the
    // subtraction starts only at a byte after the digits and goes to later
    // bytes, which are shifted out); then pairs, fours and the eight are
    // combined in three multiplications.
    std::uint64_t digits = (word - kZeros) << (64 - 8 * count);
    digits = digits * 10 + (digits >> 8);
    digits = (((digits & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
              (((digits >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >> 32;
    return static_cast<std::uint32_t>(digits);
}

// The leading digits of a text. Reads 8 bytes from text whatever its length;
// bytes past its end count as non-digits.
inline LeadingDigits ReadLeadingDigits(const char* text, std::size_t length) {
    const std::uint64_t word = LoadEight(text);
    const std::size_t count = CountLeadingDigits(word, length);
    if (count == 0 || count == 8) return {count, 0};
    return {count, DigitsValue(word, count)};
}

// Whether a number that has read its digits ends before the character at
// position at of the text (or at the text's end).
inline bool EndsAt(std::string_view text, std::size_t at) {
    if (at >= text.size()) return true;
    const char c = text[at];
    return c != '.' && c != 'e' && c != 'E' && c != 'x' && c != 'X';
}

// How many digits a text starts with, counting at most 8, and when fewer
// than 8 a value that is 0 when they are all '0' and 1 otherwise; cheaper
// than ReadLeadingDigits. Reads 8 bytes from text whatever its length.
inline LeadingDigits ScanLeadingDigits(const char* text, std::size_t length) {
    const std::uint64_t word = LoadEight(text);
    const std::size_t count = CountLeadingDigits(word, length);
    if (count == 8) return {count, 0};
    const std::uint64_t digitBytes = (std::uint64_t{1} << (8 * count)) - 1;
    return {count, ((word ^ kZeros) & digitBytes) != 0};
}

// The digits of the common form of model results, unsigned digits with an
// optional point and at most seven digits on either side (at least one in
// all); fraction.count is 0 without a point. False for any other form.
// Reads 16 bytes from the start of the text whatever its length: two of 8
// bytes, the second at most 8 bytes in.
// read(text, length) gives the leading digits of a text as ReadLeadingDigits
// does, or with a value that is only 0 or not.
template <class Read>
inline bool ReadPlainDecimal(std::string_view text, LeadingDigits& whole, LeadingDigits& fraction, Read read) {
    whole = read(text.data(), text.size());
    fraction = {0, 0};
    if (whole.count == 8) return false;
    if (whole.count == text.size() || text[whole.count] != '.') return whole.count > 0 && EndsAt(text, whole.count);
    const std::size_t start = whole.count + 1;
    fraction = read(text.data() + start, text.size() - start);
    return whole.count + fraction.count > 0 && fraction.count < 8 && EndsAt(text, start + fraction.count);
}

// Converts the form that ReadPlainDecimal reads: the digits as a whole
// number and the power of ten are both exact doubles, so one division
// rounds exactly as strtod does. False for any other form. Reads 16 bytes
// from the start of the text whatever its length.
inline bool ConvertPlainDecimal(std::string_view text, double& value) {
#if FLT_EVAL_METHOD == 0
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    LeadingDigits whole{};
    LeadingDigits fraction{};
    if (!ReadPlainDecimal(text, whole, fraction, ReadLeadingDigits)) return false;
    const double scale = kPowersOfTen[fraction.count];
    value = (static_cast<double>(whole.value) * scale + fraction.value) / scale;
    return true;
#else
    (void)text;
    (void)value;
    return false;
#endif
}

}  // namespace TextToDoubleDetail

// How many bytes TextToDoubleReadingAhead reads from the start of a text.
constexpr std::size_t kTextToDoubleReadAhead = 16;

// As TextToDouble, for a text of which kTextToDoubleReadAhead bytes can be
// read from its start whatever its length (the bytes past its end are read
// but play no part).
inline double TextToDoubleReadingAhead(std::string_view text) {
    double value = 0.0;
    return TextToDoubleDetail::ConvertPlainDecimal(text, value) ? value : TextToDoubleBeyondDecimals(text);
}

// As TextToDouble, for a plain decimal that a scanner has found: digits
// with at most one point and at least one digit, the point at position
// point (text.size() without one). Up to 15 digits, at most 8 on either
// side, are converted by one division of two exact doubles, which rounds
// as strtod does; longer ones by TextToDoubleReadingAhead. Reads
// kTextToDoubleReadAhead bytes from the start of the text whatever its
// length.
inline double PlainDecimalToDouble(std::string_view text, std::size_t point) {
#if FLT_EVAL_METHOD == 0
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    const std::size_t fractionCount = point < text.size() ? text.size() - point - 1 : 0;
    // The fraction's 8 bytes are read from at most 8 bytes in.
    if (fractionCount == 0 ? point <= 8 : point <= 7 && fractionCount <= 8) {
        using TextToDoubleDetail::DigitsValue;
        using TextToDoubleDetail::LoadEight;
        const double whole = point == 0 ? 0.0 : DigitsValue(LoadEight(text.data()), point);
        if (fractionCount == 0) return whole;
        const double scale = kPowersOfTen[fractionCount];
        return (whole * scale + DigitsValue(LoadEight(text.data() + point + 1), fractionCount)) / scale;
    }
#endif
    return TextToDoubleReadingAhead(text);
}

// Whether TextToDoubleReadingAhead(text) != 0.0 (NaN is unequal), for a
// text that can be read as it can: the common form of model results is
// decided from its digits without converting it, any other is converted.
inline bool IsNonzeroReadingAhead(std::string_view text) {
    TextToDoubleDetail::LeadingDigits whole{};
    TextToDoubleDetail::LeadingDigits fraction{};
    if (TextToDoubleDetail::ReadPlainDecimal(text, whole, fraction, TextToDoubleDetail::ScanLeadingDigits))
        return whole.value != 0 || fraction.value != 0;
    return TextToDoubleBeyondDecimals(text) != 0.0;
}

// The number at the start of the text as atof converts it in the "C" locale,
// whatever the locale of the process: leading white space is skipped and the
// longest prefix that forms a number (decimal or hexadecimal, with optional
// sign and exponent, "inf", "infinity", "nan") is converted; 0.0 when there
// is none. The text need not be NUL-terminated; nothing past its end is read.
inline double TextToDouble(std::string_view text) {
    if (text.size() >= kTextToDoubleReadAhead) return TextToDoubleReadingAhead(text);
    char copy[kTextToDoubleReadAhead] = {};
    if (!text.empty()) std::memcpy(copy, text.data(), text.size());
    return TextToDoubleReadingAhead(std::string_view(copy, text.size()));
}
