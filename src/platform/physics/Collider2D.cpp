#include "platform/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace hexpeg::platform {

namespace {
// Box2D welds polygon points closer than half its linear slop and asserts on polygons that
// collapse; anything this small gets no fixture at all.
constexpr float kMinSize = 0.0025f;
constexpr float kMinArea = kMinSize * kMinSize;
constexpr int kMaxPolygonPoints = 8;
// Far beyond any board; keeps Box2D's broad phase away from infinities.
constexpr float kMaxCoordinate = 1e6f;

bool Usable(float f) {
    return std::fabs(f) < kMaxCoordinate;  // false for NaN too
}
bool Usable(Vec2 v) {
    return Usable(v.x) && Usable(v.y);
}

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Welds near points, then gift-wraps, with the same rules as b2PolygonShape::Set so Box2D keeps
// every point it is given. Counter-clockwise; fewer than 3 points means no polygon.
void ConvexHull(const std::vector<Vec2>& in, std::vector<Vec2>& welded, std::vector<Vec2>& hull) {
    welded.clear();
    hull.clear();
    for (const Vec2& v : in) {
        const bool unique = std::none_of(welded.begin(), welded.end(), [&](Vec2 w) {
            return (v - w).SqrMagnitude() < kMinSize * kMinSize;
        });
        if (unique) welded.push_back(v);
    }
    const int n = static_cast<int>(welded.size());
    if (n < 3) return;

    int i0 = 0;
    for (int i = 1; i < n; ++i) {
        const Vec2 p = welded[i];
        if (p.x > welded[i0].x || (p.x == welded[i0].x && p.y < welded[i0].y)) i0 = i;
    }
    int ih = i0;
    for (int guard = 0; guard <= n; ++guard) {
        hull.push_back(welded[ih]);
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            const Vec2 r = welded[ie] - hull.back();
            const Vec2 v = welded[j] - hull.back();
            const float c = Cross(r, v);
            if (c < 0.0f) ie = j;
            if (c == 0.0f && v.SqrMagnitude() > r.SqrMagnitude()) ie = j;
        }
        ih = ie;
        if (ie == i0) return;
    }
    hull.clear();  // never closed: bad input (NaN), no polygon
}

float Area(const Vec2* p, int n) {
    float twice = 0.0f;
    for (int i = 1; i + 1 < n; ++i)
        twice += Cross(p[i] - p[0], p[i + 1] - p[0]);
    return 0.5f * twice;
}
}  // namespace

Collider2D::~Collider2D() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider2D::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    remake_ = true;  // a contact must end as what it began as
    ShapeChanged();
}

void Collider2D::SetOffset(Vec2 offset) {
    if (!Usable(offset)) return;
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::SetDensity(float density) {
    if (!(density >= 0.0f) || !std::isfinite(density)) return;
    density_ = density;
    ShapeChanged();
}

void Collider2D::SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material) {
    material_ = std::move(material);
    ShapeChanged();
}

void Collider2D::ShapeChanged() {
    if (world_) world_->MarkDirty(*this);
}

void Collider2D::OnEnable() {
    entity().scene().physics().AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

Bounds2D Collider2D::bounds() const {
    const Transform& t = transform();
    const Vec3 position = t.position();
    const Vec3 scale = t.lossyScale();
    const float angle = t.eulerAngles().z * Mathf::Deg2Rad;
    std::vector<Piece> pieces;
    ShapeBuilder builder(pieces, {scale.x, scale.y}, offset_, std::cos(angle), std::sin(angle),
                         position.xy());
    BuildShape(builder);
    if (pieces.empty()) return {position.xy(), position.xy()};
    Bounds2D b{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    auto grow = [&b](Vec2 lo, Vec2 hi) {
        b.min = {std::min(b.min.x, lo.x), std::min(b.min.y, lo.y)};
        b.max = {std::max(b.max.x, hi.x), std::max(b.max.y, hi.y)};
    };
    for (const Piece& p : pieces) {
        if (p.count == 0) {
            const Vec2 r{p.radius, p.radius};
            grow(p.points[0] - r, p.points[0] + r);
        }
        for (int i = 0; i < p.count; ++i)
            grow(p.points[i], p.points[i]);
    }
    return b;
}

Vec2 Collider2D::ShapeBuilder::Map(Vec2 local) const {
    const Vec2 s{(local.x + offset_.x) * scale_.x, (local.y + offset_.y) * scale_.y};
    return {move_.x + (s.x * cos_ - s.y * sin_), move_.y + (s.x * sin_ + s.y * cos_)};
}

void Collider2D::ShapeBuilder::AddCircle(Vec2 center, float radius) {
    const float r = radius * std::max(std::fabs(scale_.x), std::fabs(scale_.y));
    if (!(r >= kMinSize) || !Usable(r)) return;
    Piece piece;
    piece.radius = r;
    piece.points[0] = Map(center);
    if (Usable(piece.points[0])) out_.push_back(piece);
}

void Collider2D::ShapeBuilder::AddConvex(const Vec2* points, int count) {
    if (!points || count < 3) return;
    // Shapes are rebuilt only when something changed; the buffers keep their room meanwhile.
    static thread_local std::vector<Vec2> mapped, welded, hull;
    mapped.clear();
    for (int i = 0; i < count; ++i) {
        const Vec2 p = Map(points[i]);
        if (!Usable(p)) return;
        mapped.push_back(p);
    }
    ConvexHull(mapped, welded, hull);
    const int n = static_cast<int>(hull.size());
    if (n < 3) return;
    // Box2D takes at most 8 points: a larger hull becomes a fan of pieces around its first one.
    for (int first = 1; first + 1 < n;) {
        const int last = std::min(first + kMaxPolygonPoints - 2, n - 1);
        Piece piece;
        piece.points[0] = hull[0];
        piece.count = 1;
        for (int i = first; i <= last; ++i)
            piece.points[piece.count++] = hull[i];
        if (Area(piece.points.data(), piece.count) > kMinArea) out_.push_back(piece);
        first = last;
    }
}

}  // namespace hexpeg::platform
