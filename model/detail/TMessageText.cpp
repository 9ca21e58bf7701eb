#include "model/detail/TMessageText.h"

namespace {

// The length of the well-formed UTF-8 sequence of two or more bytes that
// starts the text, or 0 when it starts with none (an ASCII byte, a byte
// that cannot start a sequence, an overlong form, a surrogate, a code point
// above U+10FFFF, a sequence cut short) or when the sequence is a C1
// control character (U+0080 to U+009F).
std::size_t SequenceLength(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range of the second byte
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        if (lead == 0xc2) low = 0xa0;  // not a C1 control character
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;   // not overlong
        if (lead == 0xed) high = 0x9f;  // not a surrogate
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;   // not overlong
        if (lead == 0xf4) high = 0x8f;  // not above U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
    return length;
}

// Appends the text, at most longest bytes of it and never part of a
// character, with its escapes; returns how many bytes were taken.
std::size_t Append(std::string& shown, std::string_view text, std::size_t longest) {
    constexpr char kHex[] = "0123456789abcdef";
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t sequence = byte >= 0x80 ? SequenceLength(text.substr(at)) : 0;
        const std::size_t taken = sequence > 0 ? sequence : 1;
        if (at + taken > longest) break;
        if (sequence > 0)
            shown.append(text.substr(at, sequence));
        else if (byte == '\n')
            shown += "\\n";
        else if (byte == '\r')
            shown += "\\r";
        else if (byte == '\t')
            shown += "\\t";
        else if (byte < 0x20 || byte >= 0x7f)
            shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xf]};
        else
            shown += static_cast<char>(byte);
        at += taken;
    }
    return at;
}

}  // namespace

std::string TMessageText::Escaped(std::string_view text) {
    std::string shown;
    Append(shown, text, std::string_view::npos);
    return shown;
}

std::string TMessageText::Quoted(std::string_view text, std::size_t longest) {
    std::string shown = "\"";
    const std::size_t taken = Append(shown, text, longest);
    return shown + (taken < text.size() ? "...\"" : "\"");
}
