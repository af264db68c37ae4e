// A small anti-aliased painter: shapes by signed distance, coverage from the distance to the
// edge, composited in premultiplied floats, read back as a straight-alpha PixelImage.
#pragma once

#include <functional>
#include <vector>

#include "assets/art/ArtColor.h"
#include "assets/art/ArtShape.h"
#include "platform/render/PixelImage.h"

namespace hexpeg {

/// How a paint combines with what is already on the canvas.
enum class ArtBlend {
    Over,      ///< normal painting
    Add,       ///< light: adds colour and alpha (glows, lit cores)
    Atop,      ///< paints only where the canvas already has alpha, keeping that alpha
    Behind,    ///< paints under what is there (shadows after the fact)
    Multiply,  ///< darkens the colour under it, alpha kept
    Erase,     ///< removes alpha (cut-outs)
};

/// What a shader gets for one pixel.
struct ArtFragment {
    float x = 0.0f, y = 0.0f;    ///< user coordinates of the pixel centre
    float d = 0.0f;              ///< the shape's signed distance there, user units
    float nx = 0.0f, ny = 0.0f;  ///< outward unit gradient of d (only when asked for)
    float pixel = 1.0f;          ///< size of one pixel, user units
};

/// Colour of one pixel of a shape.
using ArtShader = std::function<ArtColor(const ArtFragment&)>;

/// A canvas of straight RGBA floats stored premultiplied. User coordinates: a uniform scale
/// and an origin set by SetFrame; y up.
class ArtCanvas {
public:
    /// While one lives, canvases made on its thread keep only their size and frame: drawing
    /// on them does nothing and their image comes out transparent. A sprite's geometry is so
    /// known without drawing it.
    class Measuring {
    public:
        Measuring();
        ~Measuring();
        Measuring(const Measuring&) = delete;
        Measuring& operator=(const Measuring&) = delete;
        /// Whether one lives on this thread.
        static bool active();
    };

    /// A transparent canvas; user units = pixels, origin at the bottom-left corner.
    ArtCanvas(int width, int height);

    /// User (0, 0) lands on pixel position (originX, originY) counted from the top-left
    /// corner; one user unit is `pixelsPerUnit` pixels; y grows upward.
    void SetFrame(float originX, float originY, float pixelsPerUnit);

    int Width() const { return width_; }          ///< pixels
    int Height() const { return height_; }        ///< pixels
    float OriginX() const { return originX_; }    ///< pixel x of user (0, 0)
    float OriginY() const { return originY_; }    ///< pixel y of user (0, 0), from the top
    float PixelsPerUnit() const { return ppu_; }  ///< user scale
    /// The whole canvas in user units.
    ArtBounds UserBounds() const;

    /// Fills a shape with one colour.
    void Fill(const ArtShape& shape, const ArtColor& color, ArtBlend blend = ArtBlend::Over);
    /// Fills a shape with a shader. With `wantNormal` the fragment carries the distance's
    /// gradient, measured over `normalBlur` user units (softens creases of polygons).
    void Fill(const ArtShape& shape, const ArtShader& shader, ArtBlend blend = ArtBlend::Over,
              bool wantNormal = false, float normalBlur = 0.0f);
    /// Paints a colour wherever a shape's edge band is: |d| < halfWidth.
    void Stroke(const ArtShape& shape, float halfWidth, const ArtColor& color,
                ArtBlend blend = ArtBlend::Over);
    /// A soft copy of the shape, moved by (dx, dy) and blurred over `blur` user units.
    void Shadow(const ArtShape& shape, float dx, float dy, float blur, const ArtColor& color,
                ArtBlend blend = ArtBlend::Over);
    /// A halo that fades out over `radius` outside the shape (and is full inside).
    void Glow(const ArtShape& shape, float radius, const ArtColor& color,
              ArtBlend blend = ArtBlend::Over);
    /// Paints every pixel of the canvas with a per-pixel colour (x, y in user units).
    void Paint(const std::function<ArtColor(float x, float y)>& color,
               ArtBlend blend = ArtBlend::Over);

    /// The straight-alpha colour at a pixel (transparent outside).
    ArtColor PixelAt(int x, int y) const;
    /// The finished image, rounded to 8 bits; fully transparent pixels next to the shape take
    /// its colour (alpha stays 0) so that filtered drawing keeps clean edges.
    platform::PixelImage ToImage() const;
    /// That edge colouring, on any image.
    static void BleedEdges(platform::PixelImage& image);

private:
    void Composite(size_t index, const ArtColor& color, float coverage, ArtBlend blend);
    // The pixel rectangle covering a user box (clipped to the canvas).
    void PixelRange(const ArtBounds& box, int& i0, int& i1, int& j0, int& j1) const;
    // Calls visit(i, j, x, y, d) for the pixels of the shape moved by (dx, dy) whose distance
    // d may be below `reach`; far blocks are skipped.
    void ForEachNear(const ArtShape& shape, float dx, float dy, float reach,
                     const std::function<void(int, int, float, float, float)>& visit);
    size_t Index(int i, int j) const;

    int width_;
    int height_;
    float originX_ = 0.0f, originY_ = 0.0f, ppu_ = 1.0f;
    std::vector<float> rgba_;  // premultiplied; empty while measuring
    bool measuring_ = false;
};

}  // namespace hexpeg
