#include "mpfile/detail/TextToDouble.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#ifdef QUORVANE_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif

namespace {

// isspace, isdigit and isxdigit of the "C" locale.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

// Whether the text starts with "0x" or "0X".
bool HasHexPrefix(const char* first, const char* last) {
    return last - first >= 2 && first[0] == '0' && (first[1] | 0x20) == 'x';
}

// Whether the nonzero number [first, last) that std::from_chars found out of
// the range of doubles lies above it rather than below: digits (decimal, or
// hexadecimal after the "0x") with at most one point, then an optional
// exponent. The place of the leading nonzero digit and the exponent settle
// it, as such a number lies far from 1 either way.
bool Overflows(const char* first, const char* last, bool hexadecimal) {
    constexpr std::int64_t kFar = std::int64_t{1} << 40;
    const auto isDigit = hexadecimal ? IsHexDigit : IsDigit;
    while (first != last && *first == '0') ++first;
    const char* const whole = first;
    while (first != last && isDigit(*first)) ++first;
    // The place of the leading nonzero digit: 0 for the units, -1 for the
    // first digit after the point.
    std::int64_t place = std::min<std::int64_t>(first - whole, kFar) - 1;
    if (place < 0 && first != last && *first == '.') {
        const char* const zeros = ++first;
        while (first != last && *first == '0') ++first;
        place = -std::min<std::int64_t>(first - zeros, kFar) - 1;
    }
    while (first != last && (isDigit(*first) || *first == '.')) ++first;
    std::int64_t exponent = 0;
    if (first != last) {  // 'e' or 'p', an optional sign, digits
        ++first;
        const bool negative = *first == '-';
        if (*first == '-' || *first == '+') ++first;
        for (; first != last; ++first) exponent = std::min(exponent * 10 + (*first - '0'), kFar);
        if (negative) exponent = -exponent;
    }
    return (hexadecimal ? 4 * place : place) + exponent >= 0;
}

// The NaN that strtod gives for "nan(sequence)": its payload (the bits below
// the quiet bit) is the sequence read whole as strtoull reads it with base
// 0 ("0x" for hexadecimal, a leading 0 for octal; the largest value when it
// is too large), or none when the sequence is not such a number.
double NanWithPayload(std::string_view sequence) {
    int base = 10;
    if (HasHexPrefix(sequence.data(), sequence.data() + sequence.size())) {
        base = 16;
        sequence.remove_prefix(2);
    } else if (!sequence.empty() && sequence[0] == '0') {
        base = 8;
    }
    std::uint64_t payload = 0;
    const char* const end = sequence.data() + sequence.size();
    const std::from_chars_result read = std::from_chars(sequence.data(), end, payload, base);
    if (read.ec == std::errc::invalid_argument || read.ptr != end) payload = 0;
    else if (read.ec == std::errc::result_out_of_range) payload = ~std::uint64_t{0};
    constexpr std::uint64_t kQuietNan = 0x7ff8000000000000;
    constexpr std::uint64_t kPayloadBits = (std::uint64_t{1} << 51) - 1;
    const std::uint64_t bits = kQuietNan | (payload & kPayloadBits);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

bool StartsWithNumber(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsSpace(text[at])) ++at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    const std::string_view rest = text.substr(at);
    const auto startsWithWord = [&rest](std::string_view word) {
        if (rest.size() < word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if ((rest[i] | 0x20) != word[i]) return false;
        return true;
    };
    if (rest.empty()) return false;
    if (IsDigit(rest[0])) return true;
    if (rest[0] == '.') return rest.size() > 1 && IsDigit(rest[1]);
    return startsWithWord("inf") || startsWithWord("nan");
}

double TextToDoubleBeyondDecimals(std::string_view text) {
    const char* first = text.data();
    const char* const last = first + text.size();
    while (first != last && IsSpace(*first)) ++first;
    const bool negative = first != last && *first == '-';
    if (first != last && (*first == '-' || *first == '+')) ++first;
    const bool hexadecimal = HasHexPrefix(first, last);
    double magnitude = 0.0;
#ifdef QUORVANE_FAST_FLOAT
    // fast_float converts the decimal forms faster than std::from_chars.
    if (!hexadecimal && first != last && (IsDigit(*first) || *first == '.') &&
        fast_float::from_chars(first, last, magnitude).ec == std::errc())
        return negative ? -magnitude : magnitude;
#endif
    // std::from_chars rounds as strtod does in the "C" locale, whatever the
    // locale; it takes neither a sign (stripped above) nor the "0x" of the
    // hexadecimal form, and leaves a number out of range unconverted.
    const char* const digits = hexadecimal ? first + 2 : first;
    const std::chars_format format = hexadecimal ? std::chars_format::hex : std::chars_format::general;
    const bool secondSign = digits != last && (*digits == '-' || *digits == '+');
    const std::from_chars_result read = secondSign ? std::from_chars_result{digits, std::errc::invalid_argument}
                                                   : std::from_chars(digits, last, magnitude, format);
    if (read.ec == std::errc::invalid_argument) {
        if (!hexadecimal) return 0.0;
        magnitude = 0.0;  // the 0 of "0x" without digits
    } else if (read.ec == std::errc::result_out_of_range) {
        magnitude = Overflows(digits, read.ptr, hexadecimal) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (std::isnan(magnitude) && read.ptr[-1] == ')') {
        magnitude = NanWithPayload(std::string_view(first + 4, static_cast<std::size_t>(read.ptr - 1 - (first + 4))));
    }
    return negative ? -magnitude : magnitude;
}
