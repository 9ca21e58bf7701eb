#include "app/TSvgMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <utility>

#include "analysis/TCentroidTools.h"
#include "app/detail/SvgLabelPlacer.h"
#include "app/detail/SvgSpacing.h"
#include "app/detail/SvgText.h"
#include "geometry/TPointTools.h"
#include "model/TCentroids.h"

using app_detail::SvgEscape;
using app_detail::SvgLabelPosition;
using app_detail::SvgNumber;
using app_detail::SvgPoint;
using app_detail::SvgTextWidth;
using app_detail::SvgTickLabel;

namespace {

// The page, in pixels: the title above, the plot with its axes, the legend,
// north arrow and scale bar in a column to its right.
constexpr double kWidth = 800.0;
constexpr double kHeight = 640.0;
constexpr double kPlotLeft = 92.0;  // room for the y axis labels and title
constexpr double kPlotTop = 62.0;   // room for the title and the subtitle
constexpr double kPlotRight = 590.0;
constexpr double kPlotBottom = 578.0;  // room for the x axis labels and title
constexpr double kColumnLeft = 612.0;
constexpr double kColumnRight = 792.0;
constexpr double kFont = 12.0;
constexpr double kTitleFont = 16.0;
constexpr double kYearFont = 11.0;
constexpr std::int64_t kMaxTrackPoints = 200;
// Year marks along a track: about this many at most, besides its ends.
constexpr std::int64_t kMaxYearMarks = 6;
// With more tracks, only their ends are marked, and not labelled.
constexpr std::size_t kMaxLabelledTracks = 5;

const char* const kOccupiedColour = "#2e7d32";
const char* const kFirstRangeColour = "#4a90d9";
const char* const kLastRangeColour = "#d9534f";
// The tracks' colours, apart from the patches' green and the home ranges'
// blue and red; repeated dashed for the next ten files, and so on.
const char* const kTrackColours[] = {"#000000", "#e69f00", "#7b3294", "#56b4e9", "#a6611a",
                                     "#cc79a7", "#f0027f", "#666666", "#b8860b", "#1b3a6b"};
constexpr std::size_t kColours = sizeof kTrackColours / sizeof *kTrackColours;

std::string Quantity(double value) {
    if (std::isnan(value)) return "NaN";
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A length of 1, 2 or 5 times a power of ten, given as log10 of a length:
// the smallest at least as long (up) or the largest at most as long.
double RoundLength(double log10Length, bool up) {
    const double power = std::floor(log10Length);
    const double mantissa = std::pow(10.0, log10Length - power);
    double factor;
    if (up)
        factor = mantissa <= 1.0 ? 1.0 : mantissa <= 2.0 ? 2.0 : mantissa <= 5.0 ? 5.0 : 10.0;
    else
        factor = mantissa >= 5.0 ? 5.0 : mantissa >= 2.0 ? 2.0 : 1.0;
    return factor * std::pow(10.0, power);
}

// The next larger of the lengths above.
double NextRoundLength(double length) {
    const double mantissa = length / std::pow(10.0, std::floor(std::log10(length)));
    return length * (mantissa < 1.5 || mantissa > 4.5 ? 2.0 : 2.5);
}

// From map coordinates (km or map units) to the drawing: one scale for both
// axes, y growing upwards, the view centred on the points it was made with.
// Coordinates beyond 2^1000 are first divided by a power of two, which is
// exact, so that no difference or margin overflows.
class Frame {
public:
    explicit Frame(const std::vector<SvgPoint>& points) {
        double largest = 0.0;
        for (const SvgPoint& point : points) largest = std::max({largest, std::fabs(point.x), std::fabs(point.y)});
        shift = largest > std::ldexp(1.0, 1000) ? std::ilogb(largest) - 1000 : 0;
        double left = 0.0, right = 0.0, bottom = 0.0, top = 0.0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double x = Scaled(points[i].x), y = Scaled(points[i].y);
            left = i == 0 ? x : std::min(left, x), right = i == 0 ? x : std::max(right, x);
            bottom = i == 0 ? y : std::min(bottom, y), top = i == 0 ? y : std::max(top, y);
        }
        centreX = left / 2 + right / 2;
        centreY = bottom / 2 + top / 2;
        // Half the view's width, holding the points with a margin of 5 %; a
        // landscape at one place is shown 5 % of its distance from the origin
        // around it; the view is never narrower than a millionth of that
        // distance, so that ticks stay apart in the labels' digits.
        const double distance = std::max(std::fabs(centreX), std::fabs(centreY));
        double half = std::max(right / 2 - left / 2, (top / 2 - bottom / 2) * kPlotWidth / kPlotHeight);
        if (half == 0.0) half = distance > 0.0 ? distance * 0.05 : 1.0;
        half = std::max({half * 1.05, distance * 1e-6, 1e-290});
        pixelsPerUnit = kPlotWidth / 2 / half;
        halfWidth = half;
        halfHeight = kPlotHeight / 2 / pixelsPerUnit;
    }

    double X(double x) const { return (kPlotLeft + kPlotRight) / 2 + (Scaled(x) - centreX) * pixelsPerUnit; }
    double Y(double y) const { return (kPlotTop + kPlotBottom) / 2 - (Scaled(y) - centreY) * pixelsPerUnit; }

    // log10 of the length in map coordinates that the pixels span.
    double Log10Length(double pixels) const { return std::log10(pixels / pixelsPerUnit) + shift * std::log10(2.0); }
    // The pixels that a length in map coordinates spans.
    double Pixels(double length) const { return Scaled(length) * pixelsPerUnit; }

    // Calls tick(value, pixel) for every multiple of step (a round length)
    // within the view along x (or y); for none when there would be more
    // than 50 (a step too short for the view).
    template <class Tick>
    void ForEachTick(bool alongX, double step, Tick tick) const {
        const double scaledStep = Scaled(step);
        const double centre = alongX ? centreX : centreY, half = alongX ? halfWidth : halfHeight;
        const double first = std::ceil((centre - half) / scaledStep), last = std::floor((centre + half) / scaledStep);
        if (!(last - first < 50.0)) return;
        const int count = static_cast<int>(last - first) + 1;
        for (int i = 0; i < count; ++i) {
            const double value = (first + i) * step;
            if (!std::isfinite(value)) continue;
            const double offset = ((first + i) * scaledStep - centre) * pixelsPerUnit;
            tick(value, alongX ? (kPlotLeft + kPlotRight) / 2 + offset : (kPlotTop + kPlotBottom) / 2 - offset);
        }
    }

private:
    static constexpr double kPlotWidth = kPlotRight - kPlotLeft;
    static constexpr double kPlotHeight = kPlotBottom - kPlotTop;

    double Scaled(double value) const { return std::ldexp(value, -shift); }

    int shift = 0;
    double centreX = 0.0, centreY = 0.0, halfWidth = 1.0, halfHeight = 1.0, pixelsPerUnit = 1.0;
};

// A track as drawn: the mean point of each block of years.
struct TrackPoint {
    double x, y;  // pixels
    std::int64_t block;
    std::int32_t firstYear, lastYear;  // the block's first and last year that has a point
    bool startsLine;                   // after a block without a point, or at the start
};

std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

// The points of the track in blocks of the length, each the mean of the
// block's finite points; a block without one breaks the line.
std::vector<TrackPoint> Blocks(const TSvgMap::Track& track, double scale, const Frame& frame,
                               std::int64_t blockLength) {
    std::vector<TrackPoint> points;
    double sumX = 0.0, sumY = 0.0;
    std::int64_t count = 0, block = 0, lastBlock = 0;
    std::int32_t firstYear = 0, lastYear = 0;
    const auto close = [&] {
        if (count == 0) return;
        const bool startsLine = points.empty() || block != lastBlock + 1;
        points.push_back({sumX / static_cast<double>(count), sumY / static_cast<double>(count), block, firstYear,
                          lastYear, startsLine});
        lastBlock = block;
        sumX = sumY = 0.0;
        count = 0;
    };
    for (std::size_t i = 0; i < track.years.size(); ++i) {
        const std::int64_t yearBlock = FloorDivide(track.years[i], blockLength);
        if (yearBlock != block) close();
        block = yearBlock;
        const double x = track.x[i] * scale, y = track.y[i] * scale;
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        if (count == 0) firstYear = track.years[i];
        lastYear = track.years[i];
        sumX += frame.X(x);
        sumY += frame.Y(y);
        ++count;
    }
    close();
    return points;
}

std::string Circle(double x, double y, double radius) {
    return "<circle cx=\"" + SvgNumber(x) + "\" cy=\"" + SvgNumber(y) + "\" r=\"" + SvgNumber(radius) + "\"";
}

std::string Text(double x, double y, const std::string& text, const std::string& attributes = "") {
    return "<text x=\"" + SvgNumber(x) + "\" y=\"" + SvgNumber(y) + "\"" + attributes + ">" + SvgEscape(text) +
           "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2, const std::string& attributes = "") {
    return "<line x1=\"" + SvgNumber(x1) + "\" y1=\"" + SvgNumber(y1) + "\" x2=\"" + SvgNumber(x2) + "\" y2=\"" +
           SvgNumber(y2) + "\"" + attributes + "/>\n";
}

// The convex hull of the points as a polygon element, or nothing below two
// corners.
std::string Hull(const std::vector<SvgPoint>& points, const std::string& attributes) {
    std::vector<std::unique_ptr<TPoint>> owned;
    std::vector<TPoint*> raw;
    for (const SvgPoint& point : points) {
        owned.emplace_back(new TPoint(point.x, point.y));
        raw.push_back(owned.back().get());
    }
    std::vector<std::unique_ptr<TPoint>> corners;
    for (TPoint* corner : TPointTools::FindConvexHull(raw)) corners.emplace_back(corner);
    if (corners.size() < 2) return "";
    std::string list;
    for (const auto& corner : corners)
        list += (list.empty() ? "" : " ") + SvgNumber(corner->X()) + "," + SvgNumber(corner->Y());
    return "<polygon class=\"home-range\" points=\"" + list + "\"" + attributes + "/>\n";
}

double Scale(double resolution, bool km, const std::string& whose) {
    if (!km) return 1.0;
    if (!(std::isfinite(resolution) && resolution > 0.0))
        throw std::invalid_argument("cannot draw " + whose + " in km: the map resolution is " + Quantity(resolution) +
                                    ", not a finite number above 0");
    return resolution;
}

void CheckTrack(const TSvgMap::Track& track, std::size_t index) {
    const std::string name = "track " + std::to_string(index + 1);
    if (track.x.size() != track.years.size() || track.y.size() != track.years.size())
        throw std::invalid_argument(name + " has " + std::to_string(track.years.size()) + " years but " +
                                    std::to_string(track.x.size()) + " x and " + std::to_string(track.y.size()) +
                                    " y coordinates");
    for (std::size_t i = 1; i < track.years.size(); ++i)
        if (track.years[i] <= track.years[i - 1])
            throw std::invalid_argument("the years of " + name + " do not ascend at " + std::to_string(track.years[i]));
}

// What the parts of one map share.
struct Drawing {
    Drawing(const TSvgMap::Landscape& landscape, const std::vector<TSvgMap::Track>& tracks, std::string unit)
        : landscape(landscape), tracks(tracks), unit(std::move(unit)) {}

