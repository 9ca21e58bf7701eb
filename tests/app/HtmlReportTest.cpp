// The HTML report's page as text: texts from files kept as escaped data, the
// page's parts, the map of a collection, and how a page file is replaced.
// What the page draws from the data is tested in a browser
// (tests/browser/report.test.mjs).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "app/THtmlReport.h"
#include "app/detail/JsonText.h"
#include "model/TPatches.h"
#include "mpfile/TResultsLoader.h"

namespace {

// A quiet NaN and an infinity for the number cases; kDataStart is the opening tag of the page's
// JSON data element, which Split looks for.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
constexpr const char* kDataStart = "<script type=\"application/json\" id=\"report-data\">";

// The whole page, as THtmlReport::Write produces it for the content.
std::string Page(const THtmlReport::Content& content) {
    std::ostringstream out;
    THtmlReport::Write(content, out);
    return out.str();
}

// The page split into the text before its data, the data, and the rest.
struct Parts {
    std::string head, data, tail;
};

// The head ends with the data's opening tag and the tail begins at the first </script> after it,
// so the three parts joined give back the page.
Parts Split(const std::string& page) {
    const std::size_t start = page.find(kDataStart);
    EXPECT_NE(start, std::string::npos);
    const std::size_t from = start + std::string(kDataStart).size();
    const std::size_t end = page.find("</script>", from);
    return {page.substr(0, from), page.substr(from, end - from), page.substr(end)};
}

// The search resumes one character past each match, so overlapping matches each count.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A file whose table has one column of the values, one per year from first.
THtmlReport::File OneColumnFile(const std::string& path, std::int32_t first, const std::vector<double>& values,
                                const std::string& column = "occupied_share") {
    // Years run consecutively from first, one per value.
    THtmlReport::File file{path, {}};
    for (std::size_t i = 0; i < values.size(); ++i) file.table.years.push_back(first + static_cast<std::int32_t>(i));
    file.table.names = {column};
    file.table.columns = {values};
    return file;
}

}  // namespace

TEST(HtmlReport, JsonTextStaysDataInsideAScriptElement) {
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"Oak Ridge", R"("Oak Ridge")"},
        {"</script><script>alert(1)</script>",
         R"("\u003c/script\u003e\u003cscript\u003ealert(1)\u003c/script\u003e")"},
        {"<img src=x onerror=alert(1)>", R"("\u003cimg src=x onerror=alert(1)\u003e")"},
        {"<!-- a&b", R"("\u003c!-- a\u0026b")"},
        {"say \"hi\" \\", R"("say \"hi\" \\")"},
        {"tab\tline\nnul" + std::string(1, '\0'), R"("tab\u0009line\u000anul\u0000")"},
        {"\xe2\x80\xa8|\xe2\x80\xa9", R"("\u2028|\u2029")"},
        {"Z\xc3\xbcrich \xe5\x8c\x97 \xf0\x9f\x8c\xb2", "\"Z\xc3\xbcrich \xe5\x8c\x97 \xf0\x9f\x8c\xb2\""},
        // Broken UTF-8: a stray byte, a cut sequence, an overlong '/', a surrogate.
        {"a\xff" "b\xc3", R"("a\ufffdb\ufffd")"},
        {"\xc0\xaf", R"("\ufffd\ufffd")"},
        {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
    };
    for (const auto& [text, json] : strings) {
        std::string out;
        app_detail::AppendJsonString(out, text);
        EXPECT_EQ(out, json);
    }
    // NaN becomes null and the infinities become the strings "Inf" and "-Inf", since JSON has no
    // such numbers; -0 keeps its sign.
    const std::vector<std::pair<double, std::string>> numbers = {
        {0.1, "0.1"}, {-0.0, "-0"}, {1e22, "1e+22"}, {NaN, "null"}, {kInf, "\"Inf\""}, {-kInf, "\"-Inf\""}};
    for (const auto& [number, json] : numbers) {
        std::string out;
        app_detail::AppendJsonNumber(out, number);
        EXPECT_EQ(out, json);
    }
    // The digits count significant figures: 123456.7 to 4 gives 123500, and 0.000123456 to 3 gives
    // 0.000123.
    const std::vector<std::tuple<double, int, std::string>> rounded = {
        {123456.7, 4, "123500"}, {0.000123456, 3, "0.000123"}, {2.0 / 3.0, 6, "0.666667"}, {NaN, 4, "null"}};
    for (const auto& [number, digits, json] : rounded) {
        std::string out;
        app_detail::AppendJsonRounded(out, number, digits);
        EXPECT_EQ(out, json);
    }
}

