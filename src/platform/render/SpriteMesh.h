// SpriteMesh: the triangles of one sprite-like draw (simple, sliced, tiled, filled).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Affine2.h"
#include "platform/render/Rect.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace hexpeg::platform {

/// How a sprite covers its rectangle.
enum class SpriteDrawMode { Simple, Sliced, Tiled };
/// Which part of the rectangle a partial fill shows.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

/// Everything that decides what one sprite-like draw puts on the screen.
struct SpriteDraw {
    const Texture* texture = nullptr;  ///< null: a solid rectangle in the tint
    Rect source;                       ///< texels from the texture's bottom left; empty: all
    Rect local;                        ///< the covered rectangle, local units, y up
    Affine2 toScreen;                  ///< local units to screen pixels (y down)
    Color tint = Color::White();       ///< multiplies the texels; alpha included
    SpriteDrawMode mode = SpriteDrawMode::Simple;  ///< how the rectangle is covered
    SpriteBorder border;                           ///< texels (Sliced)
    float borderScale = 1.0f;                      ///< local units per border texel (Sliced)
    Vec2 tileSize;                                 ///< local units per repetition (Tiled)
    /// The part of the source shown (Simple), y up; outside [0, 1] it repeats or clamps as the
    /// texture's wrap mode says.
    Rect uv{0, 0, 1, 1};
    FillMethod fillMethod = FillMethod::None;  ///< None: all of it
    /// Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    /// Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1.0f;    ///< 0..1
    bool fillClockwise = true;  ///< Radial360 only
    bool flipX = false;         ///< mirrored left to right
    bool flipY = false;         ///< mirrored top to bottom
};

/// A corner of a mesh triangle.
struct SpriteMeshVertex {
    Vec2 position;  ///< local units
    Vec2 uv;        ///< over the source, y up; may leave [0, 1] when the texture repeats
};

/// Three vertex indices and which of its edges are outlines.
struct SpriteMeshTriangle {
    uint16_t v[3];  ///< indices into the vertices
    /// Bit i set: the edge from v[i] to v[(i + 1) % 3] is an outline of the shape and gets a
    /// soft (antialiased) edge; inner edges shared with a neighbour never do.
    uint8_t softEdges;
};

/// Triangles in local units with their texture coordinates. Every triangle's uv stays inside
/// one whole repetition [k, k + 1], so a backend that clamps can draw it by subtracting k.
class SpriteMesh {
public:
    std::vector<SpriteMeshVertex> vertices;     ///< shared by the triangles
    std::vector<SpriteMeshTriangle> triangles;  ///< in no particular order; never overlapping

    /// Rebuilds the mesh for a draw (reusing the storage); empty when nothing shows.
    void Build(const SpriteDraw& draw);
    /// Empties the mesh, keeping its storage.
    void Clear() {
        vertices.clear();
        triangles.clear();
    }
    /// No triangle.
    bool Empty() const { return triangles.empty(); }

private:
    void BuildGrid(const SpriteDraw& draw, Rect local, Rect uv);
    void BuildSliced(const SpriteDraw& draw);
    void BuildFilled(const SpriteDraw& draw);
    void AddQuad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, uint8_t outerSides);
    uint16_t AddVertex(Vec2 p, Vec2 uv);
};

}  // namespace hexpeg::platform
