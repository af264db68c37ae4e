#include "board/PegPoints.h"

#include <cmath>
#include <string>

#include "hud/PopElements.h"
#include "match/GameManager.h"
#include "platform/tween/Tweens.h"
#include "presentation/Library.h"

namespace hexpeg {

using namespace platform;

namespace {

// The match template's lettering, in world units per unit of label scale: the "+" at size 2.6
// and the digits at size 4, both on a 0.8 child; bold digits are about 0.72 em wide.
constexpr float kPlusWidth = 0.26f * 0.8f * 0.75f;
constexpr float kDigitWidth = 0.4f * 0.8f * 0.72f;
constexpr float kLineHeight = 0.4f * 0.8f * 1.1f;
constexpr float kLabelGap = 0.03f;  // between stacked labels
constexpr float kTopRest = 4.4f;    // above this a label would run into the HUD
constexpr float kLabelRise = 0.2f;  // the label's climb as it appears

bool Overlap(Vec2 a, Vec2 ha, Vec2 b, Vec2 hb) {
    return std::fabs(a.x - b.x) < ha.x + hb.x && std::fabs(a.y - b.y) < ha.y + hb.y;
}

// Stacks from `rest` in direction dir (+1 up, -1 down) past every label in the way.
Vec2 Stack(Vec2 rest, Vec2 half, const std::vector<Ref<PegPoints>>& others, float dir) {
    for (std::size_t tries = 0; tries <= others.size(); ++tries) {
        const PegPoints* blocking = nullptr;
        for (const Ref<PegPoints>& other : others)
            if (other && Overlap(rest, half, other->restPosition, other->restHalfSize)) {
                blocking = other.get();
                break;
            }
        if (!blocking) break;
        rest.y = blocking->restPosition.y + dir * (blocking->restHalfSize.y + half.y + kLabelGap);
    }
    return rest;
}

}  // namespace

float PegPoints::ComboScale(int pointsAmount, int basePegScore) {
    const float base = static_cast<float>(basePegScore);
    const float r = base != 0.0f ? static_cast<float>(pointsAmount) / base - 1.0f : 0.0f;
    return r / 15.0f + 1.0f;
}

Vec2 PegPoints::RestHalfSize(int shown, float comboScale) {
    const float digits = static_cast<float>(std::to_string(shown).size());
    return Vec2{kPlusWidth + digits * kDigitWidth, kLineHeight} * (0.5f * comboScale);
}

Vec2 PegPoints::ClearSpot(Vec2 rest, Vec2 halfSize, const std::vector<Ref<PegPoints>>& others) {
    const Vec2 up = Stack(rest, halfSize, others, 1.0f);
    if (up.y <= kTopRest) return up;
    return Stack(rest, halfSize, others, -1.0f);
}

void PegPoints::SetupPegPoints(int pointsAmount, int multiplier) {
    GameManager* game = GameManager::Instance();
    // The tutorial on the home screen has no match controller: the default base.
    const int basePegScore = game ? game->basePegScore : 10;
    const float base = static_cast<float>(basePegScore);
    const float r = base != 0.0f ? static_cast<float>(pointsAmount) / base - 1.0f : 0.0f;
    const float comboScale = ComboScale(pointsAmount, basePegScore);

    Transform& t = Trans();
    const Vec3 p = t.position();
    restPosition = {p.x, p.y + kLabelRise};
    restHalfSize = RestHalfSize(pointsAmount * multiplier, comboScale);
    if (pointsText) {
        pointsText->SetText("+<size=4>" + std::to_string(pointsAmount * multiplier));
        Color low;
        Color high;
        if (const Library* library = Library::Instance()) {
            low = library->pegComboLowColor;
            high = library->pegComboHighColor;
        }
        pointsText->SetColor(Color::Lerp(low, high, Mathf::Clamp01(r / 10.0f)).WithAlpha(0.0f));
    }

    // Not clamped: a long combo keeps growing the label.
    PopLabelIn(t, pointsText.get(), comboScale, kLabelRise);

    if (game) game->AddPegPoints(*this);
    StartRoutine(WaitToRemovePegPoints());
}

Routine PegPoints::WaitToRemovePegPoints() {
    co_await WaitForSeconds{1.0f};
    RemovePegPoints();
}

void PegPoints::RemovePegPoints() {
    PopOutAndDestroy(Trans(), pointsText.get(), entity());
}

}  // namespace hexpeg
