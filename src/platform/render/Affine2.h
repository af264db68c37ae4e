// Affine2: a 2D affine map, how drawing places local geometry on the screen.
#pragma once

#include <cmath>

#include "platform/core/Math.h"

namespace hexpeg::platform {

/// x' = a·x + c·y + tx, y' = b·x + d·y + ty. Composes right to left: (A * B)(p) = A(B(p)).
struct Affine2 {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;  ///< identity by default

    /// The image of a point.
    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// Only the linear part (a direction or a size, not a point).
    constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    /// This map after `o`.
    constexpr Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    /// The area scale (negative when mirrored, zero when flattened).
    constexpr float Determinant() const { return a * d - b * c; }
    /// The inverse map; the identity when this one is singular (a zero scale).
    Affine2 Inverse() const {
        const float det = Determinant();
        if (std::fabs(det) < 1e-12f) return {};
        const float id = 1.0f / det;
        const float ia = d * id, ib = -b * id, ic = -c * id, idd = a * id;
        return {ia, ib, ic, idd, -(ia * tx + ic * ty), -(ib * tx + idd * ty)};
    }
    /// Without the translation.
    constexpr Affine2 Linear() const { return {a, b, c, d, 0.0f, 0.0f}; }

    /// Moves by `t`.
    static constexpr Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    /// Scales each axis.
    static constexpr Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    /// Counter-clockwise by `degrees` in a y-up space.
    static Affine2 Rotate(float degrees) {
        const float r = degrees * Mathf::Deg2Rad;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    /// Translate(position) * Rotate(degrees) * Scale(scale): how an entity places its children.
    static Affine2 TRS(Vec2 position, float degrees, Vec2 scale) {
        Affine2 m = Rotate(degrees);
        m.a *= scale.x, m.b *= scale.x, m.c *= scale.y, m.d *= scale.y;
        m.tx = position.x, m.ty = position.y;
        return m;
    }
};

}  // namespace hexpeg::platform
