// SoftwareRaster: the software renderer's own drawing, straight into a 32-bit frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/DrawContext.h"

namespace hexpeg::platform {

/// An image ready to composite: premultiplied ARGB8888, with each row's span of visible
/// pixels so that transparent margins cost nothing.
struct SoftwareImage {
    int width = 0;                 ///< pixels
    int height = 0;                ///< pixels
    bool opaque = false;           ///< every pixel at alpha 255: copied, not blended
    std::vector<uint32_t> pixels;  ///< premultiplied, rows top first
    std::vector<uint32_t> spans;   ///< per row: first visible x | (one past the last) << 16

    /// From straight-alpha ARGB8888 pixels.
    void AssignStraight(const uint32_t* argb, int w, int h);
    size_t Bytes() const { return (pixels.size() + spans.size()) * sizeof(uint32_t); }
};

/// A 32-bit frame (ARGB8888 or XRGB8888) the software renderer draws on.
struct SoftwareTarget {
    uint32_t* pixels = nullptr;  ///< the frame's first row
    int pitch = 0;               ///< pixels a row
    int width = 0;               ///< pixels
    int height = 0;              ///< pixels
};

/// SDL's software renderer clears with uncached stores, blends per pixel in plain C and fills
/// each blended triangle through a temporary surface; a frame of a few hundred sprites and two
/// ribbons costs several times what these loops do.
class SoftwareRaster {
public:
    /// Fills the frame with an opaque ARGB colour.
    static void Clear(const SoftwareTarget& t, uint32_t argb);
    /// Blends a straight-alpha colour over [x0, x1) × [y0, y1).
    static void FillRect(const SoftwareTarget& t, int x0, int y0, int x1, int y1, Color color);
    /// Composites the part (sx, sy, w, h) of an image with its top-left corner at (x, y).
    static void Blit(const SoftwareTarget& t, const SoftwareImage& image, int x, int y, int sx,
                     int sy, int w, int h);
    /// Blends triangles (per-vertex straight-alpha colours, screen pixels). Every pixel centre
    /// belongs to exactly one of two triangles sharing an edge, so strips blend without
    /// seams. `additive` adds light.
    static void FillTriangles(const SoftwareTarget& t, const Vertex2D* vertices, int vertexCount,
                              const int* indices, int indexCount, bool additive);
};

}  // namespace hexpeg::platform
