// LineRenderer: a polyline with a width, a colour blend and a scrolling dash texture.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Ribbon.h"
#include "platform/render/Texture.h"
#include "platform/render/WorldRenderer.h"

namespace hexpeg::platform {

/// How the texture lies along the line.
enum class LineTextureMode {
    Tile,     ///< one repetition every `textureTileLength` world units
    Stretch,  ///< once over the whole line
};

/// Points are world positions (or local to the entity with useWorldSpace off). The texture's
/// middle row modulates the colour along the line, so a texture of opaque and clear texels
/// makes dashes; moving the texture offset crawls them along.
class LineRenderer : public WorldRenderer {
public:
    int positionCount() const { return static_cast<int>(points_.size()); }
    /// Grows with points at the origin or drops the last ones.
    void SetPositionCount(int count);
    /// Ignored outside [0, positionCount()).
    void SetPosition(int index, Vec3 position);
    /// The origin outside [0, positionCount()).
    Vec3 GetPosition(int index) const;
    /// Replaces all points.
    void SetPositions(const Vec3* positions, int count);

    bool useWorldSpace = true;  ///< off: points are in the entity's space (widths stay world units)
    float startWidth = 0.1f;    ///< world units, at the first point
    float endWidth = 0.1f;      ///< world units, at the last point
    Color startColor = Color::White();  ///< at the first point, blended along the length
    Color endColor = Color::White();    ///< at the last point
    /// The dash pattern (null: a solid line). Bilinear textures give soft dash ends.
    TexturePtr texture;
    LineTextureMode textureMode = LineTextureMode::Tile;  ///< how the texture lies along
    float textureTileLength = 1.0f;  ///< world units per repetition in Tile mode

    /// The main texture offset along the line, in repetitions (the y offset is always 0).
    float textureOffset() const { return textureOffset_; }
    void SetTextureOffset(float offset) { textureOffset_ = offset; }

    /// Draws the line as a soft-edged ribbon.
    void Render(DrawContext& context) override;

private:
    std::vector<Vec3> points_;
    std::vector<RibbonPoint> ribbon_;  // reused every frame
    std::vector<float> lengths_;
    float textureOffset_ = 0.0f;
};

}  // namespace hexpeg::platform
