// The report that counts while reading against the report over a loaded
// collection: on the fixtures, on damaged texts, and on generated files
// whose values are known, large enough to cross the reader's chunks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/TOccupancyReport.h"
#include "fuzz/ReportRoutes.h"
#include "model/TPatches.h"

namespace {

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Year values with the number atof gives them; plain decimals, zeros in
// every form, and forms that must be converted to be judged.
const std::vector<std::string> kWords = {
    "0", "0.0", "00.000", "0.", ".0", "-0", "+0", "0e5", "0x0", "\t0", "0,5", "00000000", "0.00000000",
    "12", "3.5", "0.001", ".5", "12abc", "5 6 7", "  7", "0.00000001", "100000000", "1e-400", "0x1p-3",
    "nan", "-inf", "-2.5", "1e3", "0.0000000000000000000000000000000000000001", "007.70"};

// A sound MP file of random values from kWords, with the collection that
// it stands for, built without the reader.
struct Generated {
    std::string text;
    std::unique_ptr<TPatches> patches;
};

Generated Generate(std::mt19937& random, int numPatches, int years, std::int32_t startYear, const std::string& eol,
                   std::size_t longLine) {
    Generated file{"Results\r\n" + std::string(longLine, 'x') + eol + "Cell 0.5 km" + eol, std::make_unique<TPatches>()};
    for (int p = 1; p <= numPatches; ++p) {
        const std::string name = "P" + std::to_string(p);
        file.text += name + "," + std::to_string(p) + ",2" + (p == 1 ? ",a.KCH" : "") + eol;
        file.patches->AddPatch(new TPatch(name, "", p, 2));
    }
    file.text += (numPatches == 0 ? "No patches.KCH Migration" : "Migration") + eol + "Pop. ALL" + eol;
    for (int y = 0; y < years; ++y) file.text += "1" + eol;
    std::vector<int> order(static_cast<std::size_t>(numPatches));
    for (int p = 0; p < numPatches; ++p) order[static_cast<std::size_t>(p)] = p + 1;
    std::shuffle(order.begin(), order.end(), random);
    for (const int p : order) {
        file.text += "Pop. " + std::to_string(p) + eol;
        TPatch* patch = file.patches->GetPatch("P" + std::to_string(p));
        for (int y = 0; y < years; ++y) {
            const std::string& word = kWords[random() % kWords.size()];
            file.text += word + eol;
            patch->SetYear(startYear + y, std::strtod(word.c_str(), nullptr));
        }
    }
    file.text += "end" + eol;
    return file;
}

std::string ReportOf(const std::string& text, std::int32_t startYear) {
    std::istringstream in(text);
    TMPParser::LoadSummary summary;
    return TOccupancyReport::Make(in, startYear, ",", summary);
}

TEST(StreamingReport, EqualsTheReportOfTheKnownValues) {
    struct Case {
        int patches;
        int years;
        std::string eol;
        std::size_t longLine;  // a skipped line of this length at the start
    };
    // The larger files span several chunks of the reader; the long lines
    // cross a chunk's end, one of them longer than the room before a chunk.
    const std::vector<Case> cases = {{1, 1, "\n", 0},        {3, 40, "\r\n", 0},        {7, 3, "\n", 70000},
                                     {300, 2000, "\n", 0},  {90, 5000, "\r\n", 5000000}, {0, 5, "\n", 10}};
    std::mt19937 random(11);
    for (const Case& c : cases) {
        const Generated file = Generate(random, c.patches, c.years, -3, c.eol, c.longLine);
        SCOPED_TRACE(std::to_string(c.patches) + " x " + std::to_string(c.years));
        EXPECT_EQ(ReportOf(file.text, -3), TOccupancyReport::Make(file.patches.get(), ","));
    }
}

TEST(StreamingReport, BothRoutesAgreeOnFixturesAndDamagedFiles) {
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QUORVANE_SOURCE_DIR) + "/tests/fixtures"))
        texts.push_back(ReadBytes(entry.path()));
    texts.push_back(ReadBytes(std::string(QUORVANE_SOURCE_DIR) + "/examples/woodland.mp"));
    std::mt19937 random(5);
    const std::string sound = Generate(random, 40, 30, 0, "\n", 0).text;
    const std::vector<std::string> replacements = {"NA", "", "   ", "-", "Pop. 1", "Pop. 99", "Pop. ALL", "P1,1,1"};
    for (int k = 0; k < 60; ++k) {
        std::string text = sound;
        const std::size_t at = random() % text.size();
        switch (k % 4) {
            case 0:  // cut anywhere
                text.resize(at);
                break;
            case 1: {  // a line replaced
                const std::size_t begin = text.rfind('\n', at) + 1;
                text.replace(begin, text.find('\n', at) - begin, replacements[random() % replacements.size()]);
                break;
            }
            case 2:  // a line dropped
                text.erase(text.rfind('\n', at) + 1, text.find('\n', at) - text.rfind('\n', at));
                break;
            default:  // a line doubled
                text.insert(text.rfind('\n', at) + 1, text.substr(text.rfind('\n', at) + 1,
                                                                  text.find('\n', at) - text.rfind('\n', at)));
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        for (const std::int32_t startYear : {2000, 2147483600}) {
            const std::string expected = ReportRoutes::ByCollection(text, startYear, ";");
            EXPECT_EQ(ReportRoutes::ByCounting(text, startYear, ";"), expected) << text.substr(0, 200);
        }
    }
}

TEST(StreamingReport, PathFormNamesThePath) {
    TMPParser::LoadSummary summary;
    const std::string missing = ::testing::TempDir() + "no_such_file.mp";
    try {
        TOccupancyReport::Make(missing, 2000, ",", summary);
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind(missing + ": cannot open: ", 0), 0u) << e.what();
    }
    const std::string unknown = std::string(QUORVANE_SOURCE_DIR) + "/tests/fixtures/unknown_patch.mp";
    try {
        TOccupancyReport::Make(unknown, 2000, ",", summary);
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind(unknown + ": line 6: block header", 0), 0u) << e.what();
    }
#ifdef QUORVANE_TESTS_ZLIB
    EXPECT_EQ(TOccupancyReport::Make(std::string(QUORVANE_SOURCE_DIR) + "/tests/fixtures/two_patches.mp.gz", 2000, ",",
                                     summary).substr(0, 10),
              "Patches,2\n");
#endif
}

}  // namespace
