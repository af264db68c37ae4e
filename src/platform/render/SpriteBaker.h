// SpriteBaker: draws one sprite mesh into a fresh image on the CPU, filtered properly.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Affine2.h"
#include "platform/render/Rect.h"
#include "platform/render/SpriteMesh.h"
#include "platform/render/Texture.h"

namespace hexpeg::platform {

/// A texture's pixels premultiplied, with box-filtered half-size levels below it, so that
/// shrunken sprites stay smooth instead of sparkling.
struct TextureLevels {
    /// One level, half the size of the one above.
    struct Level {
        int width = 0;                 ///< texels
        int height = 0;                ///< texels
        std::vector<uint32_t> pixels;  ///< premultiplied, packed like PixelImage, rows top first
    };
    std::vector<Level> levels;                      ///< full size first
    TextureWrapMode wrap = TextureWrapMode::Clamp;  ///< copied from the texture
    FilterMode filter = FilterMode::Bilinear;       ///< copied from the texture

    /// Rebuilds from the texture (level 0) down to 1 × 1 or `maxLevels` levels.
    void Build(const Texture& texture, int maxLevels = 10);
    /// Memory held, for cache budgets.
    size_t Bytes() const;
};

/// The image a bake makes: straight-alpha pixels in SDL's ARGB8888 layout, and where its
/// top-left corner sits relative to the draw's local origin (in screen pixels).
struct BakedImage {
    int width = 0;               ///< pixels
    int height = 0;              ///< pixels
    int offsetX = 0;             ///< pixels right of the local origin
    int offsetY = 0;             ///< pixels below the local origin
    bool opaque = false;         ///< every pixel has alpha 255 (drawn without blending)
    std::vector<uint32_t> argb;  ///< rows top first
};

class SpriteBaker {
public:
    /// Rasterises `mesh` through `linear` (local units to pixels, y down, no translation: the
    /// local origin sits on a pixel corner) with trilinear sampling of `texture` (null: solid
    /// white) over `source` texels (from the bottom left), times `tint`. Outline edges are
    /// antialiased. Returns false, with `out` empty, when nothing shows or the image would
    /// exceed `maxPixels`. `forceRepeat` repeats the texture whatever its own wrap mode.
    static bool Bake(const SpriteMesh& mesh, const Affine2& linear, const TextureLevels* texture,
                     Rect source, Color tint, BakedImage& out, int64_t maxPixels = 16 << 20,
                     bool forceRepeat = false);
};

}  // namespace hexpeg::platform
