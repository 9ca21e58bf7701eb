/*
 * Finds the median distance to each point's nearest neighbour. The points are bucketed into a grid
 * sized for about one point per cell, and each cell's points are stored contiguously by a counting
 * sort. For each point, rings of cells are then searched outward until no nearer point can remain,
 * and nth_element picks the median.
 */
#include "app/detail/SvgSpacing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace app_detail {

double SvgMedianNearestDistance(const std::vector<SvgPoint>& points) {
    const std::size_t n = points.size();
    if (n < 2) return std::numeric_limits<double>::infinity();
    double left = points[0].x, right = left, top = points[0].y, bottom = top;
    for (const SvgPoint& point : points) {
        left = std::min(left, point.x), right = std::max(right, point.x);
        top = std::min(top, point.y), bottom = std::max(bottom, point.y);
    }
    const double width = right - left, height = bottom - top;
    // All points coincide: every nearest distance is 0, and the cell size below would be 0.
    if (width == 0.0 && height == 0.0) return 0.0;
    // Cells of the side that holds about one point each, also when the points
    // lie on one line.
    const double count = static_cast<double>(n);
    const double cell = std::max(std::sqrt(width * height / count), std::max(width, height) / count);
    const auto columns = static_cast<std::ptrdiff_t>(width / cell) + 1;
    const auto rows = static_cast<std::ptrdiff_t>(height / cell) + 1;
    const auto cellOf = [&](double value, double origin, std::ptrdiff_t cells) {
        // The point on the far edge, where value - origin equals the full extent, would land one
        // cell past the last; the min keeps it in the last cell.
        return std::min(cells - 1, static_cast<std::ptrdiff_t>((value - origin) / cell));
    };
    // The points of each cell, row by row: first[c] to first[c + 1] in order.
    std::vector<std::size_t> first(static_cast<std::size_t>(columns * rows) + 1, 0);
    std::vector<std::size_t> cellOfPoint(n);
    for (std::size_t i = 0; i < n; ++i) {
        cellOfPoint[i] =
            static_cast<std::size_t>(cellOf(points[i].y, top, rows) * columns + cellOf(points[i].x, left, columns));
        ++first[cellOfPoint[i] + 1];
    }
    for (std::size_t c = 1; c < first.size(); ++c) first[c] += first[c - 1];
    std::vector<std::size_t> order(n);
    // Write positions, one per cell, starting at each cell's offset.
    std::vector<std::size_t> next(first.begin(), first.end() - 1);
    for (std::size_t i = 0; i < n; ++i) order[next[cellOfPoint[i]]++] = i;

    std::vector<double> nearest(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::ptrdiff_t column = static_cast<std::ptrdiff_t>(cellOfPoint[i] % static_cast<std::size_t>(columns));
        const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(cellOfPoint[i] / static_cast<std::size_t>(columns));
        double best = std::numeric_limits<double>::infinity();
        // Ring r holds the cells r apart; their points lie at least (r - 1)
        // cells away, so the search ends once that is past the best.
        for (std::ptrdiff_t ring = 0; static_cast<double>(ring - 1) * cell < best; ++ring) {
            // Past both grid dimensions a ring holds no cells.
            if (ring > columns && ring > rows) break;
            for (std::ptrdiff_t r = row - ring; r <= row + ring; ++r) {
                if (r < 0 || r >= rows) continue;
                const bool edgeRow = r == row - ring || r == row + ring;
                // On the ring's top and bottom rows every column is visited. On the rows between,
                // only the two side columns are, by stepping 2 * ring. Ring 0 is an edge row, so
                // it steps by 1.
                for (std::ptrdiff_t c = column - ring; c <= column + ring; c += edgeRow ? 1 : 2 * ring) {
                    if (c >= 0 && c < columns) {
                        const auto index = static_cast<std::size_t>(r * columns + c);
                        for (std::size_t k = first[index]; k < first[index + 1]; ++k) {
                            const std::size_t j = order[k];
                            if (j != i)
                                best = std::min(best, std::hypot(points[j].x - points[i].x, points[j].y - points[i].y));
                        }
                    }
                }
            }
        }
        nearest[i] = best;
    }
    // For an even count this takes the upper middle, without averaging: of 4 distances, the third
    // smallest.
    const auto middle = nearest.begin() + static_cast<std::ptrdiff_t>(n / 2);
    std::nth_element(nearest.begin(), middle, nearest.end());
    return *middle;
}

}  // namespace app_detail
