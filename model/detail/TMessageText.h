#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Internal to the library: not installed.
// Text of a user (an argument, a path, a name or a line of a file) as a
// message shows it, so that every message stays one line whatever the text
// holds: control characters are written as escapes (\n, \r, \t, else \xHH),
// and so is every byte that is not part of well-formed UTF-8; printable
// ASCII and well-formed UTF-8 stand as they are. Static members only; safe
// from several threads.
class TMessageText {
public:
    TMessageText() = delete;

    // The text with its escapes, without quotes (for paths).
    static std::string Escaped(std::string_view text);
    // The text with its escapes in double quotes; with longest, cut after
    // that many bytes of the text (never inside a character) and marked
    // with "..." before the closing quote.
    static std::string Quoted(std::string_view text, std::size_t longest = std::string_view::npos);
};
