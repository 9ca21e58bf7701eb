// User text in messages: one line whatever it holds, readable where it is
// well-formed UTF-8.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/detail/TMessageText.h"

TEST(MessageText, EscapesControlsAndBytesThatAreNotUtf8) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"plain text, 2001 / a.mp", "plain text, 2001 / a.mp"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {std::string("nul\0x", 5) + "\x01\x1b\x7f", "nul\\x00x\\x01\\x1b\\x7f"},
        {"Donn\xc3\xa9" "es \xcf\x80 \xe2\x82\xac \xf0\x9f\x8c\xb3", "Donn\xc3\xa9" "es \xcf\x80 \xe2\x82\xac \xf0\x9f\x8c\xb3"},
        {"\xff\xfe", "\\xff\\xfe"},                      // no UTF-8 at all (a UTF-16 mark)
        {"cut \xc3", "cut \\xc3"},                       // a sequence cut short at the end
        {"\xc3(", "\\xc3("},                             // a lead byte without its continuation
        {"\xc0\x80 \xe0\x80\xaf", "\\xc0\\x80 \\xe0\\x80\\xaf"},  // overlong forms
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},             // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},    // above U+10FFFF
        {"\xc2\x85", "\\xc2\\x85"},                      // a C1 control (next line)
        {"\x80 alone", "\\x80 alone"},                   // a continuation byte alone
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TMessageText::Escaped(c.text), c.shown);
        EXPECT_EQ(TMessageText::Quoted(c.text), "\"" + c.shown + "\"");
    }
}

TEST(MessageText, QuotedCutsAfterTheLongestWithoutSplittingACharacter) {
    EXPECT_EQ(TMessageText::Quoted("abcdef", 6), "\"abcdef\"");
    EXPECT_EQ(TMessageText::Quoted("abcdefg", 6), "\"abcdef...\"");
    // The two bytes of an e with acute accent straddle the cut: both go.
    EXPECT_EQ(TMessageText::Quoted("abcde\xc3\xa9z", 6), "\"abcde...\"");
    // Escapes count the bytes they stand for.
    EXPECT_EQ(TMessageText::Quoted("\n\n\n\n", 3), "\"\\n\\n\\n...\"");
}
