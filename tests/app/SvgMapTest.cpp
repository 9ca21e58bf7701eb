// The SVG map: valid XML with finite numbers whatever the coordinates, the
// parts a figure needs, markers and tracks that stay readable at the size of
// real landscapes, labels that never overlap, and several files' tracks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "XmlDocument.h"
#include "app/TSvgMap.h"
#include "model/TPatch.h"
#include "model/TPatches.h"

namespace {

// Non-finite and extreme values used to build coordinates and resolutions in the cases below.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const double kMax = std::numeric_limits<double>::max();

struct PatchRow {
    std::string name;
    double x, y;
    // One population per year, the first for 2001, so a row of three values covers 2001 to 2003.
    std::vector<double> populations;  // from 2001 on
};

// Builds a collection at the given resolution. release gives up the unique_ptr's ownership once
// AddPatch has the raw pointer.
std::unique_ptr<TPatches> Collection(const std::vector<PatchRow>& rows, double resolution = 1.0) {
    auto patches = std::make_unique<TPatches>();
    patches->SetResolution(resolution);
    for (const PatchRow& row : rows) {
        auto patch = std::make_unique<TPatch>(row.name, "", row.x, row.y);
        patch->SetYears(2001, row.populations.data(), row.populations.size());
        patches->AddPatch(patch.release());
    }
    return patches;
}

// Options with only the km flag and the title set. Everything else keeps its default.
TSvgMap::Options Titled(const std::string& title, bool km = false) {
    TSvgMap::Options options;
    options.km = km;
    options.title = title;
    return options;
}

// The parsed document, with failures for anything that is not well-formed
// and for attribute values that hold "nan" or "inf" or a number with more
// than one decimal.
std::vector<XmlElement> Parse(const std::string& svg) {
    // Besides well-formedness, every attribute value of every element is checked below.
    const std::vector<XmlElement> elements = ParseXml(svg);
    // Matches a digit, a point and two more digits, so "12.34" fails and "12.3" passes. This caps
    // printed numbers at one decimal.
    const std::regex longNumber("[0-9]\\.[0-9]{2}");
    for (const XmlElement& element : elements)
        for (const auto& [name, value] : element.attributes) {
            // The value is lowercased so that NaN, Inf or INF in any spelling is caught.
            std::string lower = value;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_EQ(lower.find("nan"), std::string::npos) << name << "=\"" << value << "\"";
            EXPECT_EQ(lower.find("inf"), std::string::npos) << name << "=\"" << value << "\"";
            EXPECT_FALSE(std::regex_search(value, longNumber)) << name << "=\"" << value << "\"";
        }
    return elements;
}

double Number(const XmlElement& element, const std::string& attribute) { return std::stod(element.Get(attribute)); }

// The elements of the name inside an element of the class.
std::vector<XmlElement> Within(const std::vector<XmlElement>& elements, const std::string& name,
                               const std::string& cls) {
    // Keeps the elements of this name for which InClass holds, in document order. The tests
    // compare ordered vectors, so the drawing order matters.
    std::vector<XmlElement> found;
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (elements[i].name == name && InClass(elements, i, cls)) found.push_back(elements[i]);
    return found;
}

std::vector<std::string> Texts(const std::vector<XmlElement>& elements, const std::string& cls) {
    std::vector<std::string> texts;
    for (const XmlElement& element : Within(elements, "text", cls)) texts.push_back(element.text);
    return texts;
}

// The patch markers, occupied or not.
std::vector<XmlElement> Markers(const std::vector<XmlElement>& elements) {
    // Every patch is drawn as a circle in the "patches" class, whether or not it is occupied.
    return Within(elements, "circle", "patches");
}

// Page coordinates, with y growing downward as in SVG.
struct Box {
    double left, top, right, bottom;
    std::string text;
};

// The box of every text as a sans serif font of 0.65 em per character at
// most draws it (0.75 em above the baseline, 0.25 em below), turned for the
// rotated axis title.
std::vector<Box> TextBoxes(const std::vector<XmlElement>& elements) {
    std::vector<Box> boxes;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const XmlElement& element = elements[i];
        if (element.name != "text") continue;
        // Falls back to 12 when no font-size is set on the text or above it.
        const double size = std::stod(Inherited(elements, i, "font-size", "12"));
        std::size_t characters = 0;
        // Counts UTF-8 characters by skipping continuation bytes (top bits 10). "2001–2003" is
        // eleven bytes but counts as 9 characters, because the en dash takes three bytes.
        for (const char c : element.text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        // For example, "2001" at size 12 is 0.65 × 12 × 4 = 31.2 wide.
        const double width = 0.65 * size * static_cast<double>(characters);
        const std::string anchor = Inherited(elements, i, "text-anchor", "start");
        // How far the text reaches back from its anchor: 0 for start, the full width for end, and
        // half for middle (15.6 for the example above).
        const double before = anchor == "start" ? 0.0 : anchor == "end" ? width : width / 2;
        // rotate(-90) makes the text read upward. Its length then runs along -y, from y + before
        // up to y - width + before. The ascent lies to the left of the baseline and the descent to
        // its right.
        if (element.Has("transform")) {
            double x = 0, y = 0;
            // Only this one transform form is understood. Anything else fails the test, because
            // its box cannot be computed.
            if (std::sscanf(element.Get("transform").c_str(), "translate(%lf,%lf) rotate(-90)", &x, &y) != 2)
                ADD_FAILURE() << element.Get("transform");
            boxes.push_back({x - 0.75 * size, y - width + before, x + 0.25 * size, y + before, element.text});
        } else {
            const double x = Number(element, "x"), y = Number(element, "y");
            // Unrotated text: the ascent lies 0.75 em above the baseline y and the descent 0.25 em
            // below.
            boxes.push_back({x - before, y - 0.75 * size, x - before + width, y + 0.25 * size, element.text});
        }
    }
    return boxes;
}

void ExpectLabelsApartOnThePage(const std::vector<XmlElement>& elements) {
    const std::vector<Box> boxes = TextBoxes(elements);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i];
        // The page is 800 by 640, and every box must lie fully on it.
        EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= 800 && a.bottom <= 640) << "off the page: " << a.text;
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& b = boxes[j];
            // The inequalities are strict, so two boxes that only share an edge do not count as
            // overlapping.
            EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                << "\"" << a.text << "\" overlaps \"" << b.text << "\"";
        }
    }
}

