/*
 * Places a label by trying six positions around a point, first at a gap of 5 and then at 12, and
 * taking the first whose box lies inside the area and overlaps no box in taken. Both Reserve and
 * every successful Place add to taken, so earlier calls win the space.
 */
#include "app/detail/SvgLabelPlacer.h"

namespace app_detail {

SvgBox SvgLabelBox(const SvgLabelPosition& position, double width, double fontSize) {
    const char first = position.anchor[0];
    // The first letter of the anchor decides the box. For 's' the text runs right of x, for 'e' it
    // runs left, and otherwise it is centred: width 40 at x 100 centred gives left 80.
    const double left = first == 's' ? position.x : first == 'e' ? position.x - width : position.x - width / 2;
    return {left, position.y - 0.75 * fontSize, left + width, position.y + 0.25 * fontSize};
}

SvgLabelPlacer::SvgLabelPlacer(const SvgBox& area) : area(area) {}

void SvgLabelPlacer::Reserve(const SvgBox& box) { taken.push_back(box); }

bool SvgLabelPlacer::Place(double x, double y, double width, double fontSize, SvgLabelPosition& position) {
    for (const double gap : {5.0, 12.0}) {
        // The baseline below is gap plus the 0.75 ascent under y, so the box's top sits gap below
        // the point.
        const double above = y - gap, below = y + gap + 0.75 * fontSize;
        const SvgLabelPosition candidates[] = {{x + gap, above, "start"},
                                               {x + gap, below, "start"},
                                               {x - gap, above, "end"},
                                               {x - gap, below, "end"},
                                               {x, above - 0.25 * fontSize, "middle"},
                                               {x, below, "middle"}};
        for (const SvgLabelPosition& candidate : candidates) {
            const SvgBox box = SvgLabelBox(candidate, width, fontSize);
            if (!box.Inside(area)) continue;
            bool clear = true;
            // Each candidate is checked against every box taken so far.
            for (const SvgBox& other : taken) clear = clear && !box.Overlaps(other);
            if (!clear) continue;
            taken.push_back(box);
            position = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace app_detail
