/*
 * Plays the splash tween and numbers the splashes, so that only the newest one switches the sprite
 * off on landing.
 */
#include "board/BarrelSpray.h"

#include "platform/core/Entity.h"
#include "platform/core/Ref.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tweens.h"
#include "presentation/Library.h"

namespace hexpeg {

using namespace platform;

void BarrelSpray::Raise(Transform& spray, std::function<void()> landed) {
    Ref<SpriteRenderer> sprite(spray.entity().GetComponent<SpriteRenderer>());
    if (sprite) sprite->SetEnabled(true);
    const int splashing = ++*begun_;
    Tween tween = Tweens::LocalPositionY(spray, 0.9f, 0.7f);
    if (const Library* library = Library::Instance()) tween.SetEase(library->halfSineCurve);
    // Held weakly: a tween that outlives this object finds no count and leaves the sprite as it
    // is.
    std::weak_ptr<int> begun = begun_;
    tween.OnComplete([sprite, begun, splashing, landed = std::move(landed)] {
        // Runs before the count is read, so a splash begun inside `landed` keeps the sprite shown.
        if (landed) landed();
        const std::shared_ptr<int> count = begun.lock();
        if (sprite && count && *count == splashing) sprite->SetEnabled(false);
    });
}

}  // namespace hexpeg
