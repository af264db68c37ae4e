// GradientBackground: a UI raw image filled with a vertical two-colour gradient.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Texture.h"
#include "platform/ui/RawImage.h"

namespace hexpeg {

/// Paints a 1 × 2 texture, clamped and bilinear: stretched over the image it shows the bottom
/// colour over the lowest quarter, the top colour over the highest and a blend in between.
class GradientBackground : public platform::Component {
public:
    // Set by the scene before the first frame.
    platform::Ref<platform::RawImage> image;                 ///< shows the gradient
    platform::Color bottomColor = platform::Color::White();  ///< at the bottom
    platform::Color topColor{0.0f, 0.0f, 0.0f, 1.0f};        ///< at the top

    /// Repaints the gradient, color1 at the bottom and color2 at the top, and hands the
    /// texture to the image.
    void SetColor(platform::Color color1, platform::Color color2);
    /// The generated texture; empty before the first frame.
    const platform::TexturePtr& texture() const { return backgroundTexture; }

    /// Makes the texture and paints bottomColor and topColor. In Start rather than Awake so
    /// the colours the scene sets after adding the component are the ones painted.
    void Start() override;

private:
    platform::TexturePtr backgroundTexture;
};

}  // namespace hexpeg