// The points of a path's d attribute, and how many lines it has.
std::vector<std::pair<double, double>> PathPoints(const std::string& d, int& lines) {
    std::vector<std::pair<double, double>> points;
    // Each M starts a separate line of the path, so the count of M is the number of lines.
    lines = static_cast<int>(std::count(d.begin(), d.end(), 'M'));
    std::string numbers = d;
    std::replace(numbers.begin(), numbers.end(), 'M', ' ');
    std::istringstream in(numbers);
    double x, y;
    while (in >> x >> y) points.push_back({x, y});
    return points;
}

// A landscape of n patches spread at random over a square of side 500, half
// of them occupied in its first year (2001), a third in its last (7000).
TSvgMap::Landscape RandomLandscape(std::size_t n) {
    // A fixed seed, so every run draws the same landscape.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(0.0, 500.0);
    TSvgMap::Landscape landscape;
    landscape.hasYears = true;
    landscape.firstYear = 2001;
    landscape.lastYear = 7000;
    for (std::size_t i = 0; i < n; ++i)
        landscape.patches.push_back(
            {"Patch " + std::to_string(i + 1), place(random), place(random), i % 2 == 0, i % 3 == 0});
    return landscape;
}

// A track from 2001 on that circles around (cx, cy) and ends where it began.
TSvgMap::Track CircleTrack(const std::string& label, std::int32_t years, double cx, double cy, double radius) {
    TSvgMap::Track track;
    track.label = label;
    for (std::int32_t i = 0; i < years; ++i) {
        // acos(-1) is π. The angle runs from 0 at the first year to 2π at the last, so the last
        // point falls on the first. For 5 years it steps by π/2.
        const double angle = 2 * std::acos(-1.0) * i / (years - 1);
        track.years.push_back(2001 + i);
        track.x.push_back(cx + radius * std::cos(angle));
        track.y.push_back(cy + radius * std::sin(angle));
    }
    return track;
}

}  // namespace

