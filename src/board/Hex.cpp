/*
 * Lights a tile when a tagged collider enters it. Past the guard in OnTriggerEnter2D, RaiseLevel
 * stores the new level and sets `animating`, ShowLevel swaps the sprite and starts the pulse, and
 * the end of the pulse clears the flag so the tile can be lit again. The match path also plays a
 * sound and files the tile with HexManager.
 */
#include "board/Hex.h"

#include <algorithm>

#include "board/HexManager.h"
#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/tween/Tweens.h"
#include "presentation/AudioManager.h"
#include "presentation/Library.h"
#include "shooting/Ball.h"

namespace hexpeg {

using namespace platform;

namespace {

SpritePtr HexSprite(int index) {
    const Library* library = Library::Instance();
    if (!library || index < 0 || index >= static_cast<int>(library->hexSprites.size()))
        return nullptr;
    return library->hexSprites[static_cast<size_t>(index)];
}

}  // namespace

void Hex::OnTriggerEnter2D(Collider2D& other) {
    if (animating || litTimes >= kMaxHexLevel) return;
    const Entity& e = other.entity();
    if (e.CompareTag("Ball"))
        ActivateHex(1);
    else if (e.CompareTag("Splash"))
        ActivateHex(2);
    else if (e.CompareTag("BallTutorial"))
        ActivateHexTutorial(1);
}

void Hex::ActivateHex(int steps) {
    const int level = RaiseLevel(steps);
    if (spriteRenderer) Tweens::Alpha(*spriteRenderer, level == 1 ? 0.8f : 0.5f, 0.1f);
    ShowLevel(level);
    // The sound follows the match ball's speed even when a splash lit the tile; with no ball it is
    // left out.
    if (Ball* ball = Ball::Instance()) {
        const float speed = ball->body2D ? ball->body2D->velocity().Magnitude() : 0.0f;
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayHexLit(speed);
    }
    if (HexManager* manager = HexManager::Instance()) manager->AddHexToLitList(level, *this);
}

void Hex::ActivateHexTutorial(int steps) {
    const int level = RaiseLevel(steps);
    if (spriteRenderer) spriteRenderer->SetColor({0.0f, 0.95f, 1.0f, level == 1 ? 0.8f : 0.5f});
    ShowLevel(level);
}

void Hex::ResetHex() {
    litTimes = 0;
    animating = false;
    if (spriteRenderer) spriteRenderer->SetSprite(HexSprite(0));
    if (spriteTrans) spriteTrans->SetLocalScale({1.0f, 1.0f, 0.0f});
}

void Hex::CountHex() {
    if (trans) Tweens::Scale(*trans, 0.0f, 0.15f);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayHexLit(2.0f);
}

int Hex::RaiseLevel(int steps) {
    // A splash at level 4 gives 4 + 2 = 6, held at 5, the last level with a lit list.
    const int level = std::clamp(litTimes + steps, 0, kMaxHexLevel);
    animating = true;
    litTimes = level;
    return level;
}

void Hex::ShowLevel(int level) {
    if (spriteRenderer) {
        spriteRenderer->SetEnabled(true);
        // Levels count from 1 and sprites from 0, so level 1 shows the same sprite that ResetHex
        // puts back.
        if (level >= 1) spriteRenderer->SetSprite(HexSprite(level - 1));
    }
    Transform* pulse = spriteTrans.get();
    // With no pulse, no callback would clear the flag and the tile would ignore contacts until
    // ResetHex.
    if (!pulse) {
        animating = false;
        return;
    }
    Ref<Hex> self(this);
    Tween tween = Tweens::Scale(*pulse, 0.3f, 0.15f);
    if (const Library* library = Library::Instance()) tween.SetEase(library->halfSineCurve);
    tween.OnComplete([self] {
        if (self) self->animating = false;
    });
}

}  // namespace hexpeg
