#include "hud/StatusManager.h"

#include "platform/core/Entity.h"
#include "platform/tween/Tweens.h"
#include "presentation/AudioManager.h"

namespace hexpeg {

using namespace platform;

namespace {

constexpr float kPop = 0.2f;       // seconds in and out
constexpr float kTilt = -30.0f;    // degrees the pop turns through
constexpr float kHold = 1.0f;      // seconds from the call until the banner leaves
constexpr float kLongHold = 1.5f;  // the level clear stays up longer

void Play(bool specialPeg) {
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return;
    if (specialPeg) {
        audio->PlaySpecialPegHit();
    } else {
        audio->PlayCannonShoot();
    }
}

}  // namespace

void StatusManager::SetupStart() {
    PopBanner(startString, startColor, kHold, false);
}

void StatusManager::SetupExtraBall() {
    PopBanner(extraBallString, extraBallColor, kHold, true);
}

void StatusManager::SetupLevelClear(int ballsRemaining) {
    PopBanner(LevelClearText(ballsRemaining), levelClearColor, kLongHold, true);
}

std::string StatusManager::LevelClearText(int ballsRemaining) const {
    std::string text = levelClearString;
    text += "\n <size=70>";
    text += std::to_string(ballsRemaining);
    text += ballsRemaining > 1 ? " BALLS REMAINING" : " BALL REMAINING";
    return text;
}

void StatusManager::SetupTimeUp() {
    if (!ShowBanner(timeUpString, timeUpColor, {1.5f, 1.5f, 1.0f}, {0.0f, 0.0f, 0.0f})) return;
    Transform& banner = *statusTextTransform;
    Text& text = *statustext;
    Track(Tweens::Alpha(text, 1.0f, kPop).SetEase(Ease::InQuad).SetUpdate(true));
    Track(Tweens::Scale(banner, 1.0f, kPop).SetEase(Ease::InQuad).SetUpdate(true).OnComplete([] {
        Play(false);
    }));
    Ref<StatusManager> self(*this);
    Track(Tweens::Alpha(text, 0.0f, kPop)
              .SetEase(Ease::InBack)
              .SetDelay(kHold)
              .SetUpdate(true)
              .OnComplete([self] {
                  if (self) self->HideBanner();
              }));
}

void StatusManager::PopBanner(const std::string& words, Color color, float leaveDelay,
                              bool specialPegSound) {
    if (!ShowBanner(words, color, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, kTilt})) return;
    Transform& banner = *statusTextTransform;
    Text& text = *statustext;
    Track(Tweens::Alpha(text, 1.0f, kPop).SetEase(Ease::OutBack).SetUpdate(true));
    Track(Tweens::Scale(banner, 1.0f, kPop).SetEase(Ease::OutBack).SetUpdate(true));
    Track(Tweens::LocalRotation(banner, {0.0f, 0.0f, 0.0f}, kPop)
              .SetEase(Ease::OutBack)
              .SetUpdate(true));
    Play(specialPegSound);

    Track(
        Tweens::Alpha(text, 0.0f, kPop).SetEase(Ease::InBack).SetDelay(leaveDelay).SetUpdate(true));
    Track(Tweens::Scale(banner, 0.0f, kPop)
              .SetEase(Ease::InBack)
              .SetDelay(leaveDelay)
              .SetUpdate(true));
    Ref<StatusManager> self(*this);
    Track(Tweens::LocalRotation(banner, {0.0f, 0.0f, kTilt}, kPop)
              .SetEase(Ease::InBack)
              .SetDelay(leaveDelay)
              .SetUpdate(true)
              .OnComplete([self] {
                  if (self) self->HideBanner();
              }));
}

bool StatusManager::ShowBanner(const std::string& words, Color color, Vec3 scale, Vec3 angles) {
    // A banner still on its way out would hide this one halfway through: it gives way.
    for (Tween& tween : bannerTweens_)
        tween.Kill();
    bannerTweens_.clear();
    Transform* banner = statusTextTransform.get();
    Text* text = statustext.get();
    if (!banner || !text) return false;
    text->SetText(words);
    text->SetColor(color.WithAlpha(0.0f));
    banner->SetLocalScale(scale);
    banner->SetLocalEulerAngles(angles);
    banner->entity().SetActive(true);
    return true;
}

void StatusManager::HideBanner() {
    bannerTweens_.clear();
    if (Transform* banner = statusTextTransform.get()) banner->entity().SetActive(false);
}

void StatusManager::Track(Tween tween) {
    bannerTweens_.push_back(tween);
}

}  // namespace hexpeg
