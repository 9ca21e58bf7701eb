/*
 * Checks TNumberText::Shortest, which spells a double in the fewest digits that read back to it.
 * NaN of either sign becomes "NA" and infinities become "Inf" and "-Inf". Append adds the same
 * spelling to the end of an existing string.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "analysis/TNumberText.h"

TEST(NumberText, Spellings) {
    using limits = std::numeric_limits<double>;
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {5.0, "5"},
        {-12.5, "-12.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e22, "1e+22"},
        {123456789012.0, "123456789012"},
        {limits::max(), "1.7976931348623157e+308"},
        {limits::min(), "2.2250738585072014e-308"},
        {limits::denorm_min(), "5e-324"},
        {limits::quiet_NaN(), "NA"},
        {-limits::quiet_NaN(), "NA"},
        {limits::infinity(), "Inf"},
        {-limits::infinity(), "-Inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(TNumberText::Shortest(c.value), c.text);
    std::string text = "x=";
    TNumberText::Append(text, 2.5);
    EXPECT_EQ(text, "x=2.5");
}

TEST(NumberText, EveryFiniteDoubleReadsBackTheSame) {
    std::mt19937_64 engine(3);
    for (int i = 0; i < 100000; ++i) {
        // Random bit patterns reach subnormals, both signs and every exponent.
        const std::uint64_t bits = engine();
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        if (!(value - value == 0.0)) continue;  // NaN and infinities
        const std::string text = TNumberText::Shortest(value);
        const double back = std::strtod(text.c_str(), nullptr);
        // Bytes are compared rather than values, so -0 must come back as -0 and not merely equal
        // to 0.
        ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
    }
}
