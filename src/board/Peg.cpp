/*
 * Carries a peg through its life on the board: Convert gives it a kind, SpawnPeg grows it in, the
 * match ball lights it in OnCollisionEnter2D, and CountPeg or PseudoCountPeg takes it away. The
 * first hit on a bubble peg files it with PegManager and sets `hit`, which turns later hits into a
 * sound and a long-shot report. On removal the collider and the prediction dummy go off at once,
 * while the entity stays active until its sprite has faded.
 */
#include "board/Peg.h"

#include "board/PegManager.h"
#include "match/GameManager.h"
#include "platform/core/Prefab.h"
#include "platform/core/Random.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/tween/Tweens.h"
#include "presentation/AudioManager.h"
#include "presentation/Library.h"
#include "shooting/Ball.h"
#include "shooting/Canon.h"

namespace hexpeg {

using namespace platform;

namespace {

void ReportLongShot(bool validLongShot) {
    if (Ball* ball = Ball::Instance()) ball->CheckLongShot(validLongShot);
}

// Null when there is no library or it has no entry for the kind; callers then skip the art but
// still change the peg's state.
const PegKindArt* ArtOf(PegKind kind) {
    const Library* library = Library::Instance();
    const auto i = static_cast<std::size_t>(kind);
    return library && i < library->pegKindArt.size() ? &library->pegKindArt[i] : nullptr;
}

}  // namespace

void Peg::Start() {
    if (Is(PegKind::Octo)) ShuffleOctoRotation();
}

void Peg::OnCollisionEnter2D(const Collision2D& collision) {
    // The tutorial's ball ("BallTutorial") and the prediction dummies never light match pegs.
    if (!collision.entity || !collision.entity->CompareTag("Ball")) return;
    AudioManager* audio = AudioManager::Instance();

    // Tested before `hit`, so a metal peg is never lit or put in the hit list, however often it is
    // struck.
    if (pegMaterial == PegMaterial::Metal) {
        const float speed = collision.rigidbody ? collision.rigidbody->velocity().Magnitude()
                                                : collision.relativeVelocity.Magnitude();
        if (audio) audio->PlayMetalHit(speed);
        ReportLongShot(false);
        return;
    }
    if (hit) {
        ReportLongShot(false);
        if (audio) audio->PlayLitPegHit();
        return;
    }

    if (audio) audio->PlayBubbleHit();
    if (spriteRenderer) spriteRenderer->SetSprite(litSprite);
    if (kind)
        if (const PegKindArt* art = ArtOf(*kind); art && art->litFigure && figureSpriteRenderer)
            figureSpriteRenderer->SetSprite(art->litFigure);
    // The award is given on this first hit; the extra turn follows only when the peg is counted,
    // in CountPeg.
    if (Is(PegKind::PowerUp)) {
        if (Transform* star = figureTrans.get()) {
            Ref<Entity> starEntity(star->entity());
            Tweens::Scale(*star, 0.0f, 0.1f).OnComplete([starEntity] {
                if (starEntity) starEntity->SetActive(false);
            });
        }
        if (GameManager* game = GameManager::Instance()) game->AwardPowerUp(transform().position());
    }
    // The first hit on a bubble peg of no special kind reports nothing, neither true nor false.
    if (IsSpecial()) ReportLongShot(true);
    if (PegManager* board = PegManager::Instance()) board->AddPegToHitList(*this);
    hit = true;
}

void Peg::ShuffleOctoRotation() {
    if (!figureTrans) return;
    const int limit = pegShape == PegShape::Brick ? 15 : 30;
    const int r = Random::Range(-limit, limit);
    figureTrans->SetLocalEulerAngles({0.0f, 0.0f, static_cast<float>(r)});
}

void Peg::Convert(PegKind to) {
    const PegKindDescription& d = Describe(to);
    const PegKindArt* art = ArtOf(to);
    // A body conversion also makes the peg Metal, so from then on OnCollisionEnter2D takes its
    // metal branch and the peg cannot be lit. Other kinds keep their material and get a figure as
    // a child; if the art is missing, the kind is set without one.
    if (d.conversion == PegConversion::Body) {
        pegMaterial = PegMaterial::Metal;
        const auto shape = static_cast<std::size_t>(pegShape);
        if (art && spriteRenderer && shape < art->bodies.size())
            spriteRenderer->SetSprite(art->bodies[shape]);
    } else if (art && art->figure) {
        Entity& figure = Instantiate(art->figure, &transform());
        figureTrans = &figure.transform();
        figureSpriteRenderer = figure.GetComponentInChildren<SpriteRenderer>(true);
    }
    kind = to;

    const Library* library = Library::Instance();
    switch (to) {
        case PegKind::Wood:
            break;
        case PegKind::Octo:
            if (library && library->octoColliderTemplate) {
                Entity& splash = Instantiate(library->octoColliderTemplate, &transform());
                // Kept so that CountPeg can switch this collider on and grow it; without it the
                // octo is counted with no splash.
                octoColliderTrans = &splash.transform();
            }
            ShuffleOctoRotation();
            break;
        case PegKind::PowerUp:
            if (figureTrans && pegShape == PegShape::Brick) {
                // A brick is thin: the star sits a little low and larger so it reads on it.
                figureTrans->SetLocalPosition({0.0f, -0.05f, 0.0f});
                figureTrans->SetLocalScale({1.25f, 1.25f, 0.0f});
            }
            break;
    }
}

void Peg::SpawnPeg() {
    Tweens::Scale(transform(), Vec3{originalScale.x, originalScale.y, 0.0f}, 0.1f)
        .SetEase(Ease::OutBack);
    // Switched on as the growth starts, not when it ends, so the peg can be hit while still
    // popping in.
    if (pegCollider) pegCollider->SetEnabled(true);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayBubbleHit();
}

void Peg::CountPeg() {
    if (pegCollider) pegCollider->SetEnabled(false);
    HideFromPrediction();

    // The octo's splash, collider and figure are children of this peg, so its fade waits: it is
    // hidden after 0.5 + 0.1 = 0.6 s, other pegs after 0.1 s.
    const bool octo = Is(PegKind::Octo);
    if (octo && octoColliderTrans) {
        // The tween can outlast the peg and its children, so the callback holds references it can
        // test instead of using `this`.
        Ref<Transform> splashCollider = octoColliderTrans;
        Ref<Transform> figure = figureTrans;
        Ref<Peg> self(this);
        Tweens::Scale(*octoColliderTrans, 6.0f, 0.1f)
            .SetEase(Ease::OutQuint)
            .OnStart([splashCollider, figure, self] {
                if (splashCollider) splashCollider->entity().SetActive(true);
                if (!self) return;
                if (const Library* library = Library::Instance();
                    library && library->octoSplashTemplate) {
                    Entity& splash = Instantiate(library->octoSplashTemplate, &self->transform());
                    const int angle = Random::Range(-90, 90);
                    splash.transform().SetLocalEulerAngles({0.0f, 0.0f, static_cast<float>(angle)});
                    splash.Destroy(1.0f);
                }
                if (Transform* f = figure.get()) {
                    Ref<Entity> figureEntity(f->entity());
                    Tweens::Scale(*f, 0.0f, 0.1f).OnComplete([figureEntity] {
                        if (figureEntity) figureEntity->SetActive(false);
                    });
                }
                if (AudioManager* audio = AudioManager::Instance()) audio->PlaySquish();
            });
    }
    // The octo's splash shows first; the peg itself goes once it has burst.
    FadeOutAndHide(octo ? 0.5f : 0.0f);

    if (GameManager* game = GameManager::Instance()) game->IncreasePegCombo(transform().position());
    // Replaces the "Peg" tag set by the board loader. PseudoCountPeg leaves tag and layer alone,
    // since its peg comes back.
    entity().SetTag("Splash");
    entity().SetLayer(kCountedPegLayer);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayHexLit(3.0f);
    // Everything below is for power-up pegs only; steps meant for every counted peg belong above
    // this return.
    if (!Is(PegKind::PowerUp)) return;
    if (Canon* canon = Canon::Instance()) canon->AddPowerUpTurns(1);
}

// Takes the peg away for a while: it hides like a counted one but adds no combo, splash or turn,
// and GameManager receives it for respawning.
void Peg::PseudoCountPeg() {
    if (pegCollider) pegCollider->SetEnabled(false);
    HideFromPrediction();
    FadeOutAndHide(0.0f);
    if (GameManager* game = GameManager::Instance()) game->AddPegToSpawnAgain(*this);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayHexLit(3.0f);
}

void Peg::RespawnPeg() {
    // Comes before the fade-in because the hidden entity is inactive; it also turns the prediction
    // dummy back on.
    SetShown(true);
    if (spriteRenderer) Tweens::Alpha(*spriteRenderer, 1.0f, 0.1f);
    if (pegCollider) pegCollider->SetEnabled(true);
}

void Peg::FadeOutAndHide(float delay) {
    // With no sprite there is nothing to fade, so the peg is hidden at once and the delay is
    // ignored.
    if (!spriteRenderer) {
        SetShown(false);
        return;
    }
    Ref<Peg> self(this);
    Tweens::Alpha(*spriteRenderer, 0.0f, 0.1f).SetDelay(delay).OnComplete([self] {
        if (self) self->SetShown(false);
    });
}

void Peg::HideFromPrediction() {
    // The ball can no longer meet the peg, so neither may the aim: aiming can come back
    // before the fade ends (0.05 s after the last count), and its line would stop here.
    if (dummyPeg) dummyPeg->SetActive(false);
}

void Peg::SetShown(bool shown) {
    entity().SetActive(shown);
    if (dummyPeg) dummyPeg->SetActive(shown);
}

}  // namespace hexpeg