TEST(SvgMap, OneFileShowsItsPartsWithEscapedTexts) {
    // Occupied in 2001: a, b, c, d (a square); in 2003: b, c, e.
    const auto patches = Collection({{"a", 0, 0, {5, 5, 0}},
                                     {"b", 4, 0, {5, 5, 1}},
                                     {"c", 4, 4, {5, 0, 1}},
                                     {"d", 0, 4, {5, 0, 0}},
                                     {"e<&\"\x01\xff", 2, 10, {0, 5, 1}}},
                                    2.0);
    for (const bool km : {false, true}) {
        const TSvgMap::Result result = TSvgMap::Draw(patches.get(), Titled("runs/<a&b>.mp", km));
        EXPECT_EQ(result.patchesLeftOut, 0u);
        const std::vector<XmlElement> svg = Parse(result.svg);
        ASSERT_FALSE(svg.empty());
        EXPECT_EQ(svg[0].name, "svg");
        // The title element holds the title as text: the parser returns it unescaped, with no
        // markup left in it.
        EXPECT_EQ(svg[1].name, "title");
        EXPECT_EQ(svg[1].text, "runs/<a&b>.mp");
        EXPECT_EQ(Texts(svg, "title"), std::vector<std::string>{"runs/<a&b>.mp"});
        // The subtitle gives the patch count, then the first and last years joined by an en dash.
        EXPECT_EQ(Texts(svg, "subtitle"), std::vector<std::string>{"5 patches, 2001\u20132003"});

        std::vector<std::string> occupied;
        for (const XmlElement& marker : Within(svg, "title", "occupied")) occupied.push_back(marker.text);
        // Only b, c and e are occupied in 2003, the last year, which the legend calls "occupied in
        // 2003". All five patches still get markers.
        EXPECT_EQ(occupied, (std::vector<std::string>{"b", "c", "e<&\"??"}));
        EXPECT_EQ(Markers(svg).size(), 5u);

        // The home ranges: the square of 2001 and the triangle of 2003.
        const std::vector<XmlElement> ranges = Within(svg, "polygon", "home-range");
        ASSERT_EQ(ranges.size(), 2u);
        const auto corners = [](const XmlElement& polygon) {
            const std::string points = polygon.Get("points");
            return std::count(points.begin(), points.end(), ',');
        };
        EXPECT_EQ(corners(ranges[0]), 4);
        EXPECT_EQ(corners(ranges[1]), 3);
        EXPECT_EQ(Within(svg, "path", "track").size(), 1u);
        // The first and last years come first, then the year in between.
        EXPECT_EQ(Texts(svg, "year-labels"), (std::vector<std::string>{"2001", "2003", "2002"}));

        const std::string unit = km ? "km" : "map units";
        EXPECT_EQ(Texts(svg, "axis-title"), (std::vector<std::string>{"x (" + unit + ")", "y (" + unit + ")"}));
        EXPECT_EQ(Texts(svg, "north-arrow"), std::vector<std::string>{"N"});
        const std::vector<std::string> scale = Texts(svg, "scale-bar");
        ASSERT_EQ(scale.size(), 1u);
        // The scale bar reads "<length> <unit>", so everything after the first space must be the
        // unit.
        EXPECT_EQ(scale[0].substr(scale[0].find(' ') + 1), unit);
        const std::vector<std::string> legend = Texts(svg, "legend");
        for (const char* entry :
             {"occupied in 2003", "not occupied", "home range 2001", "home range 2003", "weighted centre"})
            EXPECT_NE(std::find(legend.begin(), legend.end(), entry), legend.end()) << entry;
        ExpectLabelsApartOnThePage(svg);
    }
    // Make draws with an empty title and the given km flag, giving the same document as Draw.
    EXPECT_EQ(TSvgMap::Make(patches.get(), true), TSvgMap::Draw(patches.get(), Titled("", true)).svg);
}

