// Inputs that no model writes but that a damaged or foreign file can hold.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/TCentroidTools.h"
#include "mpfile/TMPParser.h"

namespace {

// Uses the two-argument LoadMP and takes ownership of the raw pointer it returns.
std::unique_ptr<TPatches> Load(const std::string& text, std::int32_t startYear = 2000) {
    std::istringstream in(text);
    return std::unique_ptr<TPatches>(TMPParser::LoadMP(in, startYear));
}

// A file with the given patch section and one block per patch number, each
// holding the given year lines.
std::string WithBlocks(const std::string& patchLines, int numPatches, const std::string& yearLines, int years) {
    // "Migration" ends the patch section. The "Pop. ALL" lines hold the word "total" because they
    // are only counted to set the years per block and are never read as numbers. For example,
    // WithBlocks("A,0,0.KCH\n", 1, "5\n", 1) gives "A,0,0.KCH\nMigration\nPop. ALL\ntotal\nPop.
    // 1\n5\n".
    std::string text = patchLines + "Migration\nPop. ALL\n";
    for (int k = 0; k < years; ++k) text += "total\n";
    for (int n = 1; n <= numPatches; ++n) text += "Pop. " + std::to_string(n) + "\n" + yearLines;
    return text;
}

TEST(AwkwardInput, NulAndHighBytesInNamesAndNumbers) {
    const std::string nulName("A\0B", 3);
    // The year line is six bytes: '7', NUL, '9', space, '1' and a line feed. A NUL inside a name
    // is kept as part of that name.
    auto patches = Load(WithBlocks(nulName + ",1,2.KCH\n\xC3\x84rm,3,4\n", 2, std::string("7\0" "9 1\n", 6), 1));
    EXPECT_EQ(patches->GetNames(), (std::vector<std::string>{nulName, "\xC3\x84rm"}));
    EXPECT_EQ(patches->GetPatch(nulName)->GetYear(2000), 7.0);  // the number ends at the NUL
    // The X field starts with byte 0xFF, which cannot begin a number, so X reads as 0. Y stops at
    // its NUL and reads as 4, and the year value 4 ignores the high bytes that follow it.
    auto numbers = Load(WithBlocks(std::string("A,\xFF" "5,4\0" "2.KCH\n", 13), 1, "4\xE2\x80\x93" "3\n", 1));
    EXPECT_EQ(numbers->GetPatch("A")->GetX(), 0.0);
    EXPECT_EQ(numbers->GetPatch("A")->GetY(), 4.0);
    EXPECT_EQ(numbers->GetPatch("A")->GetYear(2000), 4.0);
}

TEST(AwkwardInput, NumbersAreConvertedLikeAtof) {
    struct Case {
        std::string word;
        double value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Each word is read the way strtod reads it. Leading white space is skipped, hexadecimal and
    // infinity forms are accepted, reading stops at the first character that cannot continue the
    // number, overflow gives infinity and underflow gives 0.
    const std::vector<Case> cases = {
        {"inf", inf}, {"-Infinity", -inf}, {"0x1p3", 8.0}, {"0X10", 16.0}, {"1e3", 1000.0},
        {"2.5E-1x", 0.25}, {"+.5", 0.5}, {"1e", 1.0}, {"1e999", inf}, {"12abc", 12.0},
        {"\t\v12", 12.0}, {"5,6", 5.0}, {"1e-400", 0.0}, {"007", 7.0}, {"12\t5", 12.0},
        {"123456789012345", 123456789012345.0}, {"12345678901234567891", 12345678901234567891.0},
    };
    for (const Case& c : cases) {
        auto patches = Load(WithBlocks("A,0,0.KCH\n", 1, c.word + "\n", 1));
        EXPECT_EQ(patches->GetPatch("A")->GetYear(2000), c.value) << c.word;
    }
    // Both "nan" and "-NAN(123)" read as NaN, in the coordinates as well as in the year value.
    auto nan = Load(WithBlocks("A,nan,-NAN(123).KCH\n", 1, "nan\n", 1));
    EXPECT_TRUE(std::isnan(nan->GetPatch("A")->GetX()));
    EXPECT_TRUE(std::isnan(nan->GetPatch("A")->GetY()));
    EXPECT_TRUE(std::isnan(nan->GetPatch("A")->GetYear(2000)));
}

TEST(AwkwardInput, LinesOfSeveralMegabytes) {
    const std::string name(5 << 20, 'n');
    const std::string longYearLine = "42 " + std::string(5 << 20, '9') + "\n";
    // Two year lines make two years, so 2001 holds the second line. Its value 42 is the line's
    // first word, and the five-million-digit word after it is never converted.
    auto patches = Load(WithBlocks(name + ",1,2.KCH\n", 1, longYearLine + longYearLine, 2));
    ASSERT_EQ(patches->GetNumPatches(), 1);
    EXPECT_EQ(patches->GetPatch(name)->GetYear(2001), 42.0);
}

TEST(AwkwardInput, LineFeedsAndCarriageReturnsOnly) {
    // Empty lines alone start no patch section and raise no error.
    EXPECT_EQ(Load(std::string(100000, '\n'))->GetNumPatches(), 0);
    // Carriage returns without line feeds do not end lines: this is one line,
    // which starts the patch section and ends it at once.
    auto patches = Load("A,1,2.KCH\rB,3,4\rMigration\rPop. ALL\r1\r");
    EXPECT_EQ(patches->GetNumPatches(), 0);
}

TEST(AwkwardInput, HundredThousandPatches) {
    std::string patchLines;
    for (int n = 0; n < 100000; ++n) patchLines += "P" + std::to_string(n) + "," + std::to_string(n) + ",0.KCH\n";
    // Each patch gets a value of 1 in the first year and 0 in the second, so every patch is
    // nonzero in the first year and none is in the second.
    auto patches = Load(WithBlocks(patchLines, 100000, "1\n0\n", 2));
    EXPECT_EQ(patches->GetNumPatches(), 100000);
    const std::vector<std::int32_t> years = TCentroidTools::MakeYearList(patches.get());
    EXPECT_EQ(TCentroidTools::CountNonzeroPatches(patches.get(), years), (std::vector<std::int32_t>{100000, 0}));
}

TEST(AwkwardInput, MillionLineAggregateBlockWithoutPatches) {
    // The marker and "Migration" are on one line, so the patch section starts and ends at once.
    // With no patches no block is expected, so the million aggregate lines are no error and give
    // no years.
    std::string text = "A,1,2.KCH Migration\nPop. ALL\n";
    for (int k = 0; k < 1000000; ++k) text += "10\n";
    auto patches = Load(text);
    EXPECT_EQ(patches->GetNumPatches(), 0);
    EXPECT_TRUE(TCentroidTools::MakeYearList(patches.get()).empty());
}

TEST(AwkwardInput, StartYearsAtTheEdgesOfTheRange) {
    // With one year line the only year is the start year itself, so even int32 min and max fit.
    const std::string file = WithBlocks("A,0,0.KCH\n", 1, "5\n", 1);
    const std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    const std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    auto low = Load(file, lowest);
    EXPECT_EQ(TCentroidTools::MakeYearList(low.get()), std::vector<std::int32_t>{lowest});
    auto high = Load(file, highest);
    EXPECT_EQ(TCentroidTools::MakeYearList(high.get()), std::vector<std::int32_t>{highest});
    EXPECT_EQ(high->GetPatch("A")->GetMinYear(), 99999999);
    EXPECT_EQ(low->GetPatch("A")->GetMaxYear(), 0);
}

}  // namespace
