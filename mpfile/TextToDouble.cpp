#include "mpfile/TextToDouble.h"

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

}  // namespace

double TextToDoubleBeyondDecimals(std::string_view text) {
    const char* first = text.data();
    const char* const last = first + text.size();
    while (first != last && IsSpace(*first)) ++first;
    const bool negative = first != last && *first == '-';
    if (first != last && (*first == '-' || *first == '+')) ++first;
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