TEST(SvgMap, DrawsWhateverTheCoordinates) {
    // The next double above 3e7, about 3.7e-9 away (2^-28), so the two patches differ by the
    // smallest step at that size.
    const double ulp = std::nextafter(3e7, kInf);
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> points;
        bool km;
        double resolution;
        std::size_t leftOut;
    };
    // leftOut counts patches with a coordinate that cannot be drawn. That is three of five with
    // NaN or infinity, and both in "nothing finite". 1e300 is finite in map units but goes out of
    // range once scaled to km at resolution 1e10.
    const Case cases[] = {
        {"no patch", {}, false, 1, 0},
        {"one patch", {{12.4, 48.75}}, false, 1, 0},
        {"one patch at the origin", {{0, 0}}, true, 0.25, 0},
        {"two patches one ulp apart", {{3e7, 5}, {ulp, 5}}, false, 1, 0},
        {"patches on one line", {{1, 5}, {2, 5}, {3, 5}}, false, 1, 0},
        {"near 1e300", {{1e300, -1e300}, {-1e300, 1e300}, {1e300, 1e300}}, false, 1, 0},
        {"at the largest doubles", {{kMax, -kMax}, {-kMax, kMax}, {0, 0}}, false, 1, 0},
        {"tiny and subnormal", {{5e-324, 0}, {1e-300, 1e-300}}, false, 1, 0},
        {"NaN and infinite patches", {{1, 2}, {kNaN, 1}, {2, kInf}, {-kInf, kNaN}, {3, 4}}, false, 1, 3},
        {"nothing finite", {{kNaN, kNaN}, {kInf, -kInf}}, false, 1, 2},
        {"finite until scaled to km", {{1e300, 1}, {2, 3}, {4, 5}}, true, 1e10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PatchRow> rows;
        for (std::size_t i = 0; i < c.points.size(); ++i)
            rows.push_back({"p" + std::to_string(i), c.points[i].first, c.points[i].second, {1.0 + i, 2.0, 0.0}});
        const auto patches = Collection(rows, c.resolution);
        const TSvgMap::Result result = TSvgMap::Draw(patches.get(), Titled(c.what, c.km));
        EXPECT_EQ(result.patchesLeftOut, c.leftOut);
        const std::vector<XmlElement> svg = Parse(result.svg);
        ASSERT_FALSE(svg.empty());

        // Every marker drawn inside the plot.
        const XmlElement plot = Within(svg, "rect", "plot").at(0);
        const std::vector<XmlElement> markers = Markers(svg);
        // Only patches with drawable coordinates get a marker.
        EXPECT_EQ(markers.size(), c.points.size() - c.leftOut);
        for (const XmlElement& marker : markers) {
            EXPECT_GE(Number(marker, "cx"), Number(plot, "x"));
            EXPECT_LE(Number(marker, "cx"), Number(plot, "x") + Number(plot, "width"));
            EXPECT_GE(Number(marker, "cy"), Number(plot, "y"));
            EXPECT_LE(Number(marker, "cy"), Number(plot, "y") + Number(plot, "height"));
        }
        // A few ticks on each axis, labels told apart.
        const std::vector<XmlElement> ticks = Within(svg, "text", "ticks");
        EXPECT_GE(ticks.size(), 4u);
        EXPECT_LE(ticks.size(), 24u);
        std::set<std::string> xLabels, yLabels;
        for (const XmlElement& tick : ticks)
            (tick.Get("text-anchor") == "middle" ? xLabels : yLabels).insert(tick.text);
        EXPECT_EQ(xLabels.size() + yLabels.size(), ticks.size()) << "two ticks of one axis read the same";
        ExpectLabelsApartOnThePage(svg);
    }
}

TEST(SvgMap, KmNeedsAResolutionAboveZero) {
    // Minus zero is refused as well: it equals zero, so it is not above zero. NaN and both
    // infinities are refused too.
    for (const double resolution : {0.0, -1.0, -0.0, kNaN, kInf, -kInf}) {
        SCOPED_TRACE(resolution);
        const auto patches = Collection({{"a", 1, 2, {1}}, {"b", 3, 4, {1}}}, resolution);
        try {
            TSvgMap::Draw(patches.get(), Titled("a.mp", true));
            ADD_FAILURE() << "drawn";
        } catch (const std::invalid_argument& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("cannot draw the map in km: the map resolution is ", 0), 0u) << message;
            // The message stays on one line.
            EXPECT_EQ(message.find('\n'), std::string::npos);
        }
        EXPECT_THROW(TSvgMap::Make(patches.get(), true), std::invalid_argument);
        // Checked apart, before the map is drawn, with Draw's message.
        try {
            // CheckResolution can be called before anything is drawn and gives the same message
            // prefix as Draw.
            TSvgMap::CheckResolution(resolution, Titled("a.mp", true));
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()).rfind("cannot draw the map in km: the map resolution is ", 0), 0u);
        }
        // In map units the resolution is not used for scaling, so each of these values is
        // accepted.
        EXPECT_NO_THROW(TSvgMap::CheckResolution(resolution, Titled("a.mp", false)));
        EXPECT_NO_THROW(TSvgMap::Draw(patches.get(), Titled("a.mp", false)));
    }
    EXPECT_NO_THROW(TSvgMap::CheckResolution(0.5, Titled("a.mp", true)));
    // A track of another file is checked too.
    const auto patches = Collection({{"a", 1, 2, {1}}}, 0.5);
    // The track carries its own resolution. Setting it to -1 makes a km draw refuse, even though
    // the landscape's 0.5 is fine.
    TSvgMap::Track track = TSvgMap::WeightedCentreTrack(patches.get(), "b.mp");
    track.resolution = -1;
    EXPECT_THROW(TSvgMap::Draw(TSvgMap::LandscapeOf(patches.get()), {track}, Titled("", true)), std::invalid_argument);
}

