#pragma once

// Error-free transformations of doubles and the exact orientation test
// built on them. Used inside geometry/ only.
//
// Exactness needs every difference of coordinates, and every product of two
// such differences together with its rounding error, to stay in the normal
// range of doubles: it holds for coordinates that are 0.0 or of magnitude
// from 1e-100 to 1e100.

#include <cmath>

namespace exact {

// a + b = sum + error exactly, sum being the rounded sum.
struct Split {
    double sum;
    double error;
};

inline Split TwoSum(double a, double b) {
    const double sum = a + b;
    const double bVirtual = sum - a;
    const double aVirtual = sum - bVirtual;
    return {sum, (a - aVirtual) + (b - bVirtual)};
}

// As TwoSum, for |a| >= |b| (or a == 0.0).
inline Split FastTwoSum(double a, double b) {
    const double sum = a + b;
    return {sum, b - (sum - a)};
}

inline Split TwoDiff(double a, double b) { return TwoSum(a, -b); }

// a = sum + error exactly, each part with at most 26 significant bits
// (Veltkamp's splitting), so that products of parts are exact.
inline Split Halves(double a) {
    const double scaled = 134217729.0 * a;  // 2^27 + 1
    const double high = scaled - (scaled - a);
    return {high, a - high};
}

// a * b = sum + error exactly, sum being the rounded product (Dekker's
// product: plain multiplications, as std::fma is not exact on every C
// library).
inline Split TwoProduct(double a, double b) {
    const double product = a * b;
    const Split x = Halves(a);
    const Split y = Halves(b);
    const double error = ((x.sum * y.sum - product) + x.sum * y.error + x.error * y.sum) + x.error * y.error;
    return {product, error};
}

namespace detail {

// The sign of (ax - cx) * (by - cy) - (ay - cy) * (bx - cx), summed without
// rounding: each difference is split into its rounded value and its error,
// the eight products of the parts are split again, and the sixteen terms
// are gathered into a nonoverlapping expansion whose largest nonzero
// component carries the sign of the whole.
inline int ExactOrientation(double ax, double ay, double bx, double by, double cx, double cy) {
    const Split acx = TwoDiff(ax, cx);
    const Split bcy = TwoDiff(by, cy);
    const Split acy = TwoDiff(ay, cy);
    const Split bcx = TwoDiff(bx, cx);
    const double left[2] = {acx.sum, acx.error};
    const double leftBy[2] = {bcy.sum, bcy.error};
    const double right[2] = {acy.sum, acy.error};
    const double rightBy[2] = {bcx.sum, bcx.error};
    double expansion[16];
    int length = 0;
    auto grow = [&](double term) {
        for (int i = 0; i < length; ++i) {
            const Split s = TwoSum(term, expansion[i]);
            expansion[i] = s.error;
            term = s.sum;
        }
        expansion[length++] = term;
    };
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            const Split plus = TwoProduct(left[i], leftBy[j]);
            const Split minus = TwoProduct(right[i], rightBy[j]);
            grow(plus.sum);
            grow(plus.error);
            grow(-minus.sum);
            grow(-minus.error);
        }
    for (int i = length - 1; i >= 0; --i)
        if (expansion[i] != 0.0) return expansion[i] > 0.0 ? 1 : -1;
    return 0;
}

}  // namespace detail

// Where c lies seen along the directed line from a to b: 1 to its left
// (a, b, c counterclockwise), -1 to its right, 0 on it. Exact within the
// range above. The rounded determinant decides whenever it exceeds its
// error bound; otherwise the determinant is summed exactly.
inline int Orientation(double ax, double ay, double bx, double by, double cx, double cy) {
    // (3 + 16u) u, u = 2^-53: bounds the rounding error of det relative to
    // |detLeft| + |detRight|. Products of opposite signs cannot cancel and
    // always pass; two zero products are left to the exact sum.
    constexpr double u = 1.0 / 9007199254740992.0;
    constexpr double bound = (3.0 + 16.0 * u) * u;
    const double detLeft = (ax - cx) * (by - cy);
    const double detRight = (ay - cy) * (bx - cx);
    const double det = detLeft - detRight;
    const double error = bound * (std::fabs(detLeft) + std::fabs(detRight));
    if (det > error) return 1;
    if (-det > error) return -1;
    return detail::ExactOrientation(ax, ay, bx, by, cx, cy);
}

}  // namespace exact
