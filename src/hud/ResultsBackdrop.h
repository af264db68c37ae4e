// ResultsBackdrop: a soft, blurred still of the match behind the results panel.
#pragma once

#include "platform/core/Ref.h"
#include "platform/render/PixelImage.h"
#include "platform/ui/RawImage.h"

namespace hexpeg {

/// On being switched on it draws the frame once as it stands (the results panel is still
/// transparent then), shrinks it and blurs it into `image`. With nothing to draw for (tests,
/// headless runs that save no frames) the image is switched off and the tint over it does the
/// work alone.
class ResultsBackdrop : public platform::Component {
public:
    platform::Ref<platform::RawImage> image;  // scene; shows the still, stretched
    int targetWidth = 160;                    // scene; pixels across the shrunk still
    int blurRadius = 2;                       // scene; box radius in shrunk pixels
    int blurPasses = 3;                       // scene; three boxes come close to a Gaussian

    /// Takes the still.
    void OnEnable() override;

    /// `frame` averaged down by `factor` (at least 1) each way, then box-blurred `passes`
    /// times with `radius`; opaque. An empty frame gives an empty image.
    static platform::PixelImage Blur(const platform::PixelImage& frame, int factor, int radius,
                                     int passes);
};

}  // namespace hexpeg
