/*
 * Plays banners on one shared entity by creating the entrance and the exit together, the exit
 * merely delayed. Each banner goes through ShowBanner, which kills the previous banner's tweens
 * and resets words, colour, scale and angles before new tweens are made. Track stores those for
 * the next banner to kill, and the exit's completion calls HideBanner. Time up builds its own
 * tweens; the other banners share PopBanner.
 */
#include "hud/StatusManager.h"

#include "hud/PopElements.h"
#include "platform/core/Entity.h"
#include "platform/tween/Tweens.h"
#include "presentation/AudioManager.h"

namespace hexpeg {

using namespace platform;

namespace {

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
    // A true result means both refs were found, which the dereferences below rely on.
    if (!ShowBanner(timeUpString, timeUpColor, {1.5f, 1.5f, 1.0f}, {0.0f, 0.0f, 0.0f})) return;
    Transform& banner = *statusTextTransform;
    Text& text = *statustext;
    Track(Tweens::Alpha(text, 1.0f, kPopSeconds).SetEase(Ease::InQuad).SetUpdate(true));
    // The sound waits for the shrink to finish, while PopBanner plays its sound at once.
    Track(Tweens::Scale(banner, 1.0f, kPopSeconds)
              .SetEase(Ease::InQuad)
              .SetUpdate(true)
              .OnComplete([] { Play(false); }));
    Ref<StatusManager> self(*this);
    Track(Tweens::Alpha(text, 0.0f, kPopSeconds)
              .SetEase(Ease::InBack)
              .SetDelay(kHold)
              .SetUpdate(true)
              .OnComplete([self] {
                  if (self) self->HideBanner();
              }));
}

void StatusManager::PopBanner(const std::string& words, Color color, float leaveDelay,
                              bool specialPegSound) {
    if (!ShowBanner(words, color, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, kPopHiddenAngle})) return;
    Transform& banner = *statusTextTransform;
    Text& text = *statustext;
    Track(PopTo(&banner, &text, 1.0f, 1.0f, 0.0f, {kPopSeconds, Ease::OutBack, 0.0f, true}));
    Play(specialPegSound);

    // The delay counts from now, not from the end of the entrance: with kLongHold the exit starts
    // 1.5 s after the call, so the time at rest is that less kPopSeconds.
    PopTweens leave = PopTo(&banner, &text, 0.0f, 0.0f, kPopHiddenAngle,
                            {kPopSeconds, Ease::InBack, leaveDelay, true});
    Ref<StatusManager> self(*this);
    // One tween of the three carries the callback, so one exit hides the banner once; the Ref is
    // tested because the manager may be gone by then.
    leave.rotation.OnComplete([self] {
        if (self) self->HideBanner();
    });
    Track(leave);
}

void StatusManager::Track(const PopTweens& pop) {
    Track(pop.alpha);
    Track(pop.scale);
    Track(pop.rotation);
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
    // Activated last, once words, transparency and pose are set, so a hidden entity does not come
    // up with the previous banner's look.
    banner->entity().SetActive(true);
    return true;
}

void StatusManager::HideBanner() {
    // Runs when an exit tween completes, so the handles are dropped without a kill.
    bannerTweens_.clear();
    if (Transform* banner = statusTextTransform.get()) banner->entity().SetActive(false);
}

void StatusManager::Track(Tween tween) {
    bannerTweens_.push_back(tween);
}

}  // namespace hexpeg
