/*
 * Draws a patch map as an SVG string: the patches, the track of the weighted centre, and the
 * convex hulls of the occupied patches in the first and last year. Make finds one extent over the
 * patches and the finite track points, pads it by 5%, and builds a Frame with a single scale for
 * both axes. Every element is then appended as text in drawing order (axes, hulls, patches, track,
 * legend), so later elements lie on top. With km, coordinates are multiplied by the resolution.
 */
#include "cli/TSvgMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "analysis/TCentroidTools.h"
#include "geometry/TPointTools.h"
#include "model/TCentroids.h"

namespace {

// The plot area is what the margins leave: 800 − 80 − 210 = 510 wide and 640 − 30 − 60 = 550 high.
constexpr double kWidth = 800.0;
constexpr double kHeight = 640.0;
constexpr double kLeft = 80.0;     // room for the Y axis labels
constexpr double kRight = 210.0;   // room for the legend
constexpr double kTop = 30.0;
constexpr double kBottom = 60.0;   // room for the X axis labels

// Every drawing position is written with two decimals.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string Label(double value) {
    char text[32];
    // Values within 1e-12 of zero print as 0, so a tick that lands a rounding error from zero is
    // not labelled with a tiny exponent.
    std::snprintf(text, sizeof text, "%.6g", std::abs(value) < 1e-12 ? 0.0 : value);
    return text;
}

// The text with the XML specials escaped; control characters and bytes of
// malformed UTF-8 become '?'.
std::string Escape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            // The lead byte sets the length: 0xC2 to 0xDF two bytes, 0xE0 to 0xEF three, 0xF0 to
            // 0xF4 four. Lead bytes 0x80 to 0xC1, and 0xF5 and above, count as invalid.
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
            bool valid = length > 0 && byte < 0xF5 && i + length <= text.size();
            for (std::size_t k = 1; valid && k < length; ++k)
                valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
            if (!valid) {
                out += '?';
                continue;
            }
            out.append(text, i, length);
            // Skips the continuation bytes just copied; the loop's ++i then moves past the last of
            // them.
            i += length - 1;
        } else if (byte < 0x20 || byte == 0x7F) {
            out += '?';
        } else if (byte == '&') {
            out += "&amp;";
        } else if (byte == '<') {
            out += "&lt;";
        } else if (byte == '>') {
            out += "&gt;";
        } else if (byte == '"') {
            out += "&quot;";
        } else {
            out += text[i];
        }
    }
    return out;
}

// A tick spacing of 1, 2 or 5 times a power of ten giving about five ticks.
double TickStep(double range) {
    // For a range of 37, raw is 7.4 and power is 1; 7.4 is above 1, 2 and 5, so the step is 10.
    // For a range of 9, raw is 1.8 and the step is 2.
    const double raw = range / 5.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0})
        if (raw <= factor * power) return factor * power;
    return 10.0 * power;
}

// Map coordinates to drawing coordinates, one scale for both axes.
struct Frame {
    double minX, minY, scale;
    double X(double x) const { return kLeft + (x - minX) * scale; }
    // Flipped, so a larger map y is drawn higher, measured up from the bottom margin.
    double Y(double y) const { return kHeight - kBottom - (y - minY) * scale; }
};

// The corners are in map units, so they are scaled here before the frame maps them.
std::string Polygon(const std::vector<TPoint*>& corners, const Frame& frame, double scale, const char* style) {
    std::string points;
    for (TPoint* corner : corners)
        points += Number(frame.X(corner->X() * scale)) + "," + Number(frame.Y(corner->Y() * scale)) + " ";
    return "<polygon class=\"mcp\" points=\"" + points + "\" " + style + "/>\n";
}

// The hull corners of the year's occupied patches; the caller owns them.
std::vector<std::unique_ptr<TPoint>> Hull(TPatches* patches, std::int32_t year) {
    // owned frees the input points when the function returns; corners takes ownership of the
    // returned hull corners on their own.
    std::vector<std::unique_ptr<TPoint>> owned;
    std::vector<TPoint*> points = TCentroidTools::GetNonzeroPoints(patches, year);
    for (TPoint* point : points) owned.emplace_back(point);
    std::vector<std::unique_ptr<TPoint>> corners;
    for (TPoint* corner : TPointTools::FindConvexHull(points)) corners.emplace_back(corner);
    return corners;
}

std::vector<TPoint*> Raw(const std::vector<std::unique_ptr<TPoint>>& points) {
    std::vector<TPoint*> raw;
    for (const auto& point : points) raw.push_back(point.get());
    return raw;
}

}  // namespace

