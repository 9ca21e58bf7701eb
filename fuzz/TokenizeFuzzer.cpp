// Checks TMPParser::Tokenize against a character-by-character model of its
// rule. Input: one byte n, then n % 8 delimiter characters, then the text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "mpfile/TMPParser.h"

namespace {

// Splits the text at every character found in delimiters and drops empty runs, so "a,,b," with
// delimiter "," gives {"a", "b"}; with no delimiters the whole non-empty text is one token.
std::vector<std::string> ModelTokens(const std::string& text, const std::string& delimiters) {
    std::vector<std::string> tokens;
    std::string current;
    for (char c : text) {
        if (delimiters.find(c) == std::string::npos) {
            current += c;
        } else if (!current.empty()) {
            tokens.push_back(current);
            current.clear();
        }
    }
    // Keeps the last token when the text does not end in a delimiter.
    if (!current.empty()) tokens.push_back(current);
    return tokens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Clamps the delimiter count to the bytes left: data[0] of 13 with size 4 gives min(5, 3) = 3
    // delimiters and an empty text.
    const std::size_t count = std::min<std::size_t>(data[0] % 8, size - 1);
    const std::string delimiters(reinterpret_cast<const char*>(data) + 1, count);
    const std::string text(reinterpret_cast<const char*>(data) + 1 + count, size - 1 - count);
    // The leading "kept" entry requires Tokenize to append to the vector and leave earlier entries
    // in place.
    std::vector<std::string> tokens{"kept"};
    TMPParser::Tokenize(text, tokens, delimiters);
    std::vector<std::string> expected{"kept"};
    for (std::string& token : ModelTokens(text, delimiters)) expected.push_back(std::move(token));
    if (tokens != expected) std::abort();
    return 0;
}
