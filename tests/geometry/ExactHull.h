#pragma once

// A reference hull in exact integer arithmetic, independent of the
// library's floating-point filter: the doubles of one point set are scaled
// by a common power of two to integers, which are exact, and every
// orientation and area is evaluated on those integers.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PointList.h"

namespace exact_reference {

// A signed integer of 512 bits in two's complement; wraps silently, so the
// scale below keeps every value far inside the range.
class Big {
public:
    static constexpr std::size_t kLimbs = 16;

    Big() { limbs.fill(0); }
    explicit Big(std::int64_t value) {
        const std::uint64_t bits = static_cast<std::uint64_t>(value);
        limbs.fill(value < 0 ? 0xFFFFFFFFu : 0u);
        limbs[0] = static_cast<std::uint32_t>(bits);
        limbs[1] = static_cast<std::uint32_t>(bits >> 32);
    }

    Big operator+(const Big& other) const {
        Big sum;
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < kLimbs; ++i) {
            carry += std::uint64_t{limbs[i]} + other.limbs[i];
            sum.limbs[i] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        return sum;
    }
    Big operator-() const {
        Big negated;
        for (std::size_t i = 0; i < kLimbs; ++i) negated.limbs[i] = ~limbs[i];
        return negated + Big(1);
    }
    Big operator-(const Big& other) const { return *this + -other; }
    Big operator*(const Big& other) const {
        Big product;
        for (std::size_t i = 0; i < kLimbs; ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; i + j < kLimbs; ++j) {
                carry += std::uint64_t{limbs[i]} * other.limbs[j] + product.limbs[i + j];
                product.limbs[i + j] = static_cast<std::uint32_t>(carry);
                carry >>= 32;
            }
        }
        return product;
    }
    Big ShiftedLeft(int bits) const {
        Big shifted;
        const std::size_t limbShift = static_cast<std::size_t>(bits / 32);
        const int bitShift = bits % 32;
        for (std::size_t i = kLimbs; i-- > limbShift;) {
            std::uint64_t part = std::uint64_t{limbs[i - limbShift]} << bitShift;
            if (bitShift != 0 && i > limbShift) part |= limbs[i - limbShift - 1] >> (32 - bitShift);
            shifted.limbs[i] = static_cast<std::uint32_t>(part);
        }
        return shifted;
    }
    int Sign() const {
        if (limbs[kLimbs - 1] >> 31) return -1;
        return std::any_of(limbs.begin(), limbs.end(), [](std::uint32_t l) { return l != 0; }) ? 1 : 0;
    }
    // The nearest double, up to a few units in the last place.
    double ToDouble() const {
        if (Sign() < 0) return -(-*this).ToDouble();
        double value = 0.0;
        for (std::size_t i = kLimbs; i-- > 0;) value = value * 4294967296.0 + limbs[i];
        return value;
    }

private:
    std::array<std::uint32_t, kLimbs> limbs;
};

// The points of one set as integers: coordinate = integer * 2^exponent.
class ScaledSet {
public:
    explicit ScaledSet(const std::vector<XY>& points) {
        for (const XY& p : points)
            for (double v : {p.x, p.y})
                if (v != 0.0) exponent = std::min(exponent, LowestBit(v));
        int highest = exponent;
        for (const XY& p : points)
            for (double v : {p.x, p.y})
                if (v != 0.0) highest = std::max(highest, std::ilogb(v) + 1);
        // Coordinates, their differences and sums of two products must fit.
        EXPECT_LT(highest - exponent, 200) << "point set spans too many binary orders";
    }

    Big Scaled(double v) const {
        if (v == 0.0) return Big();
        const int lowest = LowestBit(v);
        return Big(static_cast<std::int64_t>(std::ldexp(v, -lowest))).ShiftedLeft(lowest - exponent);
    }
    int Exponent() const { return exponent; }

private:
    // The exponent of the lowest mantissa bit of v, so that v / 2^that is
    // an integer of at most 53 bits.
    static int LowestBit(double v) { return std::ilogb(v) - 52; }

    int exponent = INT_MAX;
};

// The corners of the exact hull by gift wrapping with exact turns,
// counterclockwise, each once, none on a side; they begin at the first of
// the lowest points in input order when that is a corner, else at the east
// end of the bottom side.
inline std::vector<XY> Corners(const std::vector<XY>& points) {
    if (points.empty()) return {};
    const ScaledSet scaled(points);
    std::vector<std::array<Big, 2>> at;
    for (const XY& p : points) at.push_back({scaled.Scaled(p.x), scaled.Scaled(p.y)});
    // 1 when c lies left of the directed line a b, -1 right of it, 0 on it.
    auto orientation = [&at](std::size_t a, std::size_t b, std::size_t c) {
        return ((at[b][0] - at[a][0]) * (at[c][1] - at[a][1]) - (at[b][1] - at[a][1]) * (at[c][0] - at[a][0])).Sign();
    };
    auto squaredDistance = [&at](std::size_t a, std::size_t b) {
        const Big dx = at[b][0] - at[a][0];
        const Big dy = at[b][1] - at[a][1];
        return dx * dx + dy * dy;
    };
    std::size_t bottomLeft = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const XY& p = points[i];
        const XY& b = points[bottomLeft];
        if (p.y < b.y || (p.y == b.y && p.x < b.x)) bottomLeft = i;
    }
    std::vector<std::size_t> walk{bottomLeft};
    for (;;) {
        const std::size_t current = walk.back();
        std::size_t next = points.size();
        for (std::size_t q = 0; q < points.size(); ++q) {
            if (points[q] == points[current]) continue;
            if (next == points.size()) {
                next = q;
                continue;
            }
            const int turn = orientation(current, next, q);
            if (turn < 0 || (turn == 0 && (squaredDistance(current, q) - squaredDistance(current, next)).Sign() > 0))
                next = q;
        }
        if (next == points.size() || points[next] == points[walk.front()]) break;
        walk.push_back(next);
    }
    std::vector<XY> corners;
    for (std::size_t i : walk) corners.push_back(points[i]);
    XY start = points.front();
    for (const XY& p : points)
        if (p.y < start.y) start = p;
    if (std::find(corners.begin(), corners.end(), start) == corners.end())
        for (const XY& c : corners)
            if (c.y == start.y && c.x > start.x) start = c;
    std::rotate(corners.begin(), std::find(corners.begin(), corners.end(), start), corners.end());
    return corners;
}

// The exact shoelace area of a polygon, rounded to a double; 0.0 for fewer
// than three corners.
inline double Area(const std::vector<XY>& polygon) {
    if (polygon.size() < 3) return 0.0;
    const ScaledSet scaled(polygon);
    Big twice;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const XY& a = polygon[i];
        const XY& b = polygon[(i + 1) % polygon.size()];
        twice = twice + scaled.Scaled(a.x) * scaled.Scaled(b.y) - scaled.Scaled(b.x) * scaled.Scaled(a.y);
    }
    return std::fabs(std::ldexp(twice.ToDouble(), 2 * scaled.Exponent() - 1));
}

}  // namespace exact_reference
