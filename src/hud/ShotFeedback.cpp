/*
 * Composes the message, slides it back inside the camera's side edges, then pops it in and starts
 * the wait that ends it. Control runs from SetupFeedback through WaitToRemoveFeedback to
 * RemoveFeedback, which passes the entity on to be destroyed. Without a label the pop, the wait
 * and the removal are still called; only the text and the sideways shift are skipped.
 */
#include "hud/ShotFeedback.h"

#include <algorithm>

#include "hud/PopElements.h"
#include "platform/core/Entity.h"
#include "platform/render/Camera.h"
#include "platform/render/TextLayout.h"
#include "platform/tween/Tweens.h"

namespace hexpeg {

using namespace platform;

void ShotFeedback::SetupFeedback(const std::string& text, Color textColor, float fontSize,
                                 int pointsAmount) {
    std::string message = text;
    if (pointsAmount > 0) message += std::to_string(pointsAmount);

    Transform& t = Trans();
    if (WorldText* label = feedbackText.get()) {
        label->SetText(std::move(message));
        label->fontSize = fontSize;
        label->SetColor(textColor.WithAlpha(0.0f));
    }
    // Measuring needs the text, font size and scale in place, so this follows the label's set-up
    // and comes before the pop, which animates the same transform.
    KeepInView();
    PopLabelIn(t, feedbackText.get(), 1.0f, 0.2f);

    StartRoutine(WaitToRemoveFeedback());
}

Routine ShotFeedback::WaitToRemoveFeedback() {
    co_await WaitForSeconds{1.0f};
    RemoveFeedback();
}

void ShotFeedback::RemoveFeedback() {
    PopOutAndDestroy(Trans(), feedbackText.get(), entity());
}

void ShotFeedback::KeepInView() {
    const WorldText* label = feedbackText.get();
    const Camera* camera = Camera::main();
    if (!label || !camera || label->text().empty()) return;
    // Measured at 100 layout pixels a world unit; without fonts the width is 0 and it stays.
    constexpr float kPixelsPerUnit = 100.0f;
    constexpr float kEdge = 0.1f;  // world units kept clear of the screen's side
    TextStyle style;
    style.fontSize = label->fontSize;
    style.unitScale = kPixelsPerUnit / 10.0f;
    style.bold = label->bold;
    style.lineSpacing = label->lineSpacing;
    style.alignment = label->alignment;
    TextLayout layout;
    layout.Update(label->text(), style);
    const float width = layout.metrics().width / kPixelsPerUnit * Trans().lossyScale().x;
    if (width <= 0.0f) return;
    const int h = HorizontalIndex(label->alignment);
    const float left = h == 0 ? 0.0f : (h == 1 ? -width * 0.5f : -width);  // from the origin

    const float centre = camera->transform().position().x;
    const float halfView = camera->orthographicSize * camera->aspect();
    Vec3 p = Trans().position();
    // With the view's centre at 0, halfView 2.8 and a centred message 2 wide, left is -1 and x may
    // run from -1.7 to 1.7, so a message at 1.8 moves to 1.7.
    const float minX = centre - halfView + kEdge - left;
    const float maxX = centre + halfView - kEdge - (left + width);
    // Wider than the screen: centre it.
    p.x = minX <= maxX ? std::clamp(p.x, minX, maxX) : centre - left - width * 0.5f;
    Trans().SetPosition(p);
}

}  // namespace hexpeg