TEST(HtmlReport, TextsFromFilesAreOnlyEscapedData) {
    // Every text that reaches the page, from the settings to the patch names and the map's path,
    // is set to this one.
    const std::string hostile = "</script><img src=x onerror=alert(1)>&<!--";
    THtmlReport::Content content;
    content.settings = {"--edge " + hostile};
    content.version = hostile;
    content.date = hostile;
    content.files = {OneColumnFile(hostile + ".mp", 2001, {0.5, 0.25})};
    THtmlReport::Map map;
    map.path = hostile;
    map.names = {hostile, "\xe2\x80\xa8"};
    map.x = {1, 2};
    map.y = {1, 2};
    map.occupiedShare = {1, 0};
    content.map = map;
    const std::string page = Page(content);

    const Parts parts = Split(page);
    // The data part holds no raw <, > or &, and the U+2028 of a name is escaped too.
    for (const char special : {'<', '>', '&'}) EXPECT_EQ(parts.data.find(special), std::string::npos) << special;
    EXPECT_EQ(parts.data.find("\xe2\x80\xa8"), std::string::npos);
    // The file's path survives whole and escaped, with its .mp.
    EXPECT_NE(parts.data.find(R"("\u003c/script\u003e\u003cimg src=x onerror=alert(1)\u003e\u0026\u003c!--.mp")"),
              std::string::npos);
    // Three scripts end: the data, the charting library and the page's own.
    EXPECT_EQ(Count(page, "</script>"), 3u);
    // The hostile tag appears nowhere on the page as raw markup.
    EXPECT_EQ(Count(page, "<img"), 0u);

    // All but the data is the same page for any content.
    const Parts plain = Split(Page(THtmlReport::Content{}));
    // The head and tail equal those of an empty report, so content only ever reaches the data.
    EXPECT_EQ(parts.head, plain.head);
    EXPECT_EQ(parts.tail, plain.tail);
    EXPECT_EQ(parts.head.rfind("<!DOCTYPE html>", 0), 0u);
    // A Content-Security-Policy that denies by default and allows scripts only by their sha256
    // hashes.
    EXPECT_NE(parts.head.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                              "script-src 'sha256-"),
              std::string::npos);
    // The last 8 characters are exactly "</html>\n".
    EXPECT_EQ(parts.tail.substr(parts.tail.size() - 8), "</html>\n");
}

// Twelve files get no band and no median; a thirteenth turns both on.
TEST(HtmlReport, BandAboveTwelveFilesAndExactTableUpToItsLimit) {
    THtmlReport::Content content;
    for (int i = 0; i < 12; ++i) content.files.push_back(OneColumnFile("run" + std::to_string(i), 1, {0.1, 0.2}));
    std::string data = Split(Page(content)).data;
    EXPECT_NE(data.find("\"band\":false"), std::string::npos);
    EXPECT_EQ(data.find("\"median\":"), std::string::npos);
    // While the values stay under kTableValues, the table for download is exact.
    EXPECT_NE(data.find("\"exact\":true"), std::string::npos);

    content.files.push_back(OneColumnFile("run12", 1, {0.1, 0.2}));
    data = Split(Page(content)).data;
    EXPECT_NE(data.find("\"band\":true"), std::string::npos);
    EXPECT_NE(data.find("\"median\":"), std::string::npos);

    // Past the limit, the download holds the percentiles across files instead.
    content.files.push_back(OneColumnFile("long", 1, std::vector<double>(THtmlReport::kTableValues, 0.5)));
    // A file of kTableValues values pushes the content past the limit, so exact turns false and
    // the per-file years no longer appear.
    data = Split(Page(content)).data;
    EXPECT_NE(data.find("\"exact\":false"), std::string::npos);
    EXPECT_EQ(data.find("\"files\":[{\"years\""), std::string::npos);
}

TEST(HtmlReport, RefusesTablesAndMapsThatDoNotMatch) {
    THtmlReport::Content content;
    content.files = {OneColumnFile("short.mp", 1, {0.1, 0.2})};
    content.files[0].table.years.push_back(3);
    // A years list one longer than the column's values is refused.
    EXPECT_THROW(Page(content), std::invalid_argument);

    content.files = {OneColumnFile("sound.mp", 1, {0.1})};
    THtmlReport::Map map;
    map.names = {"A"};
    map.x = {0};
    map.y = {0};
    map.occupiedShare = {1};
    map.years = {1};
    map.populations = {{5}};
    map.hulls = {{1}};  // no patch 1
    content.map = map;
    // A hull naming patch 1 in a map of one patch is refused; patch 0 passes.
    EXPECT_THROW(Page(content), std::invalid_argument);
    content.map->hulls = {{0}};
    EXPECT_NO_THROW(Page(content));
    content.map->populations = {};
    // With populations emptied while the year list still holds one year, the map is refused.
    EXPECT_THROW(Page(content), std::invalid_argument);
}

