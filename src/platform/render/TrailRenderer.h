// TrailRenderer: a fading ribbon left behind by a moving entity.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Ribbon.h"
#include "platform/render/WorldRenderer.h"

namespace hexpeg::platform {

/// Records the entity's world position as it moves (each Update, on scaled time) and draws
/// a ribbon through the points younger than `time`, smoothed through its corners. The head
/// follows the entity exactly. Disable the component to hide the trail; Clear() forgets it.
class TrailRenderer : public WorldRenderer {
public:
    float time = 0.35f;                               ///< seconds a point stays
    float startWidth = 0.2f;                          ///< world units at the head
    float endWidth = 0.0f;                            ///< world units at the tail
    Color startColor = Color::White();                ///< at the head
    Color endColor = Color::White().WithAlpha(0.0f);  ///< at the tail
    float minVertexDistance = 0.04f;                  ///< world units between recorded points
    /// When false the trail keeps fading but records no new points.
    bool emitting = true;

    /// Forgets every point (the trail starts again from where the entity is).
    void Clear();
    /// Points recorded and still alive.
    int pointCount() const { return count_; }

    /// Makes room for the points once.
    void Awake() override;
    /// Records the entity's position when it has moved far enough.
    void Update() override;
    /// Draws the ribbon through the live points.
    void Render(DrawContext& context) override;

private:
    struct Point {
        Vec2 position;
        double time;
    };
    static constexpr int kCapacity = 256;
    const Point& At(int i) const { return points_[static_cast<size_t>((head_ + i) % kCapacity)]; }
    void Expire(double now);

    std::vector<Point> points_;  // ring buffer, oldest at head_
    int head_ = 0;
    int count_ = 0;
    std::vector<RibbonPoint> ribbon_;
};

}  // namespace hexpeg::platform
