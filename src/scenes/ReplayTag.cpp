#include "scenes/ReplayTag.h"

#include "platform/core/Entity.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hexpeg {

using namespace platform;

namespace {
constexpr int kSortingOrder = 2000;  // over the platform's screens too
const Color kTagColor = Color::FromHex(0xFF5A5A);
const Color kOutline = Color::FromHex(0x0B1438, 0.85f);
}  // namespace

void ShowReplayTag() {
    static Ref<Canvas> shown;  // one per engine: the Ref empties with the old engine's scenes
    if (shown) return;
    Scene* scene = SceneManager::GetActiveScene();
    if (!scene) scene = &SceneManager::CreateScene("Replay");
    Canvas& canvas = Canvas::Create(*scene, "ReplayTag");
    canvas.sortingOrder = kSortingOrder;
    canvas.entity().SetTag(kReplayTagTag);
    SceneManager::DontDestroyOnLoad(canvas.entity());
    shown = Ref<Canvas>(canvas);

    // Top centre, above the cannon's mount: the corners hold the score and the timer.
    RectTransform& rect = RectTransform::Create(canvas.entity(), "Tag");
    rect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rect.pivot = {0.5f, 1.0f};
    rect.SetAnchoredPosition({0.0f, -12.0f});
    rect.sizeDelta = {300.0f, 64.0f};
    rect.entity().SetTag(kReplayTagTag);
    Text& text = rect.entity().AddComponent<Text>();
    text.SetText("REPLAY");
    text.fontSize = 44.0f;
    text.bold = true;
    text.wrap = false;
    text.alignment = TextAnchor::MiddleCenter;
    text.SetColor(kTagColor);
    text.outlineWidth = 4.0f;
    text.outlineColor = kOutline;
}

}  // namespace hexpeg
