/*
 * Paints shapes into a buffer of premultiplied floats, four per pixel, and converts it to an 8-bit
 * image at the end. Shape drawing narrows the canvas to a pixel box, skips far blocks, turns the
 * signed distance at a pixel's centre into coverage and passes that to one blending routine.
 * SetFrame changes the mapping for later calls only, so it has to come before the drawing that
 * relies on it. A canvas made under a measuring guard has no buffer, so drawing and reading return
 * early on it.
 */
#include "assets/art/ArtCanvas.h"

#include <algorithm>
#include <cmath>

namespace hexpeg {
namespace {

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A count, not a flag, so that when guards nest, the end of the inner one leaves the outer in
// force. Being per thread, it does not stop canvases on other threads from drawing.
thread_local int tMeasuring = 0;

}  // namespace

ArtCanvas::Measuring::Measuring() {
    ++tMeasuring;
}

ArtCanvas::Measuring::~Measuring() {
    --tMeasuring;
}

bool ArtCanvas::Measuring::active() {
    return tMeasuring > 0;
}

// Sizes below 1 become 1. The measuring state is read once and kept for the canvas's whole life,
// because a canvas that started without a buffer still has none after the guard is gone.
ArtCanvas::ArtCanvas(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      originY_(float(std::max(height, 1))),
      measuring_(Measuring::active()) {
    if (!measuring_)
        rgba_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0.0f);
}

void ArtCanvas::SetFrame(float originX, float originY, float pixelsPerUnit) {
    originX_ = originX;
    originY_ = originY;
    // The scale is a divisor throughout, so zero or a negative value becomes 1.
    ppu_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
}

// Inverts the frame mapping, with y flipped. A 100 by 50 canvas with origin (50, 50) and 10 pixels
// per unit spans x from -5 to 5 and y from 0 to 5.
ArtBounds ArtCanvas::UserBounds() const {
    return {-originX_ / ppu_, (originY_ - float(height_)) / ppu_, (float(width_) - originX_) / ppu_,
            originY_ / ppu_};
}

void ArtCanvas::Composite(size_t i, const ArtColor& c, float coverage, ArtBlend blend) {
    float* d = &rgba_[i * 4];
    const float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (sa <= 0.0f) return;
    const float pr = c.r * sa, pg = c.g * sa, pb = c.b * sa;
    switch (blend) {
        case ArtBlend::Over:
            d[0] = pr + d[0] * (1.0f - sa);
            d[1] = pg + d[1] * (1.0f - sa);
            d[2] = pb + d[2] * (1.0f - sa);
            d[3] = sa + d[3] * (1.0f - sa);
            break;
        // Colour sums may pass 1 here while alpha is capped; PixelAt limits the colour when it is
        // read back.
        case ArtBlend::Add:
            d[0] += pr;
            d[1] += pg;
            d[2] += pb;
            d[3] = std::min(1.0f, d[3] + sa);
            break;
        // The paint is scaled by the alpha already there to stay premultiplied by it: sa * da + da
        // * (1 - sa) is da again, so d[3] needs no change.
        case ArtBlend::Atop: {
            const float da = d[3];
            d[0] = pr * da + d[0] * (1.0f - sa);
            d[1] = pg * da + d[1] * (1.0f - sa);
            d[2] = pb * da + d[2] * (1.0f - sa);
            break;
        }
        case ArtBlend::Behind: {
            const float k = 1.0f - d[3];
            d[0] += pr * k;
            d[1] += pg * k;
            d[2] += pb * k;
            d[3] += sa * k;
            break;
        }
        // The factor runs from 1 to the paint's channel as sa grows: with sa 0.5 and c.r 0.4 it is
        // 0.7.
        case ArtBlend::Multiply:
            d[0] *= 1.0f - sa + sa * c.r;
            d[1] *= 1.0f - sa + sa * c.g;
            d[2] *= 1.0f - sa + sa * c.b;
            break;
        case ArtBlend::Erase:
            for (int k = 0; k < 4; ++k)
                d[k] *= 1.0f - sa;
            break;
    }
}

// Rounds outward with a spare pixel on each side, then clips. The top of the box, y1, gives the
// first row. A box off the canvas yields an end below its start, so the callers' loops do not run.
void ArtCanvas::PixelRange(const ArtBounds& box, int& i0, int& i1, int& j0, int& j1) const {
    i0 = std::max(0, int(std::floor(box.x0 * ppu_ + originX_)) - 1);
    i1 = std::min(width_ - 1, int(std::ceil(box.x1 * ppu_ + originX_)) + 1);
    j0 = std::max(0, int(std::floor(originY_ - box.y1 * ppu_)) - 1);
    j1 = std::min(height_ - 1, int(std::ceil(originY_ - box.y0 * ppu_)) + 1);
}

// Visits whole blocks, so visit can also receive pixels beyond reach; callers must test the
// coverage themselves.
void ArtCanvas::ForEachNear(const ArtShape& shape, float dx, float dy, float reach,
                            const std::function<void(int, int, float, float, float)>& visit) {
    const ArtBounds b = shape.Bounds();
    int i0, i1, j0, j1;
    PixelRange({b.x0 + dx - reach, b.y0 + dy - reach, b.x1 + dx + reach, b.y1 + dy + reach}, i0, i1,
               j0, j1);
    // Blocks of pixels whose centre lies far outside the shape are skipped whole: a distance
    // changes by at most the distance moved, and the margin allows for estimated distances.
    constexpr int kBlock = 8;
    // Half the diagonal of a block is 0.7072 * 8 = 5.66 pixels; times 1.5 plus 1 that makes about
    // 9.49 pixels, converted to user units before reach is added.
    const float skip = (1.5f * 0.7072f * float(kBlock) + 1.0f) / ppu_ + reach;
    for (int bj = j0; bj <= j1; bj += kBlock)
        for (int bi = i0; bi <= i1; bi += kBlock) {
            const int ei = std::min(bi + kBlock - 1, i1), ej = std::min(bj + kBlock - 1, j1);
            const float cx = (float(bi + ei + 1) * 0.5f - originX_) / ppu_;
            const float cy = (originY_ - float(bj + ej + 1) * 0.5f) / ppu_;
            // The shape is moved by shifting the sample point the other way; visit still gets the
            // unshifted x and y.
            if (shape.Distance(cx - dx, cy - dy) > skip) continue;
            for (int j = bj; j <= ej; ++j) {
                const float y = (originY_ - (float(j) + 0.5f)) / ppu_;
                for (int i = bi; i <= ei; ++i) {
                    const float x = (float(i) + 0.5f - originX_) / ppu_;
                    visit(i, j, x, y, shape.Distance(x - dx, y - dy));
                }
            }
        }
}

size_t ArtCanvas::Index(int i, int j) const {
    return static_cast<size_t>(j) * static_cast<size_t>(width_) + static_cast<size_t>(i);
}

void ArtCanvas::Fill(const ArtShape& shape, const ArtColor& color, ArtBlend blend) {
    if (measuring_) return;
    const float ppu = ppu_;
    ForEachNear(shape, 0.0f, 0.0f, 0.5f / ppu_, [&](int i, int j, float, float, float d) {
        // Coverage falls from 1 to 0 across one pixel centred on the edge, which is why a reach of
        // half a pixel is enough. At 10 pixels per unit, d = 0.02 gives 0.5 - 0.2 = 0.3.
        const float cov = std::clamp(0.5f - d * ppu, 0.0f, 1.0f);
        if (cov > 0.0f) Composite(Index(i, j), color, cov, blend);
    });
}

void ArtCanvas::Fill(const ArtShape& shape, const ArtShader& shader, ArtBlend blend,
                     bool wantNormal, float normalBlur) {
    if (measuring_) return;
    const float ppu = ppu_;
    const float px = 1.0f / ppu_;
    if (!wantNormal) {
        ForEachNear(shape, 0.0f, 0.0f, 0.5f * px, [&](int i, int j, float x, float y, float d) {
            const float cov = std::clamp(0.5f - d * ppu, 0.0f, 1.0f);
            if (cov <= 0.0f) return;
            ArtFragment f;
            f.x = x, f.y = y, f.d = d, f.pixel = px;
            Composite(Index(i, j), shader(f), cov, blend);
        });
        return;
    }
    // Sample the distance once per pixel on a grid with a border, and take the gradient from
    // neighbouring samples `step` pixels apart: one distance call per pixel instead of five.
    const int step = std::max(1, int(std::lround(normalBlur * ppu_)));
    const ArtBounds box = shape.Bounds();
    int i0, i1, j0, j1;
    PixelRange(box, i0, i1, j0, j1);
    if (i1 < i0 || j1 < j0) return;
    // The border of `step` samples on each side keeps the lookups at i ± step and j ± step inside
    // the grid. Its start may be negative, as these are sample positions and not canvas pixels.
    const int gi0 = i0 - step, gj0 = j0 - step;
    const int gw = i1 - i0 + 1 + 2 * step, gh = j1 - j0 + 1 + 2 * step;
    std::vector<float> grid(static_cast<size_t>(gw) * static_cast<size_t>(gh), 1e9f);
    // Only samples within reach of the edge matter: the others stay "far".
    {
        constexpr int kBlock = 8;
        // Wider by `step` than the block test in ForEachNear, so the neighbours of a covered pixel
        // hold real distances and not the 1e9 filler, which would bend the normal.
        const float skip = (1.5f * 0.7072f * float(kBlock) + 2.0f + float(step)) * px;
        for (int bj = 0; bj < gh; bj += kBlock)
            for (int bi = 0; bi < gw; bi += kBlock) {
                const int ei = std::min(bi + kBlock, gw) - 1, ej = std::min(bj + kBlock, gh) - 1;
                const float cx = (float(gi0 + bi + gi0 + ei + 1) * 0.5f - originX_) / ppu_;
                const float cy = (originY_ - float(gj0 + bj + gj0 + ej + 1) * 0.5f) / ppu_;
                if (shape.Distance(cx, cy) > skip) continue;
                for (int gj = bj; gj <= ej; ++gj) {
                    const float y = (originY_ - (float(gj0 + gj) + 0.5f)) / ppu_;
                    for (int gi = bi; gi <= ei; ++gi)
                        grid[size_t(gj) * size_t(gw) + size_t(gi)] =
                            shape.Distance((float(gi0 + gi) + 0.5f - originX_) / ppu_, y);
                }
            }
    }
    auto at = [&](int i, int j) { return grid[size_t(j - gj0) * size_t(gw) + size_t(i - gi0)]; };
    for (int j = j0; j <= j1; ++j) {
        const float y = (originY_ - (float(j) + 0.5f)) / ppu_;
        for (int i = i0; i <= i1; ++i) {
            const float d = at(i, j);
            const float cov = std::clamp(0.5f - d * ppu, 0.0f, 1.0f);
            if (cov <= 0.0f) continue;
            ArtFragment f;
            f.x = (float(i) + 0.5f - originX_) / ppu_;
            f.y = y;
            f.d = d;
            f.pixel = px;
            const float gx = at(i + step, j) - at(i - step, j);
            const float gy = at(i, j - step) - at(i, j + step);  // rows grow downward
            // The differences are not divided by their span because only the direction is kept.
            // Where they cancel out, the normal stays (0, 0), which shaders must accept.
            const float len = std::sqrt(gx * gx + gy * gy);
            if (len > 1e-12f) f.nx = gx / len, f.ny = gy / len;
            Composite(Index(i, j), shader(f), cov, blend);
        }
    }
}

void ArtCanvas::Stroke(const ArtShape& shape, float halfWidth, const ArtColor& color,
                       ArtBlend blend) {
    if (measuring_) return;
    Fill(shape.Outlined(halfWidth), color, blend);
}

void ArtCanvas::Shadow(const ArtShape& shape, float dx, float dy, float blur, const ArtColor& color,
                       ArtBlend blend) {
    if (measuring_) return;
    // At least one pixel, which also keeps SmoothStep from dividing by zero. Coverage is 1 at d =
    // -b, 0.5 on the edge and 0 at d = b, so the blur eats inward as well.
    const float b = std::max(blur, 1.0f / ppu_);
    ForEachNear(shape, dx, dy, b, [&](int i, int j, float, float, float d) {
        const float cov = 1.0f - SmoothStep(-b, b, d);
        if (cov > 0.0f) Composite(Index(i, j), color, cov, blend);
    });
}

void ArtCanvas::Glow(const ArtShape& shape, float radius, const ArtColor& color, ArtBlend blend) {
    if (measuring_) return;
    const float r = std::max(radius, 1.0f / ppu_);
    ForEachNear(shape, 0.0f, 0.0f, r, [&](int i, int j, float, float, float d) {
        float cov = 1.0f;
        if (d > 0.0f) {
            // Squaring makes the halo drop fast near the shape: halfway out the coverage is 0.25.
            const float f = 1.0f - std::min(d / r, 1.0f);
            cov = f * f;
        }
        if (cov > 0.0f) Composite(Index(i, j), color, cov, blend);
    });
}

void ArtCanvas::Paint(const std::function<ArtColor(float, float)>& color, ArtBlend blend) {
    if (measuring_) return;
    for (int j = 0; j < height_; ++j) {
        const float y = (originY_ - (float(j) + 0.5f)) / ppu_;
        for (int i = 0; i < width_; ++i)
            Composite(Index(i, j), color((float(i) + 0.5f - originX_) / ppu_, y), 1.0f, blend);
    }
}

ArtColor ArtCanvas::PixelAt(int x, int y) const {
    if (measuring_) return {};
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const float* p =
        &rgba_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    const float a = std::clamp(p[3], 0.0f, 1.0f);
    if (a <= 0.0f) return {};
    // Dividing by alpha undoes the premultiplication; the early return above keeps zero out of the
    // divisor.
    return {std::min(p[0] / a, 1.0f), std::min(p[1] / a, 1.0f), std::min(p[2] / a, 1.0f), a};
}

platform::PixelImage ArtCanvas::ToImage() const {
    if (measuring_) return platform::PixelImage(width_, height_);
    platform::PixelImage image(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const ArtColor c = PixelAt(x, y);
            const uint8_t a = ToByte(c.a);
            // Fully transparent pixels stay 0 so that "transparent" compares equal everywhere.
            image.pixels[static_cast<size_t>(y) * static_cast<size_t>(width_) +
                         static_cast<size_t>(x)] =
                a == 0 ? 0u : platform::PixelImage::Pack(ToByte(c.r), ToByte(c.g), ToByte(c.b), a);
        }
    BleedEdges(image);
    return image;
}

void ArtCanvas::BleedEdges(platform::PixelImage& image) {
    using platform::PixelImage;
    // Filtered drawing mixes in the colour of transparent neighbours; give the transparent
    // rim the colour of the shape next to it so edges don't darken.
    for (int pass = 0; pass < 2; ++pass) {
        // Reading from a copy keeps the result independent of scan order and lets colour spread
        // one pixel per pass, so two in all.
        const std::vector<uint32_t> src = image.pixels;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const size_t i = size_t(y) * size_t(image.width) + size_t(x);
                // The second pass leaves alone what the first one coloured and fills only pixels
                // that are still 0.
                if (PixelImage::Alpha(src[i]) != 0 || (pass > 0 && src[i] != 0)) continue;
                float r = 0, g = 0, b = 0, w = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
                        const uint32_t p = src[size_t(ny) * size_t(image.width) + size_t(nx)];
                        if (p == 0) continue;
                        // Visible neighbours count four times as much as transparent ones that
                        // carry colour: red 200 visible and red 100 transparent give (200 + 25) /
                        // 1.25 = 180.
                        const float k = PixelImage::Alpha(p) > 0 ? 1.0f : 0.25f;
                        r += PixelImage::Red(p) * k, g += PixelImage::Green(p) * k;
                        b += PixelImage::Blue(p) * k, w += k;
                    }
                if (w > 0.0f)
                    image.pixels[i] = PixelImage::Pack(uint8_t(r / w + 0.5f), uint8_t(g / w + 0.5f),
                                                       uint8_t(b / w + 0.5f), 0);
            }
    }
}

}  // namespace hexpeg
