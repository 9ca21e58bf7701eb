/*
 * Tests TMPParser's tokenizer, its patch-line parser and both forms of LoadMP. A file is read as
 * header lines, then the first line containing "km" for the resolution, then a patch section that
 * runs from a marker line to a line containing "Migration". After that comes a "Pop. ALL"
 * aggregate block whose line count sets the years per block, and then one "Pop. n" block per
 * patch, found by its number. The cases cover line endings, the exact text of each load error with
 * its 1-based line, the load summary, the year range, and files of several chunks converted on one
 * thread or with helpers. Numbers must read as in the "C" locale whatever the process locale is.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/TOccupancyReport.h"
#include "mpfile/TMPParser.h"

namespace {

using Tokens = std::vector<std::string>;

// The load options' thread counts: with the helpers, and on the caller's
// thread alone.
const unsigned kThreads[] = {0, 1};

// Sets only the thread count in the options and throws the summary away; the stream form reports
// errors by throwing, which LoadError catches.
std::unique_ptr<TPatches> Load(const std::string& text, std::int32_t startYear = 2000, unsigned threads = 0) {
    std::istringstream in(text);
    TMPParser::LoadSummary summary;
    TMPParser::LoadOptions options;
    options.threads = threads;
    return std::unique_ptr<TPatches>(TMPParser::LoadMP(in, startYear, summary, options));
}

// The text a load fails with, whichever form it is thrown in.
std::string LoadError(const std::string& text, std::int32_t startYear = 2000, unsigned threads = 0) {
    try {
        Load(text, startYear, threads);
    } catch (const char* thrown) {
        return thrown;
    } catch (const std::exception& e) {
        return e.what();
    }
    // The returned sentence never equals an expected error text, so a load that wrongly succeeds
    // fails the comparison with a readable message.
    return "nothing thrown";
}

// The example file: two patches, two years, blocks in patch order.
const std::string kExample =
    "Model file\n"
    "2.5 km\n"
    "Stages 1\n"
    "A,10.5,20.0,a.KCH\n"
    "B,11.0,21.5\n"
    "Migration\n"
    "TRUE\n"
    "Pop. ALL\n"
    "30 0 0\n"
    "5 0 0\n"
    "Pop. 1\n"
    "10 0 0\n"
    "5\n"
    "Pop. 2\n"
    "20\n"
    "0\n"
    "end\n";

// Each character of the delimiter string is a delimiter of its own, and an empty delimiter string
// leaves the text whole. For example, "make 2.5 km" with "km" splits at m, k, k and m into "",
// "a", "", "e 2.5 ", "" and "", and dropping the empty pieces leaves {"a", "e 2.5 "}. A NUL is an
// ordinary character inside a token.
TEST(Tokenize, SplitsAtEveryDelimiterCharacterAndDropsEmptyPieces) {
    struct Case {
        std::string text;
        std::string delimiters;
        Tokens tokens;
    };
    const std::vector<Case> cases = {
        {"A,,10,20,", ",", {"A", "10", "20"}},
        {",,", ",", {}},
        {"", ",", {}},
        {"whole text", "", {"whole text"}},
        {"Pop. 12", ". ", {"Pop", "12"}},
        {"Pop.12", ". ", {"Pop", "12"}},
        {"make 2.5 km", "km", {"a", "e 2.5 "}},
        {std::string("a\0b,c", 5), ",", {std::string("a\0b", 3), "c"}},
    };
    for (const Case& c : cases) {
        // The vector starts with "kept" to show that Tokenize appends its tokens instead of
        // clearing the vector first.
        Tokens tokens{"kept"};
        TMPParser::Tokenize(c.text, tokens, c.delimiters);
        Tokens expected{"kept"};
        expected.insert(expected.end(), c.tokens.begin(), c.tokens.end());
        EXPECT_EQ(tokens, expected) << c.text;
    }
}

TEST(ParsePatchLine, TakesNameXAndYAndIgnoresTheRest) {
    struct Case {
        std::string line;
        std::string name;
        double x;
        double y;
    };
    // Fields are split at commas with the empty pieces dropped. So in "A,,10,20" the X is 10. In
    // the last case "east" reads as 0 and "  -3e2" reads as -300. Fields after Y are ignored, and
    // the name keeps its spaces.
    const std::vector<Case> cases = {
        {"A,,10,20", "A", 10.0, 20.0},
        {"Popular,1,2", "Popular", 1.0, 2.0},
        {"North Heath Block,1.5,2.5,x,y", "North Heath Block", 1.5, 2.5},
        {"A,east,  -3e2", "A", 0.0, -300.0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TPatch> patch(TMPParser::ParsePatchLine(c.line));
        EXPECT_EQ(patch->GetName(), c.name);
        EXPECT_EQ(patch->GetX(), c.x) << c.line;
        EXPECT_EQ(patch->GetY(), c.y) << c.line;
        EXPECT_TRUE(patch->GetYearList().empty());
    }
    // Fewer than three fields is reported with std::invalid_argument.
    EXPECT_THROW(TMPParser::ParsePatchLine("A,1"), std::invalid_argument);
}

// The two "Pop. ALL" lines give the two years, 2000 and 2001. Each value is the first word of its
// year line, so "10 0 0" gives 10.
TEST(LoadMP, ReadsTheExample) {
    auto patches = Load(kExample);
    EXPECT_EQ(patches->GetResolution(), 2.5);
    EXPECT_EQ(patches->GetNames(), (Tokens{"A", "B"}));
    TPatch* a = patches->GetPatch("A");
    TPatch* b = patches->GetPatch("B");
    EXPECT_EQ(a->GetX(), 10.5);
    EXPECT_EQ(a->GetY(), 20.0);
    EXPECT_EQ(b->GetX(), 11.0);
    EXPECT_EQ(b->GetY(), 21.5);
    EXPECT_EQ(a->GetYearList(), (std::vector<std::int32_t>{2000, 2001}));
    EXPECT_EQ(a->GetYear(2000), 10.0);
    EXPECT_EQ(a->GetYear(2001), 5.0);
    EXPECT_EQ(b->GetYear(2000), 20.0);
    EXPECT_EQ(b->GetYear(2001), 0.0);
}

TEST(LoadMP, ResolutionComesFromTheFirstLineWithKm) {
    struct Case {
        std::string line;
        double resolution;
    };
    const std::vector<Case> cases = {
        {"2.5 km", 2.5}, {"a b 2.5 km", 2.5}, {"make 2.5 km", 0.0},
        {"km 2.5", 2.5}, {"kmkm", 0.0},       {"   km", 0.0},
    };
    // Every case is followed by a "7 km" line. A resolution other than 7 therefore shows that only
    // the first line containing "km" is used, even when that line yields 0.
    for (const Case& c : cases) EXPECT_EQ(Load("x\n" + c.line + "\n7 km\n")->GetResolution(), c.resolution) << c.line;
    // Without any "km" line the resolution keeps the default of 1.0.
    EXPECT_EQ(Load("no resolution\n")->GetResolution(), 1.0);
}

TEST(LoadMP, PatchSectionStartsAtItsMarkersAndEndsAtMigration) {
    // "Header" holds no marker, but "Popular,1,2" contains "Pop" and so starts the section.
    // "R.KCH,5,6" comes after "Migration" and is never read as a patch.
    auto patches = Load("Header\nPopular,1,2\nQ,3,4\nMigration\nR.KCH,5,6\n");
    EXPECT_EQ(patches->GetNames(), (Tokens{"Popular", "Q"}));
    // The marker and "Migration" on one line open and close an empty section, so the later ".KCH"
    // line adds nothing.
    EXPECT_EQ(Load("A,1,2.DCH Migration\nB.KCH,1,2\n")->GetNumPatches(), 0);
}

TEST(LoadMP, BlocksReachTheirPatchesByNumber) {
    // The blocks come in reverse patch order and are matched by the number in their header.
    // "Pop.2" with no space works because both '.' and ' ' split the header. The "x" aggregate
    // lines are only counted, while "  12.5 7 8" gives its first word, 12.5.
    auto patches = Load(
        "A,0,0.KCH\nB,1,1\nMigration\nPop. ALL\nx\nx\n"
        "Pop.2\n  12.5 7 8\n-1\n"
        "Pop. 1\nnan\n1e3\n");
    EXPECT_EQ(patches->GetPatch("B")->GetYear(2000), 12.5);
    EXPECT_EQ(patches->GetPatch("B")->GetYear(2001), -1.0);
    EXPECT_TRUE(std::isnan(patches->GetPatch("A")->GetYear(2000)));
    EXPECT_EQ(patches->GetPatch("A")->GetYear(2001), 1000.0);
}

TEST(LoadMP, AggregateBlockWithoutLinesGivesNoYears) {
    // An aggregate block with no lines sets zero years per block, so the patch blocks hold no year
    // lines and no years.
    auto patches = Load("A,0,0.KCH\nB,1,1\nMigration\nPop. ALL\nPop. 1\nPop. 2\n");
    EXPECT_TRUE(patches->GetPatch("A")->GetYearList().empty());
    EXPECT_TRUE(patches->GetPatch("B")->GetYearList().empty());
}

// The last line counts whether or not it ends with a line feed, and a
// carriage return before a line feed is not part of the line.
TEST(LoadMP, LineEndings) {
    // A file whose only line has no line feed still yields patch "A".
    EXPECT_EQ(Load("A,1,2.KCH")->GetNames(), Tokens{"A"});
    std::string crlf = kExample;
    // Inserts a carriage return before each line feed; the next search starts at at + 2 to step
    // over both the inserted "\r" and that "\n".
    for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2)) crlf.insert(at, "\r");
    auto patches = Load(crlf);
    EXPECT_EQ(patches->GetResolution(), 2.5);
    EXPECT_EQ(patches->GetPatch("B")->GetY(), 21.5);
    EXPECT_EQ(patches->GetPatch("A")->GetYear(2001), 5.0);
    // Cutting the last five characters removes "\nend\n", so the file ends with B's last year line
    // "0" and no line feed.
    auto last = Load(kExample.substr(0, kExample.size() - 5));  // no line after the last block
    EXPECT_EQ(last->GetPatch("B")->GetYear(2001), 0.0);
}

TEST(LoadMP, DamagedFilesFailWithTheLineAndTheCause) {
    struct Case {
        std::string text;
        std::string error;
    };
    // This suffix gives the line where the section began and the marker that started it, because a
    // stray "Pop" or ".KCH" line can open a section early.
    const std::string patchLines = "A,0,0.KCH\nB,1,1\nMigration\n";
    const std::string sectionFrom1 = "; the patch section began on line 1, the first line that contains \".KCH\" "
                                     "(\"A,0,0.KCH\"), and every line up to one that contains \"Migration\" is read as a patch";
    const std::vector<Case> cases = {
        {"A,0,0.KCH\n\nMigration\n", "line 2: patch line needs a name, X and Y" + sectionFrom1},
        {"A,0,0.KCH\nPop. ALL\n", "line 2: patch line needs a name, X and Y" + sectionFrom1},
        {"Population viability run\nA,0,0\n",
         "line 1: patch line needs a name, X and Y; the patch section began on line 1, the first line that contains "
         "\"Pop\" (\"Population viability run\"), and every line up to one that contains \"Migration\" is read as a patch"},
        {"A,0,0.KCH\nB,1,1\nA,2,2\nMigration\n", "line 3: patch \"A\" appears again (first on line 1); patch names must be unique"},
        {patchLines + "Pop. ALL\n1\n2\n",
         "line 7: end of file before the first population block (no line with \"Pop.\" after \"Pop. ALL\")"},
        {patchLines + "Pop. ALL\n1\n2\nPop. 1\n5\n",
         "line 9: end of file in the population block of patch \"A\" after 1 of 2 year lines"},
        {patchLines + "Pop. ALL\n1\nPop. 1\n5\n", "line 8: end of file after 1 of 2 population blocks"},
        {patchLines + "Pop. ALL\n1\nPop. 1\n   \nPop. 2\n1\n", "line 7: year line without a value"},
        {patchLines + "Pop. ALL\n1\nPop. 9\n5\nPop. 2\n1\n",
         "line 6: block header \"Pop. 9\" names no patch: the file has 2 patch lines, numbered from 1"},
        {patchLines + "Pop. ALL\n1\nPop. 0\n5\nPop. 2\n1\n",
         "line 6: block header \"Pop. 0\" names no patch: the file has 2 patch lines, numbered from 1"},
        {patchLines + "Pop. ALL\n1\nPop. Ash Copse\n5\n",
         "line 6: block header \"Pop. Ash Copse\" names no patch: the file has 2 patch lines, numbered from 1"},
        // A block one line too long: its last year line is taken as the next header.
        {patchLines + "Pop. ALL\n1\nPop. 1\n5\n6\nPop. 2\n1\n",
         "line 8: block header \"6\" names no patch: the file has 2 patch lines, numbered from 1; a header such as "
         "\"Pop. 1\" was expected here, after the 1 year lines of the block of patch \"A\", which may have more year "
         "lines than the aggregate block"},
        {patchLines + "Pop. ALL\n1\nPop. 1\n5\n\nPop. 2\n1\n",
         "line 8: block header \"\" names no patch: the file has 2 patch lines, numbered from 1; a header such as "
         "\"Pop. 1\" was expected here, after the 1 year lines of the block of patch \"A\", which may have more year "
         "lines than the aggregate block"},
        {patchLines + "Pop. ALL\n1\nPop. 2\n5\nPop. 2\n1\n",
         "line 8: second population block for patch \"B\" (number 2; its first block began on line 6)"},
        // A block one line short: the next header is taken as a year line.
        {patchLines + "Pop. ALL\n1\n2\nPop. 1\n5\nPop. 2\n1\n2\n",
         "line 9: the population block of patch \"A\" (line 7) ends after 1 year lines, fewer than the 2 lines of "
         "the aggregate block after \"Pop. ALL\" (line 4)"},
        // The last block one line short: the line after it is taken as a year line.
        {patchLines + "Pop. ALL\n1\n2\nPop. 1\n5\n6\nPop. 2\n1\nend of results\n",
         "line 12: population \"end\" is not a number (year line 2 of 2 in the block of patch \"B\")"},
        {patchLines + "Pop. ALL\n1\nPop. 1\n  NA 3\nPop. 2\n1\n",
         "line 7: population \"NA\" is not a number (year line 1 of 1 in the block of patch \"A\")"},
        {patchLines + "Pop. ALL\n1\nPop. 1\n-\nPop. 2\n1\n",
         "line 7: population \"-\" is not a number (year line 1 of 1 in the block of patch \"A\")"},
        {patchLines + "Pop. ALL\n1\nPop. 1\n\xff\x01\nPop. 2\n1\n",
         "line 7: population \"\\xff\\x01\" is not a number (year line 1 of 1 in the block of patch \"A\")"},
    };
    for (const unsigned threads : kThreads)
        for (const Case& c : cases) EXPECT_EQ(LoadError(c.text, 2000, threads), c.error) << threads << c.text;
}

// The lines of a file of more than one chunk: patches P1 to P<patches>
// with the given number of years, their blocks in reverse order, year k of
// patch p written "p.m" with m = k % 100.
std::vector<std::string> ManyChunkLines(int patches, int years) {
    std::vector<std::string> lines = {"Results", "Cell 0.5 km"};
    for (int p = 1; p <= patches; ++p) lines.push_back("P" + std::to_string(p) + "," + std::to_string(p) + ",1.KCH");
    lines.push_back("Migration");
    lines.push_back("Pop. ALL");
    for (int k = 0; k < years; ++k) lines.push_back("1");
    for (int p = patches; p >= 1; --p) {
        lines.push_back("Pop. " + std::to_string(p));
        for (int k = 0; k < years; ++k) lines.push_back(std::to_string(p) + "." + std::to_string(k % 100));
    }
    return lines;
}

// Every line ends with eol, the last one included.
std::string Joined(const std::vector<std::string>& lines, const std::string& eol) {
    std::string text;
    for (const std::string& line : lines) text += line + eol;
    return text;
}

// The values reach their patches and years whether the caller converts
// them alone or with a helper, across chunk ends and with either line end.
TEST(LoadMP, ManyChunksGiveTheSameCollectionOnOneThreadAndWithHelpers) {
    constexpr int kPatches = 300;
    constexpr int kYears = 1500;  // about 3 MB of year lines: more than one chunk
    const std::vector<std::string> lines = ManyChunkLines(kPatches, kYears);
    for (const std::string eol : {"\n", "\r\n"})
        for (const unsigned threads : kThreads) {
            // A start year of 1 puts year line k of each block into year k + 1.
            const auto patches = Load(Joined(lines, eol), 1, threads);
            ASSERT_EQ(patches->GetNumPatches(), kPatches);
            for (int p = 1; p <= kPatches; ++p) {
                const TPatch* patch = patches->GetPatch("P" + std::to_string(p));
                ASSERT_EQ(patch->GetNumYears(), static_cast<std::size_t>(kYears));
                // Checking every seventh year keeps the run short while still crossing chunk ends;
                // the last year is checked separately below.
                for (int k = 0; k < kYears; k += 7)
                    ASSERT_EQ(patch->GetYear(k + 1), std::stod(std::to_string(p) + "." + std::to_string(k % 100)))
                        << threads << " " << p << " " << k;
                ASSERT_EQ(patch->GetYear(kYears), std::stod(std::to_string(p) + "." + std::to_string((kYears - 1) % 100)));
            }
        }
}

// Of several damaged lines, the first in the file is reported, wherever the
// others lie and whichever thread converts its line: each case damages
// lines (0-based) of a file of many chunks, and the load fails as it does
// with the first damage alone on one thread, naming its line.
TEST(LoadMP, FirstDamageInTheFileIsReported) {
    constexpr int kPatches = 200;
    constexpr int kYears = 2000;
    const std::vector<std::string> lines = ManyChunkLines(kPatches, kYears);
    const std::size_t firstBlock = static_cast<std::size_t>(kPatches) + 4 + kYears;  // header of the first block
    const auto yearLine = [&](int block, int year) {  // block and year from 0
        // Each block is a header plus kYears year lines, so block b's header is at firstBlock + b
        // * (kYears + 1). For example, yearLine(0, 0) = 200 + 4 + 2000 + 1 = 2205.
        return firstBlock + static_cast<std::size_t>(block) * (kYears + 1) + 1 + static_cast<std::size_t>(year);
    };
    const auto header = [&](int block) { return yearLine(block, 0) - 1; };
    struct Damage {
        std::size_t line;
        std::string text;
    };
    // Block index b holds patch 200 - b. So "Pop. 195" in place of header 30 (patch 170) repeats
    // the header of block 5 as a second block for patch 195, while "Pop. 999" names no patch at
    // all.
    const std::vector<std::vector<Damage>> cases = {
        {{yearLine(0, 0), "NA"}},
        {{yearLine(0, 1023), "x"}, {yearLine(0, 1024), "y"}},
        {{yearLine(0, 1024), "y"}, {yearLine(150, 5), "z"}},
        {{yearLine(150, 5), "NA"}},
        {{yearLine(3, 17), "NA"}, {yearLine(180, 0), ""}},
        {{yearLine(3, 17), "   "}, {yearLine(180, 0), "NA"}},
        {{yearLine(90, 1999), "-"}, {header(120), "Pop. 999"}},
        {{header(30), "Pop. 195"}, {yearLine(100, 3), "NA"}},
        {{yearLine(60, 4), "Pop. 2"}, {yearLine(199, 1999), "end"}},
        {{yearLine(199, 1999), "end"}},
    };
    for (const std::vector<Damage>& damages : cases) {
        std::vector<std::string> damaged = lines;
        std::vector<std::string> first = lines;
        for (const Damage& damage : damages) damaged[damage.line] = damage.text;
        first[damages.front().line] = damages.front().text;
        // The expected text comes from the file with only its first damage, loaded on the caller's
        // thread alone.
        const std::string expected = LoadError(Joined(first, "\n"), 1, 1);
        // The expected message must begin with that damage's 1-based line, which is its 0-based
        // index plus 1.
        ASSERT_EQ(expected.rfind("line " + std::to_string(damages.front().line + 1) + ": ", 0), 0u) << expected;
        for (const unsigned threads : kThreads)
            EXPECT_EQ(LoadError(Joined(damaged, "\n"), 1, threads), expected) << threads;
    }
    // Cut inside a late block, after a damaged value.
    std::vector<std::string> cut(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(yearLine(170, 9)));
    cut[yearLine(20, 20)] = "NA";
    for (const unsigned threads : kThreads)
        EXPECT_EQ(LoadError(Joined(cut, "\n"), 1, threads).rfind("line " + std::to_string(yearLine(20, 20) + 1) + ": ", 0),
                  0u);
}

TEST(LoadMP, SummarySaysWhatWasFound) {
    struct Case {
        std::string text;
        std::int64_t lines;
        std::int32_t patchLines;
        std::int64_t yearsPerBlock;
        bool populationSection;
    };
    // A file with no marker line has no patch lines. The last case has an empty aggregate block,
    // so there are zero years per block even though a population section was found. A plain text
    // stream is never reported as compressed.
    const std::vector<Case> cases = {
        {"", 0, 0, 0, false},
        {"name,x,y\nA,1,2\n", 2, 0, 0, false},
        {"A,0,0.KCH\nB,1,1\nMigration\n", 3, 2, 0, false},
        {kExample, 17, 2, 2, true},
        {"A,0,0.KCH\nMigration\nPop. ALL\nPop. 1\nend\n", 5, 1, 0, true},
    };
    for (const Case& c : cases) {
        TMPParser::LoadSummary summary;
        std::istringstream in(c.text);
        // The temporary unique_ptr frees the collection at once, since only the summary is
        // checked.
        std::unique_ptr<TPatches>(TMPParser::LoadMP(in, 2000, summary));
        EXPECT_EQ(summary.lines, c.lines) << c.text;
        EXPECT_EQ(summary.patchLines, c.patchLines) << c.text;
        EXPECT_EQ(summary.yearsPerBlock, c.yearsPerBlock) << c.text;
        EXPECT_EQ(summary.populationSection, c.populationSection) << c.text;
        EXPECT_FALSE(summary.compressed);
    }
}

TEST(LoadMP, YearsMustStayInTheYearRange) {
    const std::string file = "A,0,0.KCH\nMigration\nPop. ALL\n1\n2\nPop. 1\n5\n6\n";
    // A start of 2147483646 with two years uses 2147483646 and 2147483647, which is exactly the
    // last year.
    EXPECT_EQ(Load(file, 2147483646)->GetPatch("A")->GetYear(2147483647), 6.0);
    EXPECT_EQ(LoadError(file, 2147483647), "line 6: 2 years from start year 2147483647 go past the last year 2147483647");
    // At the lowest start year the second year is int32 min + 1, which fits.
    EXPECT_EQ(Load(file, -2147483648)->GetPatch("A")->GetYear(-2147483647), 6.0);
}

TEST(LoadMP, EmptySectionsAreNoError) {
    EXPECT_EQ(Load("")->GetNumPatches(), 0);
    // The marker line also contains "Migration", so there are no patches and the "Pop. ALL" lines
    // that follow are no error.
    EXPECT_EQ(Load("A,1,2.DCH,Migration\nPop. ALL\nx\nx\n")->GetNumPatches(), 0);
    // A patch section with no population section after it leaves the patch without years, not in
    // error.
    EXPECT_TRUE(Load("A,1,2.KCH\nMigration\n")->GetPatch("A")->GetYearList().empty());
}

TEST(LoadMP, PathFormNamesThePath) {
    const std::string dir = ::testing::TempDir();
    const std::string path = dir + "quorvane_damaged_" + std::to_string(getpid()) + ".mp";
    std::ofstream(path) << "A,0,0.KCH\n\n";
    try {
        // The path form reports a damaged file as std::runtime_error whose text starts with the
        // path.
        std::unique_ptr<TPatches>(TMPParser::LoadMP(path, 2000));
        FAIL() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).substr(0, path.size() + 47), path + ": line 2: patch line needs a name, X and Y; the");
    }
    std::remove(path.c_str());
    // Once the file is removed, opening the path fails with the same exception type, and so does a
    // path that names a folder.
    EXPECT_THROW(TMPParser::LoadMP(path, 2000), std::runtime_error);
    EXPECT_THROW(TMPParser::LoadMP(dir, 2000), std::runtime_error);
}

// The path form takes UTF-8 paths, on Windows too.
TEST(LoadMP, PathFormTakesUtf8) {
    const std::string folder = ::testing::TempDir() + "quorvane_Donn\xc3\xa9" "es_" + std::to_string(getpid());  // Données
    const std::string path = folder + "/\xcf\x80\xce\xbb\xce\xb7\xce\xb8\xcf\x85\xcf\x83\xce\xbc\xcf\x8c\xcf\x82.mp";  // πληθυσμός.mp
    // u8path reads the std::string as UTF-8, so the folder and file get the intended names on any
    // platform.
    std::filesystem::create_directory(std::filesystem::u8path(folder));
    std::ofstream(std::filesystem::u8path(path), std::ios::binary) << "A,1,2.KCH\nMigration\nPop. ALL\n1\nPop. 1\n7\n";
    // LoadMP is handed the UTF-8 std::string itself, with no conversion by the caller.
    const std::unique_ptr<TPatches> patches(TMPParser::LoadMP(path, 2000));
    EXPECT_EQ(patches->GetPatch("A")->GetYear(2000), 7.0);
    std::filesystem::remove_all(std::filesystem::u8path(folder));
}

// A stream that fails before reaching its end ends the load.
TEST(LoadMP, FailedStreamIsAnError) {
    std::ifstream never("/nonexistent/quorvane.mp");
    // The stream failed to open, so it fails on its first read without reaching its end, and that
    // failure ends the load with std::runtime_error.
    EXPECT_THROW(TMPParser::LoadMP(never, 2000), std::runtime_error);
}

// The numeric locale set to one that writes numbers with a decimal comma,
// for the life of the object, and set back after it.
class CommaDecimalLocale {
public:
    // The current name is copied because the pointer setlocale returns may be overwritten by a
    // later call. A locale is kept only if it can be set and its decimal point is really a comma.
    // If none of the names works, the old locale is restored and the name is cleared, which makes
    // IsSet false and keeps the destructor from acting.
    CommaDecimalLocale() : previous(std::setlocale(LC_NUMERIC, nullptr)) {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "German_Germany"})
            if (std::setlocale(LC_NUMERIC, name) != nullptr && std::strcmp(std::localeconv()->decimal_point, ",") == 0)
                return;
        std::setlocale(LC_NUMERIC, previous.c_str());
        previous.clear();
    }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;
    ~CommaDecimalLocale() {
        if (!previous.empty()) std::setlocale(LC_NUMERIC, previous.c_str());
    }

    // Whether such a locale was found and set.
    bool IsSet() const { return !previous.empty(); }

private:
    std::string previous;
};

// A process whose numeric locale writes a decimal comma (as a Python or R
// session may set it) reads every number as the "C" locale does, in every
// form that is not the common plain decimal: signs, more than seven digits,
// exponents, hexadecimal, white space, infinity and NaN; and the report
// counts the same patches.
TEST(LoadMP, ReadsNumbersAsTheCLocaleDoesWhateverTheLocale) {
    const std::string text =
        "Numbers in their forms\n"
        "1.5 km\n"
        "A,-10.25,2.5e1,x.KCH\n"
        "B,0x1.8p1,12345678.5\n"
        "Migration\n"
        "Pop. ALL\n" +
        std::string(8, '\n') +
        "Pop. 1\n-1.5\n12345678.5\n0.000000001\n2.5e1\n\t7.25\n0x1.8p1\n+.5\n-0\n"
        "Pop. 2\n0\n0.0000000001\n0x0.8p0\n-0.000000000\n1e-400\nnan\n0x0p0\ninf\n";
    // The report is made before the comma locale is set, so that it can serve as the reference for
    // the comparison at the end.
    const std::string reportInC = [&text] {
        std::istringstream in(text);
        TMPParser::LoadSummary summary;
        return TOccupancyReport::Make(in, 2000, ",", summary);
    }();
    const CommaDecimalLocale locale;
    // Systems without such a locale skip the test instead of failing it.
    if (!locale.IsSet()) GTEST_SKIP() << "no locale with a decimal comma can be set (localedef -i de_DE -f UTF-8 de_DE.UTF-8)";
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> a = {-1.5, 12345678.5, 1e-9, 25.0, 7.25, 3.0, 0.5, -0.0};
    const std::vector<double> b = {0.0, 1e-10, 0.5, -0.0, 0.0, nan, 0.0, inf};
    for (const unsigned threads : kThreads) {
        const std::unique_ptr<TPatches> patches = Load(text, 2000, threads);
        EXPECT_EQ(patches->GetResolution(), 1.5);
        const TPatch* patchA = patches->GetPatch("A");
        const TPatch* patchB = patches->GetPatch("B");
        EXPECT_EQ(patchA->GetX(), -10.25);
        EXPECT_EQ(patchA->GetY(), 25.0);
        EXPECT_EQ(patchB->GetX(), 3.0);
        EXPECT_EQ(patchB->GetY(), 12345678.5);
        for (std::int32_t k = 0; k < 8; ++k) {
            EXPECT_EQ(patchA->GetYear(2000 + k), a[k]) << "A, year line " << k + 1;
            // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign of the "-0" line is checked
            // separately.
            EXPECT_EQ(std::signbit(patchA->GetYear(2000 + k)), std::signbit(a[k])) << "A, year line " << k + 1;
            // NaN never equals itself, so the "nan" line is checked with isnan.
            if (std::isnan(b[k])) {
                EXPECT_TRUE(std::isnan(patchB->GetYear(2000 + k))) << "B, year line " << k + 1;
            } else {
                EXPECT_EQ(patchB->GetYear(2000 + k), b[k]) << "B, year line " << k + 1;
            }
        }
    }
    std::istringstream in(text);
    TMPParser::LoadSummary summary;
    // The report made under the comma locale must match the one made before it, so the patches it
    // counts do not depend on the locale.
    EXPECT_EQ(TOccupancyReport::Make(in, 2000, ",", summary), reportInC);
}

}  // namespace