TEST(SvgMap, RefusesATrackWhoseArraysDoNotMatch) {
    const TSvgMap::Landscape landscape = RandomLandscape(3);
    TSvgMap::Track shorter = CircleTrack("a", 5, 0, 0, 1);
    shorter.y.pop_back();
    TSvgMap::Track descending = CircleTrack("b", 5, 0, 0, 1);
    std::swap(descending.years[1], descending.years[2]);
    TSvgMap::Track repeated = CircleTrack("c", 5, 0, 0, 1);
    repeated.years[2] = repeated.years[1];
    // Each bad track comes after a good one, so a refusal is not just of the first track. The
    // arrays must match in length, and the years must strictly rise: a swap or a repeated year is
    // refused.
    for (const TSvgMap::Track& track : {shorter, descending, repeated})
        EXPECT_THROW(TSvgMap::Draw(landscape, {CircleTrack("ok", 5, 0, 0, 1), track}, Titled("")),
                     std::invalid_argument)
            << track.label;
}

// 3,000 patches and 5,000 years, a track that ends where it began: small
// markers that rarely touch, a track of block means with round years
// marked, labels apart, a document of reasonable size.
TEST(SvgMap, LargeLandscapeAndLongTrackStayReadable) {
    const TSvgMap::Landscape landscape = RandomLandscape(3000);
    const TSvgMap::Result result =
        TSvgMap::Draw(landscape, {CircleTrack("weighted centre", 5000, 250, 250, 100)}, Titled("big.mp"));
    const std::vector<XmlElement> svg = Parse(result.svg);
    // The whole document must stay under 250,000 bytes.
    EXPECT_LT(result.svg.size(), 250u * 1000u);

    const std::vector<XmlElement> markers = Markers(svg);
    ASSERT_EQ(markers.size(), 3000u);
    std::vector<std::pair<double, double>> centres;
    for (const XmlElement& marker : markers) centres.push_back({Number(marker, "cx"), Number(marker, "cy")});
    std::vector<double> nearest;
    // For each marker, the distance to its nearest neighbour on the page: 3,000 × 2,999 pairs.
    for (std::size_t i = 0; i < centres.size(); ++i) {
        double best = kInf;
        for (std::size_t j = 0; j < centres.size(); ++j)
            if (i != j)
                best = std::min(best,
                                std::hypot(centres[i].first - centres[j].first, centres[i].second - centres[j].second));
        nearest.push_back(best);
    }
    // nth_element puts the median nearest distance at index 1500.
    std::nth_element(nearest.begin(), nearest.begin() + 1500, nearest.end());
    const double radius = Number(markers[0], "r");
    // Two markers touch when their centres are closer than 2r. With r at most half the median
    // nearest distance, at least half the markers touch none. At 1.5 or more they stay visible.
    EXPECT_LE(radius, 0.5 * nearest[1500]);
    EXPECT_GE(radius, 1.5);

    const std::vector<XmlElement> tracks = Within(svg, "path", "track");
    ASSERT_EQ(tracks.size(), 1u);
    int lines = 0;
    const auto points = PathPoints(tracks[0].Get("d"), lines);
    EXPECT_EQ(lines, 1);
    // Years 2001 to 7000 fall into 50-year blocks aligned to multiples of 50. From 2000–2049
    // through 6950–6999 that makes 100 blocks, and 7000 forms one more, giving 101 points on one
    // line.
    EXPECT_EQ(points.size(), 101u);  // blocks of 50 years: 2000-2049 to 7000
    EXPECT_LE(Number(tracks[0], "stroke-width"), 1.0);
    const std::vector<std::string> years = Texts(svg, "year-labels");
    // Both ends, then the round thousands that lie inside the track.
    EXPECT_EQ(years, (std::vector<std::string>{"2001", "7000", "3000", "4000", "5000", "6000"}));
    const std::vector<std::string> legend = Texts(svg, "legend");
    // The legend states the length of the blocks behind the means.
    EXPECT_NE(std::find(legend.begin(), legend.end(), "50-year means"), legend.end());
    ExpectLabelsApartOnThePage(svg);
}

