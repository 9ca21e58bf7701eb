#pragma once

// JSON text for the data of the HTML report. Internal to the library: not
// installed.

#include <cstdint>
#include <string>
#include <string_view>

namespace app_detail {

// Appends the text as a JSON string that stays data inside an HTML script
// element: besides the quote, the backslash and the control characters,
// '<', '>', '&' and the line and paragraph separators U+2028 and U+2029 are
// written as \u escapes, so that neither "</script>" nor "<!--" can appear.
// Bytes that are not well-formed UTF-8 become U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);

// Appends the number as the shortest JSON number that reads back as the
// same double; null for NaN, and the strings "Inf" and "-Inf" for the
// infinities, which JSON has no numbers for.
void AppendJsonNumber(std::string& out, double value);

// As AppendJsonNumber, rounded to the number of significant digits (1 to 17).
void AppendJsonRounded(std::string& out, double value, int digits);

// Appends the code (below 64 to the power width) as width characters of the
// alphabet A-Z a-z 0-9 - _, most significant first: text that JSON, HTML and
// the page's decoder take as it is.
void AppendCode(std::string& out, std::uint32_t code, int width);

}  // namespace app_detail
