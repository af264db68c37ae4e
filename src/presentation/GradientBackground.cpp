#include "presentation/GradientBackground.h"

namespace hexpeg {

using namespace platform;

void GradientBackground::Start() {
    SetColor(bottomColor, topColor);
}

void GradientBackground::SetColor(Color color1, Color color2) {
    // Made on first use, so a repaint asked for before the first frame is not lost.
    if (!backgroundTexture) {
        backgroundTexture = Texture::Create(1, 2, TextureWrapMode::Clamp, FilterMode::Bilinear);
        backgroundTexture->name = "GradientBackground";
    }
    backgroundTexture->SetPixel(0, 0, color1);  // row 0 is the bottom
    backgroundTexture->SetPixel(0, 1, color2);
    backgroundTexture->Apply();
    if (RawImage* target = image.get()) target->texture = backgroundTexture;
}

}  // namespace hexpeg
