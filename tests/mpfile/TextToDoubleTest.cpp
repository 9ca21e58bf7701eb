// TextToDouble must convert exactly as strtod does in the "C" locale, bit for
// bit, whichever path it takes inside (but for NaN payloads and text without
// a number, where C libraries differ).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "mpfile/detail/TextToDouble.h"

namespace {

std::uint64_t Bits(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The bits of a double, of a NaN only its sign: C libraries differ in the
// payloads they give (NaNPayloads has those of the GNU C library).
std::uint64_t BitsOrNaN(double value) {
    return std::isnan(value) ? (std::signbit(value) ? 1 : 0) : Bits(value);
}

// strtod of the text, in the "C" locale of the test; 0.0 when it converts
// nothing, as the C standard has it (one C library gives -0.0 after a minus
// sign).
double Strtod(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? 0.0 : value;
}

// Compares the conversion of every prefix of the text with strtod of a copy
// of that prefix, so that the end of the text is respected too; the form
// that reads ahead is given the prefix followed by digits, points and
// exponents, which must play no part.
void ExpectAsStrtod(const std::string& text) {
    for (std::size_t length = 0; length <= text.size(); ++length) {
        const std::string prefix = text.substr(0, length);
        const std::uint64_t expected = BitsOrNaN(Strtod(prefix));
        EXPECT_EQ(BitsOrNaN(TextToDouble(std::string_view(text.data(), length))), expected) << '"' << prefix << '"';
        for (const char* after : {"9.5 ", "9 ", ".5 ", "e5 ", "12345678.9e1"}) {
            const std::string followed = prefix + after + std::string(kTextToDoubleReadAhead, ' ');
            EXPECT_EQ(BitsOrNaN(TextToDoubleReadingAhead(std::string_view(followed.data(), length))), expected)
                << '"' << prefix << "\" followed by \"" << after << '"';
        }
    }
}

TEST(TextToDouble, EdgeCasesAsStrtod) {
    const std::vector<std::string> cases = {
        "", " ", "\t\n\v\f\r 12.5 x", "+", "-", ".", "-.", "+.5", "-.5", "5.", "-0", "+0", "-0.0e-5",
        "00012.5000", "1e", "1e+", "1e-", "1E5", "1.e5", ".e5", "e5", "1e5.5", "1.5.5", "+-1", "-+1", "--1",
        "1,5", "1_000", "12abc", "1e400", "-1e400", "1e-400", "4.9406564584124654e-324", "2.4703282292062327e-324",
        "2.4703282292062328e-324", "2.2250738585072011e-308", "1.7976931348623157e308", "1.7976931348623159e308",
        "9007199254740993", "0.1000000000000000055511151231257827021181583404541015625",
        "7.038531e-26", "123456789012345678901234567890", "0x", "0x1p-1074", "-0X1.8P3", "0xg", "0x.8", "0x1p",
        "inf", "-Infinity", "INFINITY", "infin", "+inF", "nan", "-nan", "NaN(123)", "nan(", "n", "i",
        "0.000000000000000000000000000000000000000000001e-280",
        "123456789012345", "-1234567890123456", "12345678.9012345", "1234567890.123456", "0.000000000000001",
        "999999999999999.", ".999999999999999", "0.1", "0.3", "2.675", "1e-5x", "0.5.", "0x5",
        "12345670.1234567 1", "1234567.12345678 1", "99999999.99999999", "0000000.0000000", "38.78 10 67 14.2\r",
        "0 0 0 0.0", "7.5x", "12.5E3 4", "3.\xff" "5", "5\xfa" "9", "8/9", "8:9",
        "1" + std::string(400, '0') + "e-400", "0." + std::string(800, '0') + "1e800", std::string("12\0" "5", 4),
    };
    for (const std::string& text : cases) ExpectAsStrtod(text);
}

// NaN with a payload in parentheses, read as the GNU C library's strtod
// reads it: the sequence as a whole number of base 0 in the bits below the
// quiet bit, or no payload when it is not one.
TEST(TextToDouble, NaNPayloads) {
    const std::pair<const char*, std::uint64_t> cases[] = {
        {"nan", 0x7ff8000000000000},          {"-nan", 0xfff8000000000000},
        {"NaN(123)", 0x7ff800000000007b},     {"nan(0x1f)", 0x7ff800000000001f},
        {"-nan(017)", 0xfff800000000000f},    {"nan()", 0x7ff8000000000000},
        {"nan(12a)", 0x7ff8000000000000},     {"nan(019)", 0x7ff8000000000000},
        {"nan(0x)", 0x7ff8000000000000},      {"nan(-1)", 0x7ff8000000000000},
        {"nan(99999999999999999999)", 0x7fffffffffffffff},
        {"nan(0x8000000000001)", 0x7ff8000000000001},
    };
    for (const auto& [text, bits] : cases) EXPECT_EQ(Bits(TextToDouble(text)), bits) << text;
}

TEST(TextToDouble, RandomTextAsStrtod) {
    std::mt19937_64 random(20240611);
    const std::string alphabet = "0123456789012345678901234567890123456789..eE+-  \txXpPaAfFinINty";
    std::uniform_int_distribution<std::size_t> length(0, 24);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (std::size_t n = length(random); n > 0; --n) text += alphabet[pick(random)];
        ExpectAsStrtod(text);
    }
    // Year lines of model results: up to 9 digits on either side of a point,
    // then the other numbers of the line or something else.
    std::uniform_int_distribution<int> digitCount(0, 9);
    std::uniform_int_distribution<int> digit('0', '9');
    const char* const tails[] = {"", " 10 67 14.2", "\r", "e5", "x", ".5", " ", "\t3"};
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (int n = digitCount(random); n > 0; --n) text += static_cast<char>(digit(random));
        if (i % 3 != 0) text += '.';
        for (int n = digitCount(random); n > 0; --n) text += static_cast<char>(digit(random));
        ExpectAsStrtod(text + tails[i % 8]);
    }
    // Random doubles written in the usual forms, shortest to longest.
    std::uniform_int_distribution<std::uint64_t> bits;
    const char* const formats[] = {"%.17g", "%.6g", "%.3f", "%.20e", "%a", "%.0f", "%.15g", "%.12f"};
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t raw = bits(random);
        double value = 0.0;
        std::memcpy(&value, &raw, sizeof value);
        if (i % 2 == 0) value = std::ldexp(static_cast<double>(raw >> 11), -static_cast<int>(raw % 80));
        char text[512];
        std::snprintf(text, sizeof text, formats[i % 8], value);
        ExpectAsStrtod(text);
    }
}

TEST(TextToDouble, PlainDecimalsAsStrtod) {
    // Every split of up to 10 digits before and after a point, or none,
    // with digits read ahead that must play no part.
    std::mt19937_64 random(99);
    std::uniform_int_distribution<int> digit('0', '9');
    for (std::size_t whole = 0; whole <= 10; ++whole) {
        for (std::size_t fraction = 0; fraction <= 10; ++fraction) {
            for (const bool withPoint : {true, false}) {
                if (whole + fraction == 0 || (!withPoint && fraction > 0)) continue;
                for (int i = 0; i < 200; ++i) {
                    std::string text;
                    for (std::size_t n = 0; n < whole; ++n) text += static_cast<char>(digit(random));
                    if (withPoint) text += '.';
                    for (std::size_t n = 0; n < fraction; ++n) text += static_cast<char>(digit(random));
                    const std::string followed = text + "98765432109876543210";
                    EXPECT_EQ(Bits(PlainDecimalToDouble(std::string_view(followed.data(), text.size()),
                                                        withPoint ? whole : text.size())),
                              Bits(std::strtod(text.c_str(), nullptr)))
                        << text;
                }
            }
        }
    }
}

}  // namespace
