#pragma once

#include <cstddef>
#include <string>

// Text of an SVG document: numbers, escaped user text and the estimated
// width of a label. Free functions without state; safe from several threads.
namespace app_detail {

// A drawing coordinate or length (finite, in pixels) with one decimal at
// most and no trailing zeros: "12", "12.5", "-0.3"; -0 is written "0".
std::string SvgNumber(double value);

// The text with the XML specials escaped, for element content and
// attribute values; control characters and bytes that are not part of
// well-formed UTF-8 become '?'.
std::string SvgEscape(const std::string& text);

// The number of characters of UTF-8 text (bytes that do not begin a
// character are not counted).
std::size_t SvgCharacters(const std::string& text);

// The width of a label in pixels at the font size, as estimated for a sans
// serif font: 0.65 of the size per character, a little wider than digits
// (0.64 in the widest common sans serif font).
double SvgTextWidth(const std::string& text, double fontSize);

// The text itself when it is at most maxCharacters long, else its last
// maxCharacters - 1 characters after an ellipsis, so that a long path keeps
// its file name. Never cuts a UTF-8 character.
std::string SvgShortened(const std::string& text, std::size_t maxCharacters);

// The label of a tick or a length at a multiple of step (a power of ten
// times 1, 2 or 5): plain decimals with as many digits after the point as
// step needs while the value is below 1e7 and step at least 1e-5, else the
// significant digits that tell ticks step apart ("30000010", "0.25",
// "1.05e+300"). The value is a whole multiple of step; -0 is written "0".
std::string SvgTickLabel(double value, double step);

}  // namespace app_detail
