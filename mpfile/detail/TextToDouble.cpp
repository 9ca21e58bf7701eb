#include "mpfile/detail/TextToDouble.h"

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
#ifdef QUORVANE_FAST_FLOAT
    const char* first = text.data();
    const char* const last = first + text.size();
    while (first != last && IsSpace(*first)) ++first;
    const bool negative = first != last && *first == '-';
    if (first != last && (*first == '-' || *first == '+')) ++first;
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
