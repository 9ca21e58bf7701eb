#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "mpfile/TMPParser.h"

namespace {

using Tokens = std::vector<std::string>;

std::unique_ptr<TPatches> Load(const std::string& text, std::int32_t startYear = 2000) {
    std::istringstream in(text);
    return std::unique_ptr<TPatches>(TMPParser::LoadMP(in, startYear));
}

// The text a load fails with, whichever form it is thrown in.
std::string LoadError(const std::string& text, std::int32_t startYear = 2000) {
    try {
        Load(text, startYear);
    } catch (const char* thrown) {
        return thrown;
    } catch (const std::exception& e) {
        return e.what();
    }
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
    EXPECT_THROW(TMPParser::ParsePatchLine("A,1"), std::invalid_argument);
}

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
    for (const Case& c : cases) EXPECT_EQ(Load("x\n" + c.line + "\n7 km\n")->GetResolution(), c.resolution) << c.line;
    EXPECT_EQ(Load("no resolution\n")->GetResolution(), 1.0);
}

TEST(LoadMP, PatchSectionStartsAtItsMarkersAndEndsAtMigration) {
    auto patches = Load("Header\nPopular,1,2\nQ,3,4\nMigration\nR.KCH,5,6\n");
    EXPECT_EQ(patches->GetNames(), (Tokens{"Popular", "Q"}));
    EXPECT_EQ(Load("A,1,2.DCH Migration\nB.KCH,1,2\n")->GetNumPatches(), 0);
}

TEST(LoadMP, BlocksReachTheirPatchesByNumber) {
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
    auto patches = Load("A,0,0.KCH\nB,1,1\nMigration\nPop. ALL\nPop. 1\nPop. 2\n");
    EXPECT_TRUE(patches->GetPatch("A")->GetYearList().empty());
    EXPECT_TRUE(patches->GetPatch("B")->GetYearList().empty());
}

// The last line counts whether or not it ends with a line feed, and a
// carriage return before a line feed is not part of the line.
TEST(LoadMP, LineEndings) {
    EXPECT_EQ(Load("A,1,2.KCH")->GetNames(), Tokens{"A"});
    std::string crlf = kExample;
    for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2)) crlf.insert(at, "\r");
    auto patches = Load(crlf);
    EXPECT_EQ(patches->GetResolution(), 2.5);
    EXPECT_EQ(patches->GetPatch("B")->GetY(), 21.5);
    EXPECT_EQ(patches->GetPatch("A")->GetYear(2001), 5.0);
    auto last = Load(kExample.substr(0, kExample.size() - 5));  // no line after the last block
    EXPECT_EQ(last->GetPatch("B")->GetYear(2001), 0.0);
}

TEST(LoadMP, DamagedFilesFailWithTheLineAndTheCause) {
    struct Case {
        std::string text;
        std::string error;
    };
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
    for (const Case& c : cases) EXPECT_EQ(LoadError(c.text), c.error) << c.text;
}

TEST(LoadMP, SummarySaysWhatWasFound) {
    struct Case {
        std::string text;
        std::int64_t lines;
        std::int32_t patchLines;
        std::int64_t yearsPerBlock;
        bool populationSection;
    };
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
    EXPECT_EQ(Load(file, 2147483646)->GetPatch("A")->GetYear(2147483647), 6.0);
    EXPECT_EQ(LoadError(file, 2147483647), "line 6: 2 years from start year 2147483647 go past the last year 2147483647");
    EXPECT_EQ(Load(file, -2147483648)->GetPatch("A")->GetYear(-2147483647), 6.0);
}

TEST(LoadMP, EmptySectionsAreNoError) {
    EXPECT_EQ(Load("")->GetNumPatches(), 0);
    EXPECT_EQ(Load("A,1,2.DCH,Migration\nPop. ALL\nx\nx\n")->GetNumPatches(), 0);
    EXPECT_TRUE(Load("A,1,2.KCH\nMigration\n")->GetPatch("A")->GetYearList().empty());
}

TEST(LoadMP, PathFormNamesThePath) {
    const std::string dir = ::testing::TempDir();
    const std::string path = dir + "quorvane_damaged_" + std::to_string(getpid()) + ".mp";
    std::ofstream(path) << "A,0,0.KCH\n\n";
    try {
        std::unique_ptr<TPatches>(TMPParser::LoadMP(path, 2000));
        FAIL() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).substr(0, path.size() + 47), path + ": line 2: patch line needs a name, X and Y; the");
    }
    std::remove(path.c_str());
    EXPECT_THROW(TMPParser::LoadMP(path, 2000), std::runtime_error);
    EXPECT_THROW(TMPParser::LoadMP(dir, 2000), std::runtime_error);
}

// The path form takes UTF-8 paths, on Windows too.
TEST(LoadMP, PathFormTakesUtf8) {
    const std::string folder = ::testing::TempDir() + "quorvane_Donn\xc3\xa9" "es_" + std::to_string(getpid());  // Données
    const std::string path = folder + "/\xcf\x80\xce\xbb\xce\xb7\xce\xb8\xcf\x85\xcf\x83\xce\xbc\xcf\x8c\xcf\x82.mp";  // πληθυσμός.mp
    std::filesystem::create_directory(std::filesystem::u8path(folder));
    std::ofstream(std::filesystem::u8path(path), std::ios::binary) << "A,1,2.KCH\nMigration\nPop. ALL\n1\nPop. 1\n7\n";
    const std::unique_ptr<TPatches> patches(TMPParser::LoadMP(path, 2000));
    EXPECT_EQ(patches->GetPatch("A")->GetYear(2000), 7.0);
    std::filesystem::remove_all(std::filesystem::u8path(folder));
}

// A stream that fails before reaching its end ends the load.
TEST(LoadMP, FailedStreamIsAnError) {
    std::ifstream never("/nonexistent/quorvane.mp");
    EXPECT_THROW(TMPParser::LoadMP(never, 2000), std::runtime_error);
}

}  // namespace