std::string TSvgMap::Make(TPatches* patches, bool km) {
    const double scale = km ? patches->GetResolution() : 1.0;
    const std::string unit = km ? "km" : "map units";
    const std::vector<std::int32_t> years = TCentroidTools::MakeYearList(patches);
    const std::unique_ptr<TCentroids> track(TCentroidTools::WeightedMeans(patches));

    // The extent of the patches and the finite track points.
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    const auto extend = [&](double x, double y) {
        // Non-finite points, such as years with no centre, are left out of the extent.
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    patches->ForEachPatch([&](const TPatch* patch) { extend(patch->GetX() * scale, patch->GetY() * scale); });
    track->ForEachPoint([&](std::int32_t, double x, double y) { extend(x * scale, y * scale); });
    // With no finite point at all, the extent stays inverted at ±infinity, so it collapses to the
    // origin.
    if (minX > maxX) minX = maxX = minY = maxY = 0.0;
    // A pad of at least 1e-9 keeps each side nonzero when all points share an x or a y, so the
    // scale never divides by zero.
    const double padX = std::max((maxX - minX) * 0.05, 1e-9), padY = std::max((maxY - minY) * 0.05, 1e-9);
    minX -= padX, maxX += padX, minY -= padY, maxY += padY;
    const double plotWidth = kWidth - kLeft - kRight, plotHeight = kHeight - kTop - kBottom;
    // The smaller fit sets the single scale. A padded extent 1000 wide and 500 high gives
    // min(510/1000, 550/500) = 0.51.
    const Frame frame{minX, minY, std::min(plotWidth / (maxX - minX), plotHeight / (maxY - minY))};

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(kWidth) + "\" height=\"" +
                      Number(kHeight) + "\" viewBox=\"0 0 " + Number(kWidth) + " " + Number(kHeight) +
                      "\" font-family=\"sans-serif\" font-size=\"12\">\n"
                      "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";

    // Axes with ticks, from the lower left corner of the plot.
    const double right = frame.X(maxX), top = frame.Y(maxY);
    // right and top are the plot's real edges. On the axis that did not set the scale they fall
    // short of the margins.
    svg += "<g class=\"axes\" stroke=\"black\">\n<line x1=\"" + Number(kLeft) + "\" y1=\"" +
           Number(frame.Y(minY)) + "\" x2=\"" + Number(right) + "\" y2=\"" + Number(frame.Y(minY)) + "\"/>\n";
    svg += "<line x1=\"" + Number(kLeft) + "\" y1=\"" + Number(frame.Y(minY)) + "\" x2=\"" + Number(kLeft) +
           "\" y2=\"" + Number(top) + "\"/>\n</g>\n<g class=\"ticks\">\n";
    const double stepX = TickStep(maxX - minX), stepY = TickStep(maxY - minY);
    // Ticks start at the first multiple of the step at or above the minimum: with minX at 12.3 and
    // a step of 5, the first tick is at 15.
    for (double x = std::ceil(minX / stepX) * stepX; x <= maxX; x += stepX)
        svg += "<line x1=\"" + Number(frame.X(x)) + "\" y1=\"" + Number(frame.Y(minY)) + "\" x2=\"" +
               Number(frame.X(x)) + "\" y2=\"" + Number(frame.Y(minY) + 5) + "\" stroke=\"black\"/><text x=\"" +
               Number(frame.X(x)) + "\" y=\"" + Number(frame.Y(minY) + 18) + "\" text-anchor=\"middle\">" +
               Label(x) + "</text>\n";
    for (double y = std::ceil(minY / stepY) * stepY; y <= maxY; y += stepY)
        svg += "<line x1=\"" + Number(kLeft - 5) + "\" y1=\"" + Number(frame.Y(y)) + "\" x2=\"" + Number(kLeft) +
               "\" y2=\"" + Number(frame.Y(y)) + "\" stroke=\"black\"/><text x=\"" + Number(kLeft - 8) +
               "\" y=\"" + Number(frame.Y(y) + 4) + "\" text-anchor=\"end\">" + Label(y) + "</text>\n";
    svg += "</g>\n<text class=\"axis-title\" x=\"" + Number((kLeft + right) / 2) + "\" y=\"" +
           Number(frame.Y(minY) + 42) + "\" text-anchor=\"middle\">x (" + unit + ")</text>\n";
    svg += "<text class=\"axis-title\" transform=\"translate(" + Number(kLeft - 55) + "," +
           Number((top + frame.Y(minY)) / 2) + ") rotate(-90)\" text-anchor=\"middle\">y (" + unit + ")</text>\n";

    // The home ranges of the first and the last year.
    if (!years.empty()) {
        // The vector that Hull returns lives until the end of this full expression, so the
        // pointers from Raw stay valid while Polygon reads them.
        svg += Polygon(Raw(Hull(patches, years.front())), frame, scale,
                       "fill=\"#4a90d9\" fill-opacity=\"0.12\" stroke=\"#4a90d9\" stroke-dasharray=\"6 4\"");
        svg += Polygon(Raw(Hull(patches, years.back())), frame, scale,
                       "fill=\"#d9534f\" fill-opacity=\"0.12\" stroke=\"#d9534f\"");
    }

    // The patches, with their names as titles.
    svg += "<g class=\"patches\" stroke=\"#2e7d32\" stroke-width=\"1.5\">\n";
    patches->ForEachPatch([&](const TPatch* patch) {
        // HasYear is checked first, so GetYear is asked only for a year the patch holds; a patch
        // counts as occupied only with a value above zero in the last year.
        const bool occupied = !years.empty() && patch->HasYear(years.back()) && patch->GetYear(years.back()) > 0.0;
        svg += "<circle class=\"patch\" cx=\"" + Number(frame.X(patch->GetX() * scale)) + "\" cy=\"" +
               Number(frame.Y(patch->GetY() * scale)) + "\" r=\"6\" fill=\"" + (occupied ? "#2e7d32" : "white") +
               "\"><title>" + Escape(patch->GetName()) + "</title></circle>\n";
    });
    svg += "</g>\n";

    // The weighted centre's track, broken where a year has no centre.
    std::string path;
    // pen records whether the path has a current point. After a non-finite year it is false, so
    // the next point opens a new subpath with M instead of drawing L across the gap.
    bool pen = false;
    std::int32_t firstYear = 0, lastYear = 0;
    double firstX = 0, firstY = 0, lastX = 0, lastY = 0;
    bool any = false;
    track->ForEachPoint([&](std::int32_t year, double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) {
            pen = false;
            return;
        }
        const double drawX = frame.X(x * scale), drawY = frame.Y(y * scale);
        path += (pen ? "L" : "M") + Number(drawX) + " " + Number(drawY) + " ";
        pen = true;
        // The first and last finite points are kept so they can be marked with their years.
        if (!any) firstYear = year, firstX = drawX, firstY = drawY;
        lastYear = year, lastX = drawX, lastY = drawY;
        any = true;
    });
    if (any) {
        svg += "<path class=\"track\" d=\"" + path + "\" fill=\"none\" stroke=\"black\" stroke-width=\"1.5\"/>\n";
        svg += "<circle cx=\"" + Number(firstX) + "\" cy=\"" + Number(firstY) + "\" r=\"3\"/><text class=\"year\" x=\"" +
               Number(firstX + 6) + "\" y=\"" + Number(firstY - 6) + "\">" + std::to_string(firstYear) + "</text>\n";
        svg += "<circle cx=\"" + Number(lastX) + "\" cy=\"" + Number(lastY) + "\" r=\"3\"/><text class=\"year\" x=\"" +
               Number(lastX + 6) + "\" y=\"" + Number(lastY - 6) + "\">" + std::to_string(lastYear) + "</text>\n";
    }

    // The legend, right of the plot.
    const double legendX = kWidth - kRight + 20;
    // With no years, the legend's labels carry no year.
    const std::string first = years.empty() ? "" : " " + std::to_string(years.front());
    const std::string last = years.empty() ? "" : " " + std::to_string(years.back());
    svg += "<g class=\"legend\">\n"
           "<circle cx=\"" + Number(legendX + 10) + "\" cy=\"" + Number(kTop + 10) +
           "\" r=\"6\" fill=\"#2e7d32\" stroke=\"#2e7d32\"/><text x=\"" + Number(legendX + 26) + "\" y=\"" +
           Number(kTop + 14) + "\">occupied in" + last + "</text>\n"
           "<circle cx=\"" + Number(legendX + 10) + "\" cy=\"" + Number(kTop + 34) +
           "\" r=\"6\" fill=\"white\" stroke=\"#2e7d32\" stroke-width=\"1.5\"/><text x=\"" + Number(legendX + 26) +
           "\" y=\"" + Number(kTop + 38) + "\">not occupied</text>\n"
           "<line x1=\"" + Number(legendX) + "\" y1=\"" + Number(kTop + 58) + "\" x2=\"" + Number(legendX + 20) +
           "\" y2=\"" + Number(kTop + 58) + "\" stroke=\"black\" stroke-width=\"1.5\"/><text x=\"" +
           Number(legendX + 26) + "\" y=\"" + Number(kTop + 62) + "\">weighted centre</text>\n"
           "<rect x=\"" + Number(legendX) + "\" y=\"" + Number(kTop + 74) +
           "\" width=\"20\" height=\"12\" fill=\"#4a90d9\" fill-opacity=\"0.12\" stroke=\"#4a90d9\" "
           "stroke-dasharray=\"6 4\"/><text x=\"" + Number(legendX + 26) + "\" y=\"" + Number(kTop + 84) +
           "\">home range" + first + "</text>\n"
           "<rect x=\"" + Number(legendX) + "\" y=\"" + Number(kTop + 98) +
           "\" width=\"20\" height=\"12\" fill=\"#d9534f\" fill-opacity=\"0.12\" stroke=\"#d9534f\"/><text x=\"" +
           Number(legendX + 26) + "\" y=\"" + Number(kTop + 108) + "\">home range" + last + "</text>\n"
           "</g>\n</svg>\n";
    return svg;
}
