#pragma once

#include <string_view>

// The number at the start of the text as atof converts it in the "C" locale,
// which quorvane never changes: leading white space is skipped and the
// longest prefix that forms a number (decimal or hexadecimal, with optional
// sign and exponent, "inf", "infinity", "nan") is converted; 0.0 when there
// is none. The text need not be NUL-terminated; nothing past its end is read.
double TextToDouble(std::string_view text);