    const TSvgMap::Landscape& landscape;
    const std::vector<TSvgMap::Track>& tracks;
    std::string unit;                                // of the coordinates shown
    std::vector<std::size_t> drawn;                  // the indexes of the patches drawn
    std::vector<SvgPoint> pixels;                    // where they are drawn
    double radius = 6.0, ring = 1.5;                 // of the patch markers and the outline of those not occupied
    std::int64_t blockLength = 1, markInterval = 1;  // years per track point, between year marks
    std::vector<std::vector<TrackPoint>> trackPoints;
    double trackWidth = 1.5;

    const char* Colour(std::size_t track) const {
        return tracks.size() == 1 ? "#000000" : kTrackColours[track % kColours];
    }
    const char* Dash(std::size_t track) const { return track / kColours % 2 == 1 ? " stroke-dasharray=\"5 3\"" : ""; }
    bool LabelsYears() const { return tracks.size() <= kMaxLabelledTracks; }
    std::string FirstYear() const { return std::to_string(landscape.firstYear); }
    std::string LastYear() const { return std::to_string(landscape.lastYear); }
};

// The patches' markers a little below half the typical distance between
// neighbours, so that they rarely touch.
void SizeMarkers(Drawing& drawing) {
    drawing.radius = std::clamp(0.4 * app_detail::SvgMedianNearestDistance(drawing.pixels), 1.5, 6.0);
    drawing.ring = std::max(0.4, drawing.radius / 4);
}

// The tracks' points, in blocks of the fewest years (1, 2 or 5 times a power
// of ten) that give at most kMaxTrackPoints; the years marked, a round
// number of years apart.
void DivideTracks(Drawing& drawing, const std::vector<double>& scales, const Frame& frame) {
    std::int64_t span = 1;
    for (const TSvgMap::Track& track : drawing.tracks)
        if (!track.years.empty()) span = std::max(span, std::int64_t{track.years.back()} - track.years.front() + 1);
    const auto nextRound = [](std::int64_t length) {
        return static_cast<std::int64_t>(NextRoundLength(static_cast<double>(length)));
    };
    while (span > kMaxTrackPoints * drawing.blockLength) drawing.blockLength = nextRound(drawing.blockLength);
    drawing.markInterval = drawing.blockLength;
    while (span / drawing.markInterval > kMaxYearMarks || drawing.markInterval % drawing.blockLength != 0)
        drawing.markInterval = nextRound(drawing.markInterval);
    for (std::size_t t = 0; t < drawing.tracks.size(); ++t)
        drawing.trackPoints.push_back(Blocks(drawing.tracks[t], scales[t], frame, drawing.blockLength));
    drawing.trackWidth = drawing.tracks.size() > 1 ? 1.2 : span > 60 ? 1.0 : 1.5;
}

std::string Titles(const Drawing& drawing, const std::string& title, std::size_t leftOut) {
    std::string svg;
    if (!title.empty())
        svg += Text(16, 26, app_detail::SvgShortened(title, 72),
                    " class=\"title\" font-size=\"" + SvgNumber(kTitleFont) + "\" font-weight=\"bold\"");
    const std::size_t count = drawing.drawn.size();
    std::string subtitle = std::to_string(count) + (count == 1 ? " patch" : " patches");
    if (leftOut > 0) subtitle += " (" + std::to_string(leftOut) + " more not drawn: a coordinate is not finite)";
    if (drawing.landscape.hasYears)
        subtitle += ", " + drawing.FirstYear() + "\xE2\x80\x93" + drawing.LastYear();  // an en dash
    return svg + Text(16, 46, subtitle, " class=\"subtitle\" fill=\"#555555\"");
}

// The home ranges of the first and the last year.
std::string HomeRanges(const Drawing& drawing) {
    if (!drawing.landscape.hasYears) return "";
    std::vector<SvgPoint> first, last;
    for (std::size_t k = 0; k < drawing.drawn.size(); ++k) {
        const TSvgMap::Landscape::Patch& patch = drawing.landscape.patches[drawing.drawn[k]];
        if (patch.occupiedFirst) first.push_back(drawing.pixels[k]);
        if (patch.occupiedLast) last.push_back(drawing.pixels[k]);
    }
    return Hull(first, std::string(" fill=\"") + kFirstRangeColour + "\" fill-opacity=\"0.1\" stroke=\"" +
                           kFirstRangeColour + "\" stroke-dasharray=\"6 4\"") +
           Hull(last, std::string(" fill=\"") + kLastRangeColour + "\" fill-opacity=\"0.1\" stroke=\"" +
                          kLastRangeColour + "\"");
}

// The patches, those not occupied in the last year first, with their names
// as titles.
std::string PatchMarkers(const Drawing& drawing) {
    std::string svg;
    for (const bool occupied : {false, true}) {
        svg += occupied ? std::string("<g class=\"patches occupied\" fill=\"") + kOccupiedColour + "\">\n"
                        : std::string("<g class=\"patches\" fill=\"white\" stroke=\"") + kOccupiedColour +
                              "\" stroke-width=\"" + SvgNumber(drawing.ring) + "\">\n";
        for (std::size_t k = 0; k < drawing.drawn.size(); ++k) {
            const TSvgMap::Landscape::Patch& patch = drawing.landscape.patches[drawing.drawn[k]];
            if (patch.occupiedLast != occupied) continue;
            svg += Circle(drawing.pixels[k].x, drawing.pixels[k].y, drawing.radius) + "><title>" +
                   SvgEscape(patch.name) + "</title></circle>\n";
        }
        svg += "</g>\n";
    }
    return svg;
}

// The tracks' lines, broken where a block of years has no point.
std::string TrackLines(const Drawing& drawing) {
    std::string svg;
    for (std::size_t t = 0; t < drawing.tracks.size(); ++t) {
        if (drawing.trackPoints[t].empty()) continue;
        std::string path;
        for (const TrackPoint& point : drawing.trackPoints[t])
            path +=
                (point.startsLine ? (path.empty() ? "M" : " M") : " ") + SvgNumber(point.x) + " " + SvgNumber(point.y);
        svg += "<path class=\"track\" d=\"" + path + "\" fill=\"none\" stroke=\"" + drawing.Colour(t) +
               "\" stroke-width=\"" + SvgNumber(drawing.trackWidth) + "\" stroke-linejoin=\"round\"" + drawing.Dash(t) +
               "/>\n";
    }
    return svg;
}

// The years marked along each track: both ends (the start hollow), then
// every multiple of the mark interval; labelled where a label finds room
// inside the plot, the ends of every track first. With many tracks only the
// ends, without labels.
std::string YearMarks(const Drawing& drawing) {
    app_detail::SvgLabelPlacer placer({kPlotLeft + 2, kPlotTop + 2, kPlotRight - 2, kPlotBottom - 2});
    std::string marks, labels;
    for (const bool ends : {true, false})
        for (std::size_t t = 0; t < drawing.tracks.size(); ++t) {
            const std::vector<TrackPoint>& points = drawing.trackPoints[t];
            for (std::size_t i = 0; i < points.size(); ++i) {
                const bool end = i == 0 || i + 1 == points.size();
                const std::int64_t start = points[i].block * drawing.blockLength;
                const bool marked = end ? ends : !ends && drawing.LabelsYears() && start % drawing.markInterval == 0;
                if (!marked) continue;
                const std::int64_t year = i == 0 ? points[i].firstYear : end ? points[i].lastYear : start;
                marks += Circle(points[i].x, points[i].y, end ? 3.0 : 2.0) +
                         (i == 0 ? std::string(" fill=\"white\" stroke=\"") + drawing.Colour(t) +
                                       "\" stroke-width=\"1.5\"/>\n"
                                 : std::string(" fill=\"") + drawing.Colour(t) + "\"/>\n");
                const std::string text = std::to_string(year);
                SvgLabelPosition position;
                if (drawing.LabelsYears() &&
                    placer.Place(points[i].x, points[i].y, SvgTextWidth(text, kYearFont), kYearFont, position))
                    labels += Text(
                        position.x, position.y, text,
                        std::string(" text-anchor=\"") + position.anchor + "\" fill=\"" + drawing.Colour(t) + "\"");
            }
        }
    return "<g class=\"year-marks\" stroke=\"white\" stroke-width=\"0.8\">\n" + marks + "</g>\n" +
           "<g class=\"year-labels\" font-size=\"" + SvgNumber(kYearFont) +
           "\" stroke=\"white\" stroke-width=\"3\" paint-order=\"stroke\">\n" + labels + "</g>\n";
}

// The axes, with ticks at round values whose labels keep apart, and their
// titles.
std::string Axes(const Drawing& drawing, const Frame& frame) {
    std::string svg = "<g class=\"axes\" stroke=\"black\">\n" + Line(kPlotLeft, kPlotBottom, kPlotRight, kPlotBottom) +
                      Line(kPlotLeft, kPlotBottom, kPlotLeft, kPlotTop) + "</g>\n";
    double step = RoundLength(frame.Log10Length((kPlotRight - kPlotLeft) / 5), true);
    for (int tries = 0; tries < 8; ++tries) {
        double widest = 0.0;
        frame.ForEachTick(true, step, [&](double value, double) {
            widest = std::max(widest, SvgTextWidth(SvgTickLabel(value, step), kFont));
        });
        if (frame.Pixels(step) >= widest + 12.0) break;
        step = NextRoundLength(step);
    }
    svg += "<g class=\"ticks\">\n";
    frame.ForEachTick(true, step, [&](double value, double x) {
        svg += Line(x, kPlotBottom, x, kPlotBottom + 5, " stroke=\"black\"") +
               Text(x, kPlotBottom + 18, SvgTickLabel(value, step), " text-anchor=\"middle\"");
    });
    double widestY = 0.0;
    frame.ForEachTick(false, step, [&](double value, double y) {
        const std::string label = SvgTickLabel(value, step);
        widestY = std::max(widestY, SvgTextWidth(label, kFont));
        svg += Line(kPlotLeft - 5, y, kPlotLeft, y, " stroke=\"black\"") +
               Text(kPlotLeft - 8, y + 4, label, " text-anchor=\"end\"");
    });
    svg += "</g>\n" + Text((kPlotLeft + kPlotRight) / 2, kPlotBottom + 42, "x (" + drawing.unit + ")",
                           " class=\"axis-title\" text-anchor=\"middle\"");
    // The y title reads upwards, left of the widest label.
    const double titleX = std::max(10.0, kPlotLeft - 8 - widestY - 7);
    return svg + "<text class=\"axis-title\" transform=\"translate(" + SvgNumber(titleX) + "," +
           SvgNumber((kPlotTop + kPlotBottom) / 2) + ") rotate(-90)\" text-anchor=\"middle\">y (" +
           SvgEscape(drawing.unit) + ")</text>\n";
}

// The legend, right of the plot: the patches, the home ranges, and as many
// tracks as leave room for the north arrow, the last line telling how many
// more there are.
std::string Legend(const Drawing& drawing) {
    std::string svg = "<g class=\"legend\">\n";
    double y = kPlotTop + 10;
    const double textX = kColumnLeft + 28, symbol = std::max(drawing.radius, 4.0);
    const auto entry = [&](const std::string& symbolElement, const std::string& text, double height) {
        svg += symbolElement + Text(textX, y + 4, app_detail::SvgShortened(text, 19));
        y += height;
    };
    const bool hasYears = drawing.landscape.hasYears;
    if (hasYears)
        entry(Circle(kColumnLeft + 10, y, symbol) + " fill=\"" + kOccupiedColour + "\"/>\n",
              "occupied in " + drawing.LastYear(), 20);
    entry(Circle(kColumnLeft + 10, y, symbol) + " fill=\"white\" stroke=\"" + kOccupiedColour + "\" stroke-width=\"" +
              SvgNumber(std::max(drawing.ring, 1.0)) + "\"/>\n",
          hasYears ? "not occupied" : "patch", 20);
    if (hasYears) {
        const auto rangeSymbol = [&](const char* colour, const char* dash) {
            return "<rect x=\"" + SvgNumber(kColumnLeft) + "\" y=\"" + SvgNumber(y - 6) +
                   "\" width=\"20\" height=\"12\" fill=\"" + colour + "\" fill-opacity=\"0.1\" stroke=\"" + colour +
                   "\"" + dash + "/>\n";
        };
        entry(rangeSymbol(kFirstRangeColour, " stroke-dasharray=\"6 4\""), "home range " + drawing.FirstYear(), 20);
        entry(rangeSymbol(kLastRangeColour, ""), "home range " + drawing.LastYear(), 20);
    }
    const std::size_t count = drawing.tracks.size();
    if (!drawing.LabelsYears()) {
        entry(Circle(kColumnLeft + 10, y, 3) + " fill=\"white\" stroke=\"black\" stroke-width=\"1.5\"/>\n",
              "start of a track", 18);
        entry(Circle(kColumnLeft + 10, y, 3) + "/>\n", "end of a track", 20);
    }
    if (count > 1) {
        svg += Text(kColumnLeft, y + 4, "weighted centres");
        y += 20;
    }
    const auto room = static_cast<std::size_t>((450.0 - y) / 18.0);
    for (std::size_t t = 0; t < count; ++t) {
        if (count > room && t + 1 == room) {
            entry("", "and " + std::to_string(count - t) + " more", 18);
            break;
        }
        entry(Line(kColumnLeft, y, kColumnLeft + 20, y,
                   std::string(" stroke=\"") + drawing.Colour(t) + "\" stroke-width=\"" +
                       SvgNumber(std::max(drawing.trackWidth, 1.5)) + "\"" + drawing.Dash(t)),
              drawing.tracks[t].label, 18);
    }
    if (drawing.blockLength > 1)
        svg += Text(textX, y + 4, std::to_string(drawing.blockLength) + "-year means", " fill=\"#555555\"");
    return svg + "</g>\n";
}

// The north arrow and the scale bar, a round length of at most 100 pixels.
std::string NorthArrowAndScaleBar(const Drawing& drawing, const Frame& frame) {
    const double x = kColumnLeft + 12;
    std::string svg = "<g class=\"north-arrow\">\n<polygon points=\"" + SvgNumber(x) + ",478 " + SvgNumber(x - 7) +
                      ",500 " + SvgNumber(x) + ",495 " + SvgNumber(x + 7) + ",500\"/>\n" +
                      Text(x, 472, "N", " text-anchor=\"middle\" font-weight=\"bold\"") + "</g>\n";
    const double length = RoundLength(frame.Log10Length(100.0), false);
    const double bar = frame.Pixels(length);
    if (std::isfinite(length) && bar > 0.0 && bar <= kColumnRight - kColumnLeft)
        svg += "<g class=\"scale-bar\">\n<rect x=\"" + SvgNumber(kColumnLeft) + "\" y=\"540\" width=\"" +
               SvgNumber(bar) + "\" height=\"5\"/>\n" +
               Text(kColumnLeft, 532, SvgTickLabel(length, length) + " " + drawing.unit) + "</g>\n";
    return svg;
}

}  // namespace

