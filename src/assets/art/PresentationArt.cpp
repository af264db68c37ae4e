#include "assets/art/PresentationArt.h"

#include <algorithm>
#include <cmath>

#include "assets/art/ArtCanvas.h"

namespace hexpeg {

ArtSprite PresentationArt::LightRay(const std::string& name) {
    constexpr int W = 64, H = 512;
    ArtCanvas c(W, H);
    c.SetFrame(0.0f, float(H), 1.0f);  // pixels, origin bottom left, y up
    c.Paint([](float x, float y) {
        const float across = 1.0f - std::min(std::fabs(x / float(W) * 2.0f - 1.0f), 1.0f);
        const float down = std::clamp(y / float(H), 0.0f, 1.0f);
        // Smooth at both ends, so the stretched shaft has no visible edge.
        const float a = across * across * (3.0f - 2.0f * across) * std::pow(down, 1.3f);
        return ArtColor{1.0f, 1.0f, 1.0f, a};
    });
    ArtSprite s = ArtSprite::FromCanvas(name, c, true);
    s.pivotX = 0.5f;
    s.pivotY = 1.0f;  // hangs from its top
    s.pixelsPerUnit = 64.0f;
    return s;
}

}  // namespace hexpeg
