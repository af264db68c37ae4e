// Library: the match scene's shared art and tuning data. Filled by the scene, read-only after.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Prefab.h"
#include "platform/core/Singleton.h"
#include "platform/render/Sprite.h"
#include "platform/tween/AnimationCurve.h"
#include "presentation/ColorSchemeScriptable.h"

namespace hexpeg {

/// One peg kind's art, kept at the kind's index (board/PegKinds.h).
struct PegKindArt {
    std::vector<platform::SpritePtr> bodies;  // Body kinds: the look by shape index
    platform::PrefabRef figure;               // Figure kinds: what sits on the peg
    platform::SpritePtr litFigure;            // the figure once its peg is lit; null: unchanged
};

class Library : public platform::Singleton<Library> {
public:
    platform::AnimationCurve sineCurve;      // easing of endless back-and-forth motion
    platform::AnimationCurve halfSineCurve;  // easing of one-shot pulses that come back
    platform::Color pegComboLowColor;        // points label at combo 1
    platform::Color pegComboHighColor;       // points label at combo 11 and above
    platform::Color longShotFeedbackColor;
    platform::Color powerUpFeedbackColor;
    platform::Color vontraComboFeedbackColor;         // consecutive barrel catches
    platform::SpritePtr normalCanonSprite;            // no power-up turn left
    platform::SpritePtr specialCanonSprite;           // while power-up turns remain
    std::vector<platform::SpritePtr> hexSprites;      // lit level 1 to 5 at index level − 1
    std::vector<PegKindArt> pegKindArt;               // by peg kind; short: that kind draws nothing
    std::vector<ColorSchemeScriptable> colorSchemes;  // one is drawn per match; empty: none
    platform::PrefabRef octoColliderTemplate;         // an octo peg's splash collider
    platform::PrefabRef octoSplashTemplate;
    // Each carries a LevelPattern. The seeded board draws index into it: the order is part of
    // what gives every entrant the same board.
    std::vector<platform::PrefabRef> levelPatternsObjects;
};

}  // namespace hexpeg