TEST(SvgMap, ShortTrackKeepsEveryYearAndBreaksWhereAYearHasNoPoint) {
    // Thirty years is short enough to keep one point per year. A NaN x in year 10 and an infinite
    // y in year 20 drop two points (28 left) and split the path into three lines.
    TSvgMap::Track track = CircleTrack("weighted centre", 30, 250, 250, 100);
    track.x[10] = kNaN;
    track.y[20] = -kInf;
    const TSvgMap::Result result = TSvgMap::Draw(RandomLandscape(10), {track}, Titled(""));
    const std::vector<XmlElement> svg = Parse(result.svg);
    int lines = 0;
    EXPECT_EQ(PathPoints(Within(svg, "path", "track").at(0).Get("d"), lines).size(), 28u);
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(Number(Markers(svg).at(0), "r"), 6);  // the largest marker, as the patches lie far apart

    // Years at both ends of their range: two points, far apart in time.
    const std::int32_t low = std::numeric_limits<std::int32_t>::min(), high = std::numeric_limits<std::int32_t>::max();
    track.years = {low, high};
    track.x = {1, 2};
    track.y = {3, 4};
    const std::vector<XmlElement> extremes = Parse(TSvgMap::Draw(RandomLandscape(10), {track}, Titled("")).svg);
    EXPECT_EQ(Texts(extremes, "year-labels"), (std::vector<std::string>{std::to_string(low), std::to_string(high)}));
    ExpectLabelsApartOnThePage(extremes);
}

TEST(SvgMap, SeveralFilesTracksInTheirOwnColours) {
    const TSvgMap::Landscape landscape = RandomLandscape(200);
    for (const std::size_t files : {3u, 30u}) {
        SCOPED_TRACE(files);
        std::vector<TSvgMap::Track> tracks;
        for (std::size_t f = 0; f < files; ++f)
            tracks.push_back(CircleTrack("runs/scenario_" + std::to_string(f) + ".mp", 100, 250, 250, 20.0 + f));
        const std::vector<XmlElement> svg = Parse(TSvgMap::Draw(landscape, tracks, Titled("runs")).svg);
        EXPECT_EQ(Markers(svg).size(), 200u);
        const std::vector<XmlElement> paths = Within(svg, "path", "track");
        ASSERT_EQ(paths.size(), files);
        std::set<std::string> colours;
        // Only the first ten tracks are checked to have distinct stroke colours. Beyond ten,
        // colours may repeat.
        for (std::size_t f = 0; f < std::min<std::size_t>(files, 10); ++f) colours.insert(paths[f].Get("stroke"));
        EXPECT_EQ(colours.size(), std::min<std::size_t>(files, 10));

        // The legend names every file, or as many as fit and how many more.
        const std::vector<std::string> legend = Texts(svg, "legend");
        std::size_t named = 0, more = 0;
        for (const std::string& text : legend) {
            named += text.find("scenario_") != std::string::npos;
            // An entry such as "and 12 more" gives the number of files left out of the legend.
            if (text.rfind("and ", 0) == 0) more = std::stoul(text.substr(4));
        }
        // Named plus left-out files must add up to every file, and at least ten are named when
        // there are that many.
        EXPECT_EQ(named + more, files);
        EXPECT_GE(named, std::min<std::size_t>(files, 10));
        // Years labelled along a few tracks; along many, their ends marked
        // and the marks explained.
        EXPECT_EQ(Texts(svg, "year-labels").empty(), files > 5);
        EXPECT_EQ(std::count(legend.begin(), legend.end(), "start of a track"), files > 5 ? 1 : 0);
        ExpectLabelsApartOnThePage(svg);
    }
}
