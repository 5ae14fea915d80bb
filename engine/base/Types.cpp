/*
 * Holds the geometry that needs more than one expression or the maths library: vector length,
 * undoing a transform, and the upright box around a transformed rectangle.
 */
#include "engine/base/Types.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

float Vec2::length() const {
    return std::hypot(x, y);
}

AffineTransform AffineTransform::inverse() const {
    const float det = a * d - b * c;
    if (det == 0.0f) return identity();  // a collapsed node: no point maps back
    const float inv = 1.0f / det;
    AffineTransform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The linear part of the inverse applied to the negated translation. With a = d = 2, tx = 10
    // and the rest 0, inv is 0.25 and tx becomes -5, so x = 10 maps back to 0.
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

Rect AffineTransform::applyToRect(const Rect& rect) const {
    // Upright (no turn or shear; the list, a scissor, most sprites): two corners tell it.
    if (b == 0 && c == 0) {
        float x0 = a * rect.getMinX() + tx, x1 = a * rect.getMaxX() + tx;
        float y0 = d * rect.getMinY() + ty, y1 = d * rect.getMaxY() + ty;
        // A negative scale mirrors the corners: a = -1 turns 2..10 into -2..-10, and the swap
        // keeps the width positive.
        if (x1 < x0) std::swap(x0, x1);
        if (y1 < y0) std::swap(y0, y1);
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    const Vec2 corners[4] = {
        apply({rect.getMinX(), rect.getMinY()}),
        apply({rect.getMaxX(), rect.getMinY()}),
        apply({rect.getMinX(), rect.getMaxY()}),
        apply({rect.getMaxX(), rect.getMaxY()}),
    };
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