// tests/fixtures/grid.mp, start year 2000, resolution 2 km per map unit:
//
//   patch  x  y    2000 2001 2002 2003 2004
//   A      0  0      10   10    0    5    0
//   B      4  0      10   10   10   -5    0
//   C      4  4      10   10   10    0    0
//   D      0  4      10    0   10    0    0
//   E      2 10       0   20   10    0    0
TEST(HtmlReport, MapOfACollection) {
    // Loaded with start year 2000, the fixture's five patches appear in the map in the order A to
    // E.
    const std::unique_ptr<TPatches> patches = TResultsLoader::Load(Fixture("grid.mp"), 2000);
    for (const bool km : {false, true}) {
        const THtmlReport::Map map = THtmlReport::MakeMap(patches.get(), "grid.mp", km);
        // With km set, the map units are multiplied by the fixture's 2 km per unit.
        const double scale = km ? 2.0 : 1.0;
        EXPECT_EQ(map.path, "grid.mp");
        EXPECT_EQ(map.names, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
        EXPECT_EQ(map.x, (std::vector<double>{0, 4 * scale, 4 * scale, 0, 2 * scale}));
        EXPECT_EQ(map.y, (std::vector<double>{0, 0, 4 * scale, 4 * scale, 10 * scale}));
        // Occupied means a population above 0: B's -5 in 2003 is not.
        EXPECT_EQ(map.occupiedShare, (std::vector<double>{0.6, 0.6, 0.6, 0.4, 0.4}));
        // E is first occupied in 2001 and the others in 2000; the shares above are years occupied
        // out of five, such as D's 2000 and 2002, giving 0.4.
        EXPECT_EQ(map.firstOccupied, (std::vector<double>{2000, 2000, 2000, 2000, 2001}));
        EXPECT_EQ(map.years, (std::vector<std::int32_t>{2000, 2001, 2002, 2003, 2004}));
        ASSERT_EQ(map.populations.size(), 5u);
        // populations is indexed by year, then patch: row 3 is 2003, with A's 5 and B's -5.
        EXPECT_EQ(map.populations[3], (std::vector<double>{5, -5, 0, 0, 0}));
        // One hull per year as patch indices: 2000 has A to D, 2001 drops D for E, 2002 lists B,
        // C, E, D in the hull's own order, 2003 has only A, 2004 none.
        const std::vector<std::vector<std::size_t>> hulls = {{0, 1, 2, 3}, {0, 1, 2, 4}, {1, 2, 4, 3}, {0}, {}};
        EXPECT_EQ(map.hulls, hulls);
    }
}

TEST(HtmlReport, MapOfALongRecordShowsEveryKthYearWithTheLast) {
    // 10 patches of 50,010 years: more than kMapValues values.
    TPatches patches;
    // One year per patch more than kMapValues / 10, so ten patches pass kMapValues.
    const std::size_t years = THtmlReport::kMapValues / 10 + 10;
    const std::vector<double> values(years, 1.0);
    for (int i = 0; i < 10; ++i) {
        auto patch = std::make_unique<TPatch>("P" + std::to_string(i), "", i, i % 3);
        patch->SetYears(1, values.data(), values.size());
        patches.AddPatch(patch.release());
    }
    const THtmlReport::Map map = THtmlReport::MakeMap(&patches, "long.mp", false);
    ASSERT_GE(map.years.size(), 3u);
    // The kept years times ten patches stay within kMapValues.
    EXPECT_LE(map.years.size() * 10, THtmlReport::kMapValues);
    EXPECT_EQ(map.years.front(), 1);
    // The last year is kept even when the stride does not land on it, so only the gaps before the
    // last must equal the stride.
    EXPECT_EQ(map.years.back(), static_cast<std::int32_t>(years));
    const std::int32_t stride = map.years[1] - map.years[0];
    EXPECT_GT(stride, 1);
    for (std::size_t k = 1; k + 1 < map.years.size(); ++k) EXPECT_EQ(map.years[k] - map.years[k - 1], stride);
    EXPECT_EQ(map.populations.size(), map.years.size());
    EXPECT_EQ(map.hulls.size(), map.years.size());
    // Every patch is occupied in every year, so each share is 1.
    EXPECT_EQ(map.occupiedShare, std::vector<double>(10, 1.0));
}

TEST(HtmlReport, WriteFileReplacesOnlyWithAWholePage) {
    const std::string path = WriteTemp(".html", "old");
    THtmlReport::Content bad;
    bad.files = {OneColumnFile("bad.mp", 1, {0.1})};
    bad.files[0].table.names.push_back("extra");
    // A second name without a column is refused, and the refusal leaves the existing file
    // untouched.
    EXPECT_THROW(THtmlReport::WriteFile(bad, path), std::invalid_argument);
    EXPECT_EQ(ReadFile(path), "old");

    THtmlReport::Content good;
    good.files = {OneColumnFile("good.mp", 1, {0.1})};
    THtmlReport::WriteFile(good, path);
    EXPECT_EQ(ReadFile(path), Page(good));
    // No .quorvane-partial file is left beside the page after a write succeeds.
    FILE* partial = std::fopen((path + ".quorvane-partial").c_str(), "rb");
    EXPECT_EQ(partial, nullptr);
    if (partial != nullptr) std::fclose(partial);
    std::remove(path.c_str());

    try {
        // A missing folder throws runtime_error, whose message starts with the path that could not
        // be written.
        THtmlReport::WriteFile(good, path + ".missing/report.html");
        ADD_FAILURE() << "no error for a missing folder";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("cannot write the report " + path + ".missing/report.html: ", 0), 0u)
            << e.what();
    }
}
