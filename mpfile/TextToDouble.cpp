#include "mpfile/TextToDouble.h"

#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <string>

#ifdef QUORVANE_FAST_FLOAT
#include <fast_float/fast_float.h>

#include <system_error>
#endif

namespace {

// isspace and isdigit of the "C" locale.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

}  // namespace

double TextToDouble(std::string_view text) {
    const char* first = text.data();
    const char* const last = first + text.size();
    while (first != last && IsSpace(*first)) ++first;
    const bool negative = first != last && *first == '-';
    if (first != last && (*first == '-' || *first == '+')) ++first;
#if FLT_EVAL_METHOD == 0
    // Digits with an optional point and no exponent, at most 15 of them: the
    // digits as a whole number and the power of ten are both exact doubles,
    // so one division rounds exactly as strtod does.
    const char* stop = first;
    std::int64_t digits = 0;
    int count = 0;
    int decimals = 0;
    for (; stop != last && count <= 15 && IsDigit(*stop); ++stop, ++count) digits = digits * 10 + (*stop - '0');
    if (stop != last && *stop == '.') {
        for (++stop; stop != last && count <= 15 && IsDigit(*stop); ++stop, ++count, ++decimals)
            digits = digits * 10 + (*stop - '0');
    }
    const bool more = stop != last && (IsDigit(*stop) || *stop == '.' || *stop == 'e' || *stop == 'E' ||
                                       *stop == 'x' || *stop == 'X');
    if (count > 0 && count <= 15 && !more) {
        const double whole = static_cast<double>(digits);
        const double value = decimals == 0 ? whole : whole / kPowersOfTen[decimals];
        return negative ? -value : value;
    }
#endif
#ifdef QUORVANE_FAST_FLOAT
    // fast_float also rounds exactly as strtod does, but takes no leading
    // white space or '+' (both stripped above) and no hexadecimal, infinity
    // or NaN forms: those, and whatever it rejects, are left to strtod.
    const bool hexadecimal = last - first >= 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X');
    if (first != last && (IsDigit(*first) || *first == '.') && !hexadecimal) {
        double value = 0.0;
        if (fast_float::from_chars(first, last, value).ec == std::errc()) return negative ? -value : value;
    }
#endif
    return std::strtod(std::string(text).c_str(), nullptr);
}
