// Ease: the named easing functions tweens use to shape their progress.
#pragma once

namespace hexpeg::platform {

/// A named easing, by the standard formulas. Back easings overshoot by s = 1.70158.
enum class Ease { Linear, InQuad, OutQuad, InBack, OutBack, OutQuint };

/// The eased fraction for progress t; t is clamped to 0..1 and the ends map exactly to 0 and 1.
/// Back easings leave 0..1 in between (InBack dips below 0, OutBack passes above 1).
float Evaluate(Ease ease, float t);

}  // namespace hexpeg::platform
