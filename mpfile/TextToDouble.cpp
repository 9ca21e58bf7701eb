#include "mpfile/TextToDouble.h"

#include <cctype>
#include <cstdlib>
#include <string>

#ifdef QUORVANE_FAST_FLOAT
#include <fast_float/fast_float.h>

#include <system_error>
#endif

double TextToDouble(std::string_view text) {
#ifdef QUORVANE_FAST_FLOAT
    // The common decimal forms go through fast_float, which rounds exactly as
    // strtod does. It takes no leading white space or '+' and no hexadecimal,
    // infinity or NaN forms: those are stripped here or left to strtod.
    const char* first = text.data();
    const char* const last = first + text.size();
    while (first != last && std::isspace(static_cast<unsigned char>(*first))) ++first;
    const bool negative = first != last && *first == '-';
    if (first != last && (*first == '-' || *first == '+')) ++first;
    const bool decimal = first != last && (std::isdigit(static_cast<unsigned char>(*first)) || *first == '.');
    const bool hexadecimal = last - first >= 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X');
    if (decimal && !hexadecimal) {
        double value = 0.0;
        if (fast_float::from_chars(first, last, value).ec == std::errc()) return negative ? -value : value;
    }
#endif
    return std::strtod(std::string(text).c_str(), nullptr);
}
