#pragma once

#include <vector>

// Places the labels of points on a drawing so that no two overlap.
namespace app_detail {

// An upright box on the drawing, in pixels (y grows downwards).
struct SvgBox {
    double left, top, right, bottom;

    // Whether the boxes share more than an edge.
    bool Overlaps(const SvgBox& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    bool Inside(const SvgBox& area) const {
        return left >= area.left && right <= area.right && top >= area.top && bottom <= area.bottom;
    }
};

// A label's text position: its x, its baseline y and the text-anchor value.
struct SvgLabelPosition {
    double x, y;
    const char* anchor;  // "start", "middle" or "end"
};

// The box of a label of the width at the position, for the font size: from
// 0.75 of the size above the baseline to 0.25 below it.
SvgBox SvgLabelBox(const SvgLabelPosition& position, double width, double fontSize);

// The boxes taken on a drawing so far. Not for use from several threads at
// once.
class SvgLabelPlacer {
public:
    // Labels are placed inside the area only.
    explicit SvgLabelPlacer(const SvgBox& area);

    // Labels placed later keep clear of the box.
    void Reserve(const SvgBox& box);

    // Tries positions around the point (x, y), near ones first (right above,
    // right below, left above, left below, above, below; then the same
    // farther out), and takes the first whose box of the width and font
    // size lies inside the area and clear of every box taken before. False,
    // with nothing taken, when none is.
    bool Place(double x, double y, double width, double fontSize, SvgLabelPosition& position);

private:
    SvgBox area;
    std::vector<SvgBox> taken;
};

}  // namespace app_detail
