/*
 * Captures the current frame, shrinks it by block averaging, blurs it and shows it as a still
 * image. OnEnable does the capture and picks the shrink factor, and Blur does the pixel work on
 * plain floats without touching the scene. The blur repeats a cheap box pass along rows and then
 * columns, which together act as a square box.
 */
#include "hud/ResultsBackdrop.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/app/Application.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace hexpeg {

using namespace platform;

namespace {

using Channels = std::array<float, 3>;

// One box pass along rows (step 1) or columns (step width), clamped at the edges.
void BoxPass(std::vector<Channels>& px, int width, int height, int radius, bool rows) {
    const int length = rows ? width : height;
    const int lines = rows ? height : width;
    std::vector<Channels> line(static_cast<size_t>(length));
    // The window holds 2 * radius + 1 samples: radius 2 averages five, each weighted 0.2.
    const float norm = 1.0f / float(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        const auto at = [&](int i) -> Channels& {
            i = std::clamp(i, 0, length - 1);
            return px[static_cast<size_t>(rows ? l * width + i : i * width + l)];
        };
        // The window around index 0 is summed in full once; after that each step adds one sample
        // and drops one, so the cost per pixel does not grow with the radius. With radius 2 the
        // clamped start counts pixel 0 three times.
        Channels sum{0, 0, 0};
        for (int i = -radius; i <= radius; ++i)
            for (int c = 0; c < 3; ++c)
                sum[size_t(c)] += at(i)[size_t(c)];
        for (int i = 0; i < length; ++i) {
            for (int c = 0; c < 3; ++c)
                line[size_t(i)][size_t(c)] = sum[size_t(c)] * norm;
            const Channels& in = at(i + radius + 1);
            const Channels& out = at(i - radius);
            for (int c = 0; c < 3; ++c)
                sum[size_t(c)] += in[size_t(c)] - out[size_t(c)];
        }
        // Written back only once the whole line is done, because the sliding sum still reads
        // source pixels behind the current one.
        for (int i = 0; i < length; ++i)
            at(i) = line[size_t(i)];
    }
}

}  // namespace

void ResultsBackdrop::OnEnable() {
    RawImage* still = image.get();
    if (!still) return;
    Application* app = Application::Current();
    Renderer* renderer = app ? app->renderer() : nullptr;
    // Headless, only the frames that are saved are ever seen: with none to save, no one would
    // see the still, and its frame would be the only one drawn.
    if (app && app->headless() && app->options().screenshotDir.empty()) renderer = nullptr;
    PixelImage frame;
    still->SetEnabled(false);  // the still must not show in its own picture
    if (renderer) {
        renderer->RenderFrame();
        // Drops whatever a failed read left behind, so the empty test below covers failure and no
        // renderer alike.
        if (!renderer->ReadPixels(frame)) frame = PixelImage();
    }
    // The image was switched off above and stays off on this path.
    if (frame.Empty()) return;
    // Whole-number division: a 1920-pixel frame at targetWidth 160 gives factor 12. The inner max
    // prevents a division by zero, the outer one keeps a frame narrower than the target at factor
    // 1.
    const int factor = std::max(1, frame.width / std::max(1, targetWidth));
    still->texture = Texture::FromImage(Blur(frame, factor, blurRadius, blurPasses));
    still->uvRect = {0, 0, 1, 1};
    still->SetEnabled(true);
}

PixelImage ResultsBackdrop::Blur(const PixelImage& frame, int factor, int radius, int passes) {
    if (frame.Empty()) return {};
    factor = std::max(1, factor);
    radius = std::max(0, radius);
    // The division drops columns and rows that do not fill a block: width 1000 at factor 6 gives
    // 166 blocks and leaves 4 columns unused.
    const int w = std::max(1, frame.width / factor);
    const int h = std::max(1, frame.height / factor);
    std::vector<Channels> px(static_cast<size_t>(w) * static_cast<size_t>(h), Channels{0, 0, 0});
    const float norm = 1.0f / float(factor * factor);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Channels& out = px[static_cast<size_t>(y * w + x)];
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    const uint32_t p = frame.At(x * factor + dx, y * factor + dy);
                    out[0] += PixelImage::Red(p);
                    out[1] += PixelImage::Green(p);
                    out[2] += PixelImage::Blue(p);
                }
            for (float& c : out)
                c *= norm;
        }
    // With radius 0 or no passes the result is just the averaged shrink.
    if (radius > 0)
        for (int pass = 0; pass < passes; ++pass) {
            BoxPass(px, w, h, radius, true);
            BoxPass(px, w, h, radius, false);
        }
    PixelImage out(w, h);
    for (size_t i = 0; i < px.size(); ++i) {
        const auto channel = [&](int c) {
            // Adding 0.5 before the cast cuts off the fraction rounds to the nearest value: 127.6
            // becomes 128.1 and is stored as 128.
            return static_cast<uint8_t>(std::clamp(px[i][size_t(c)] + 0.5f, 0.0f, 255.0f));
        };
        out.pixels[i] = PixelImage::Pack(channel(0), channel(1), channel(2), 255);
    }
    return out;
}

}  // namespace hexpeg