TSvgMap::Landscape TSvgMap::LandscapeOf(TPatches* patches) {
    Landscape landscape;
    landscape.resolution = patches->GetResolution();
    const std::vector<std::int32_t> years = TCentroidTools::MakeYearList(patches);
    landscape.hasYears = !years.empty();
    if (landscape.hasYears) landscape.firstYear = years.front(), landscape.lastYear = years.back();
    const auto occupied = [&](const TPatch* patch, std::int32_t year) {
        return landscape.hasYears && patch->HasYear(year) && patch->GetYear(year) > 0.0;
    };
    landscape.patches.reserve(static_cast<std::size_t>(patches->GetNumPatches()));
    patches->ForEachPatch([&](const TPatch* patch) {
        landscape.patches.push_back({patch->GetName(), patch->GetX(), patch->GetY(),
                                     occupied(patch, landscape.firstYear), occupied(patch, landscape.lastYear)});
    });
    return landscape;
}

TSvgMap::Track TSvgMap::WeightedCentreTrack(TPatches* patches, std::string label) {
    Track track;
    track.label = std::move(label);
    track.resolution = patches->GetResolution();
    const std::unique_ptr<TCentroids> centres(TCentroidTools::WeightedMeans(patches));
    centres->ForEachPoint([&](std::int32_t year, double x, double y) {
        track.years.push_back(year);
        track.x.push_back(x);
        track.y.push_back(y);
    });
    return track;
}

