#include "board/PegPoints.h"

#include <string>

#include "match/GameManager.h"
#include "platform/tween/Tweens.h"
#include "presentation/Library.h"

namespace hexpeg {

using namespace platform;

void PegPoints::SetupPegPoints(int pointsAmount, int multiplier) {
    GameManager* game = GameManager::Instance();
    // The tutorial on the home screen has no match controller: the default base.
    const float base = game ? static_cast<float>(game->basePegScore) : 10.0f;
    const float r = base != 0.0f ? static_cast<float>(pointsAmount) / base - 1.0f : 0.0f;

    Transform& t = Trans();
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

    const float baseRotation = t.localEulerAngles().z;
    t.SetLocalScale({0.0f, 0.0f, 0.0f});
    t.SetLocalEulerAngles({0.0f, 0.0f, -30.0f});

    if (pointsText) Tweens::Alpha(*pointsText, 1.0f, 0.2f).SetEase(Ease::OutBack);
    // Not clamped: a long combo keeps growing the label.
    Tweens::Scale(t, r / 15.0f + 1.0f, 0.2f).SetEase(Ease::OutBack);
    Tweens::LocalRotation(t, {0.0f, 0.0f, baseRotation}, 0.2f).SetEase(Ease::OutBack);
    Tweens::LocalPositionY(t, t.localPosition().y + 0.2f, 0.2f).SetEase(Ease::OutQuad);

    if (game) game->AddPegPoints(*this);
    StartRoutine(WaitToRemovePegPoints());
}

Routine PegPoints::WaitToRemovePegPoints() {
    co_await WaitForSeconds{1.0f};
    RemovePegPoints();
}

void PegPoints::RemovePegPoints() {
    Transform& t = Trans();
    if (pointsText) Tweens::Alpha(*pointsText, 0.0f, 0.15f).SetEase(Ease::InBack);
    Tweens::Scale(t, 0.0f, 0.15f).SetEase(Ease::InBack);
    Ref<Entity> label(entity());
    Tweens::LocalRotation(t, {0.0f, 0.0f, -30.0f}, 0.15f).SetEase(Ease::InBack).OnComplete([label] {
        if (label) label->Destroy();
    });
}

}  // namespace hexpeg