void TSvgMap::CheckResolution(double resolution, const Options& options) { Scale(resolution, options.km, "the map"); }

TSvgMap::Result TSvgMap::Draw(TPatches* patches, const Options& options) {
    return Draw(LandscapeOf(patches), {WeightedCentreTrack(patches, "weighted centre")}, options);
}

std::string TSvgMap::Make(TPatches* patches, bool km) {
    Options options;
    options.km = km;
    return Draw(patches, options).svg;
}

TSvgMap::Result TSvgMap::Draw(const Landscape& landscape, const std::vector<Track>& tracks, const Options& options) {
    const double scale = Scale(landscape.resolution, options.km, "the map");
    std::vector<double> trackScales;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        CheckTrack(tracks[i], i);
        trackScales.push_back(Scale(tracks[i].resolution, options.km, "track " + std::to_string(i + 1)));
    }
    Result result;
    Drawing drawing(landscape, tracks, options.km ? "km" : "map units");

    // The view holds every finite patch and track point.
    std::vector<SvgPoint> extent;
    for (std::size_t i = 0; i < landscape.patches.size(); ++i) {
        const double x = landscape.patches[i].x * scale, y = landscape.patches[i].y * scale;
        if (!std::isfinite(x) || !std::isfinite(y)) {
            ++result.patchesLeftOut;
            continue;
        }
        extent.push_back({x, y});
        drawing.drawn.push_back(i);
    }
    for (std::size_t t = 0; t < tracks.size(); ++t)
        for (std::size_t i = 0; i < tracks[t].years.size(); ++i) {
            const double x = tracks[t].x[i] * trackScales[t], y = tracks[t].y[i] * trackScales[t];
            if (std::isfinite(x) && std::isfinite(y)) extent.push_back({x, y});
        }
    const Frame frame(extent);
    for (std::size_t k = 0; k < drawing.drawn.size(); ++k)
        drawing.pixels.push_back({frame.X(extent[k].x), frame.Y(extent[k].y)});
    extent = {};
    SizeMarkers(drawing);
    DivideTracks(drawing, trackScales, frame);

    std::string& svg = result.svg;
    const std::string width = SvgNumber(kWidth), height = SvgNumber(kHeight);
    svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width +
          "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
          "\" font-family=\"sans-serif\" font-size=\"" + SvgNumber(kFont) + "\">\n";
    if (!options.title.empty()) svg += "<title>" + SvgEscape(options.title) + "</title>\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n<rect class=\"plot\" x=\"" + SvgNumber(kPlotLeft) +
           "\" y=\"" + SvgNumber(kPlotTop) + "\" width=\"" + SvgNumber(kPlotRight - kPlotLeft) + "\" height=\"" +
           SvgNumber(kPlotBottom - kPlotTop) + "\" fill=\"none\" stroke=\"#d0d0d0\"/>\n";
    svg += HomeRanges(drawing) + PatchMarkers(drawing) + TrackLines(drawing) + YearMarks(drawing) +
           Axes(drawing, frame) + Titles(drawing, options.title, result.patchesLeftOut) + Legend(drawing) +
           NorthArrowAndScaleBar(drawing, frame) + "</svg>\n";
    return result;
}
