/*
 * Runs a tutorial overlay of four pages, each with a looping demonstration and a ball of its own.
 * SetupTutorial has to come first: it saves the alphas that page sprites are later restored to,
 * hides them and starts page 1. NextPage and PreviousPage stop the page being left at once, and
 * activate the page then current when its group has faded out. The demonstrations are routines
 * whose stored handles the Deactivate methods stop; pages 2 to 4 share one launch point.
 * CloseTutorial fades everything out, unloads the prediction scene and destroys the manager's
 * entity.
 */
#include "tutorial/TutorialManager.h"

#include <algorithm>

#include "board/Hex.h"
#include "board/PegPoints.h"
#include "platform/app/Settings.h"
#include "platform/core/Clock.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/TextLayout.h"
#include "platform/render/WorldText.h"
#include "platform/tween/Tweens.h"
#include "presentation/ApplicationSetup.h"
#include "tutorial/BallTutorial.h"
#include "tutorial/CanonTutorial.h"
#include "tutorial/PegTutorial.h"

namespace hexpeg {

using namespace platform;

namespace {

constexpr float kFade = 0.2f;
constexpr float kLabelGap = 0.04f;  // world units kept between two points labels
constexpr float kLabelLife = 2.0f;  // seconds a label's holder outlives it by far

// A world text's laid-out size in world units at scale 1; zero without fonts.
Vec2 MeasureText(const WorldText& text) {
    constexpr float kPixelsPerUnit = 100.0f;
    TextStyle style;
    style.fontSize = text.fontSize;
    style.unitScale = kPixelsPerUnit / 10.0f;
    style.bold = text.bold;
    style.lineSpacing = text.lineSpacing;
    style.alignment = text.alignment;
    TextLayout layout;
    layout.Update(text.text(), style);
    return Vec2{layout.metrics().width, layout.metrics().height} / kPixelsPerUnit;
}

void SetAlpha(SpriteRenderer& sprite, float alpha) {
    Color c = sprite.color();
    c.a = alpha;
    sprite.SetColor(c);
}

}  // namespace

// ---- Opening, pages, arrows --------------------------------------------------------------

void TutorialManager::SetupTutorial() {
    entity().SetActive(true);
    if (canvas) canvas->worldCamera = Ref<Camera>(Camera::main());
    // The tutorial is laid out for the base camera.
    if (ApplicationSetup* setup = ApplicationSetup::Instance()) setup->ResetCameraSizeAndPosition();
    if (canonTutorialLineRenderer) canonTutorialLineRenderer->SetEnabled(false);

    if (CanvasGroup* group = tutorialCanvasGroup.get()) {
        group->SetAlpha(0.0f);
        // The overlay takes no presses until its fade-in of 0.2 s is done.
        group->blocksRaycasts = false;
        Ref<CanvasGroup> ref(group);
        Tweens::Alpha(*group, 1.0f, kFade).OnComplete([ref] {
            if (ref) ref->blocksRaycasts = true;
        });
    }
    if (Image* finger = fingerPointer.get()) {
        finger->SetColor(finger->color().WithAlpha(0.0f));
        Tweens::Alpha(*finger, 1.0f, kFade);
    }

    // Each page's sprites as the template drew them; all hidden but page 1's, which fade in.
    const SpriteList* lists[] = {&page1SpriteRenderers, &page2SpriteRenderers,
                                 &page3SpriteRenderers, &page4SpriteRenderers};
    std::vector<float>* saved[] = {&page1OriginalSpriteAlphas, &page2OriginalSpriteAlphas,
                                   &page3OriginalSpriteAlphas, &page4OriginalSpriteAlphas};
    for (int page = 0; page < 4; ++page) {
        const SpriteList& list = *lists[page];
        std::vector<float>& alphas = *saved[page];
        // Sized like the sprite list, so that index i means the same sprite in both; a null entry
        // keeps the 0.
        alphas.assign(list.size(), 0.0f);
        for (size_t i = 0; i < list.size(); ++i) {
            SpriteRenderer* sprite = list[i].get();
            if (!sprite) continue;
            // Has to be read before the next line zeroes it, since the pages restore their sprites
            // from these values.
            alphas[i] = sprite->color().a;
            SetAlpha(*sprite, 0.0f);
            if (page == 0) Tweens::Alpha(*sprite, alphas[i], kFade);
        }
    }

    if (CanonTutorial* canon = canonTutorial.get()) canon->SetupPredition();
    UpdateArrows();
    // A routine left from an earlier setup is stopped first, or two of them would move the same
    // finger and cannon.
    StopRoutine(canonTutorialRoutine);
    canonTutorialRoutine = StartRoutine(CanonTutorialRoutine());

    const CanonTutorial* canon = canonTutorial.get();
    const Scene* scene = canon ? canon->currentScene.scene() : nullptr;
    if (scene && scene->name() == "Home" && playButtonObject) playButtonObject->SetActive(false);
}

void TutorialManager::UpdateArrows() {
    Image* left = leftArrow.get();
    Image* right = rightArrow.get();
    if (!left || !right) return;
    Ref<Image> leftRef(left);
    Ref<Image> rightRef(right);
    // Neither arrow takes a press while the fades run, which holds back a second page turn for 0.2
    // s. When a fade ends, only an arrow that leads somewhere is made pressable again: the right
    // one on page 0, the left one on the last page, both in between.
    left->raycastTarget = false;
    right->raycastTarget = false;
    if (currentPage <= 0) {
        Tweens::Alpha(*left, 0.0f, kFade).OnComplete([rightRef] {
            if (rightRef) rightRef->raycastTarget = true;
        });
    } else if (currentPage >= pageCount() - 1) {
        Tweens::Alpha(*right, 0.0f, kFade).OnComplete([leftRef] {
            if (leftRef) leftRef->raycastTarget = true;
        });
    } else {
        Tweens::Alpha(*left, 1.0f, kFade).OnComplete([leftRef] {
            if (leftRef) leftRef->raycastTarget = true;
        });
        Tweens::Alpha(*right, 1.0f, kFade).OnComplete([rightRef] {
            if (rightRef) rightRef->raycastTarget = true;
        });
    }
}

void TutorialManager::NextPage() {
    if (currentPage >= pageCount() - 1) return;
    Ref<TutorialManager> self(this);
    if (CanvasGroup* group = pageGroups[static_cast<size_t>(currentPage)].get()) {
        // The page shown when the fade ends is the one that comes in.
        Tweens::Alpha(*group, 0.0f, kFade).OnComplete([self] {
            if (!self) return;
            const int page = self->currentPage;
            if (CanvasGroup* next = self->pageGroups[static_cast<size_t>(page)].get())
                Tweens::Alpha(*next, 1.0f, kFade);
            // A step forward lands on index 1 or later, so a 0 here means the page was turned back
            // during the fade. Activating that page is then left to PreviousPage's callback.
            if (page >= 1) self->ActivatePage(page);
        });
    }
    // Called before the increment, while currentPage still names the page being left. It does not
    // wait for the fade, so the old demonstration stops at the press.
    DeactivatePage(currentPage);
    ++currentPage;
    UpdateArrows();
}

void TutorialManager::PreviousPage() {
    if (currentPage <= 0) return;
    Ref<TutorialManager> self(this);
    if (CanvasGroup* group = pageGroups[static_cast<size_t>(currentPage)].get()) {
        Tweens::Alpha(*group, 0.0f, kFade).OnComplete([self] {
            if (!self) return;
            const int page = self->currentPage;
            if (CanvasGroup* shown = self->pageGroups[static_cast<size_t>(page)].get())
                Tweens::Alpha(*shown, 1.0f, kFade);
            // The mirror of NextPage's test: a step back from index 3 lands on 2, so a 3 here
            // means a later press went forward again, and NextPage's callback activates that page.
            if (page <= 2) self->ActivatePage(page);
        });
    }
    --currentPage;
    // The index has already moved, so + 1 names the page being left: going back from 3 sets
    // currentPage to 2 and deactivates 3.
    DeactivatePage(currentPage + 1);
    UpdateArrows();
}

void TutorialManager::ActivatePage(int page) {
    switch (page) {
        case 0:
            ActivatePage1();
            break;
        case 1:
            ActivatePage2();
            break;
        case 2:
            ActivatePage3();
            break;
        case 3:
            ActivatePage4();
            break;
        default:
            break;
    }
}

void TutorialManager::DeactivatePage(int page) {
    switch (page) {
        case 0:
            DeactivatePage1();
            break;
        case 1:
            DeactivatePage2();
            break;
        case 2:
            DeactivatePage3();
            break;
        case 3:
            DeactivatePage4();
            break;
        default:
            break;
    }
}

// ---- Closing ---------------------------------------------------------------------------

void TutorialManager::CloseTutorial() {
    entity().SetActive(true);
    // A second close (the back key after the close control) would start the match twice.
    if (closing) return;
    closing = true;
    // The page's pieces are world sprites that the overlay's canvas group cannot fade, so they get
    // a fade of their own, of the same length.
    FadePageSprites(currentPage, false);

    Ref<TutorialManager> self(this);
    Tween fade;
    if (CanvasGroup* group = tutorialCanvasGroup.get()) {
        group->blocksRaycasts = false;  // nothing on a closing overlay can be pressed again
        fade = Tweens::Alpha(*group, 0.0f, kFade);
    }
    Callback done;
    // With viaHome set, the tutorial is not recorded as complete, the camera is not adjusted and
    // TutorialClosedCallback is not called.
    if (viaHome) {
        done = [self] {
            SceneManager::UnloadSceneAsync("PredictionTutorial");
            if (self) self->entity().Destroy();
        };
    } else {
        Settings::SetInt("TutorialComplete", 1);
        if (ApplicationSetup* setup = ApplicationSetup::Instance())
            setup->AdjustCameraSizeAndPosition();
        // The callback is copied into the closure because it runs after the fade, when this
        // manager may be gone. The test of self guards only the destruction.
        done = [self, closed = TutorialClosedCallback] {
            SceneManager::UnloadSceneAsync("PredictionTutorial");
            if (closed) closed();
            if (self) self->entity().Destroy();
        };
    }
    if (fade.IsActive())
        fade.OnComplete(done);
    else
        done();  // no overlay to fade: close at once

    // Unlike TutorialClosedCallback, this one is called with or without viaHome and does not wait
    // for the fade to end.
    if (CloseTutorialCallback) CloseTutorialCallback();
}

void TutorialManager::FixedUpdate() {
    const CanonTutorial* canon = canonTutorial.get();
    if (!canon) return;
    const Scene* scene = canon->currentScene.scene();
    if (!scene || scene->name() != "Home") return;
    // Only a cannon scene named Home has its physics advanced from here, by one fixed step per
    // call; for any other scene the method has returned by now.
    if (PhysicsWorld* world = canon->currentScene.physics()) world->Step(Time::fixedDeltaTime());
}

void TutorialManager::Update() {
    KeepBallsInFrame();
    SeparateCountLabels();
}

void TutorialManager::KeepBallsInFrame() {
    const Rect& frame = demonstrationFrame;
    // A frame without width or height turns the check off.
    if (frame.width <= 0.0f || frame.height <= 0.0f) return;
    for (const Ref<BallTutorial>& ref :
         {ballTutorialPage1, ballTutorialPage2, ballTutorialPage3, ballTutorialPage4}) {
        BallTutorial* ball = ref.get();
        if (!ball || !ball->InFlight()) continue;
        // Out once wholly behind the frame's edge.
        const float r = ball->Radius();
        const Vec2 p = ball->transform().position().xy();
        const Vec2 lo = frame.min() - Vec2{r, r};
        const Vec2 hi = frame.max() + Vec2{r, r};
        if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y) continue;
        // With a radius of 0.2 and the frame's right edge at 3, hi.x is 3.2. A ball at 3.1 still
        // shows in part and flies on; one at 3.5 is put to rest at 3.2, just outside the frame.
        ball->Rest({std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)});
    }
}

// ---- Page pieces -------------------------------------------------------------------------

const TutorialManager::SpriteList& TutorialManager::PageSprites(int page) const {
    // Any page outside 0 to 2 gets page 4's list. PageAlphas has the same cases and must keep
    // them, since callers pair the two lists by index.
    switch (page) {
        case 0:
            return page1SpriteRenderers;
        case 1:
            return page2SpriteRenderers;
        case 2:
            return page3SpriteRenderers;
        default:
            return page4SpriteRenderers;
    }
}

const std::vector<float>& TutorialManager::PageAlphas(int page) const {
    switch (page) {
        case 0:
            return page1OriginalSpriteAlphas;
        case 1:
            return page2OriginalSpriteAlphas;
        case 2:
            return page3OriginalSpriteAlphas;
        default:
            return page4OriginalSpriteAlphas;
    }
}

void TutorialManager::FadePageSprites(int page, bool toSaved) {
    const SpriteList& list = PageSprites(page);
    const std::vector<float>& alphas = PageAlphas(page);
    for (size_t i = 0; i < list.size(); ++i) {
        SpriteRenderer* sprite = list[i].get();
        if (!sprite) continue;
        // A sprite without a saved alpha, as before SetupTutorial has run, goes to full alpha.
        const float target = toSaved ? (i < alphas.size() ? alphas[i] : 1.0f) : 0.0f;
        Tweens::Alpha(*sprite, target, kFade);
    }
}

void TutorialManager::SetPageSprites(int page, bool toSaved, size_t from) {
    const SpriteList& list = PageSprites(page);
    const std::vector<float>& alphas = PageAlphas(page);
    // Sprites before from are not touched: page 4 passes 1 to leave entry 0 of page 3's list as it
    // is.
    for (size_t i = from; i < list.size(); ++i) {
        SpriteRenderer* sprite = list[i].get();
        if (!sprite) continue;
        SetAlpha(*sprite, toSaved ? (i < alphas.size() ? alphas[i] : 1.0f) : 0.0f);
    }
}

void TutorialManager::EnableHexes(size_t from, bool enable, bool reset) {
    // The colliders set the count, and hexes are matched to them by index. A null collider does
    // not keep its hex from being reset.
    for (size_t i = from; i < hexesTutorialColliders.size(); ++i) {
        if (CircleCollider2D* collider = hexesTutorialColliders[i].get())
            collider->SetEnabled(enable);
        if (reset && i < hexesTutorial.size())
            if (Hex* hex = hexesTutorial[i].get()) hex->ResetHex();
    }
}

void TutorialManager::ActivatePage1() {
    FadePageSprites(0, true);
    if (CanonTutorial* canon = canonTutorial.get()) {
        // Undoes DeactivatePage1, which switches off both the cannon and its line. SetupTutorial
        // starts page 1 without coming through here.
        canon->SetEnabled(true);
        if (canon->lineRenderer) canon->lineRenderer->SetEnabled(true);
    }
    StopRoutine(canonTutorialRoutine);
    canonTutorialRoutine = StartRoutine(CanonTutorialRoutine());
}

void TutorialManager::DeactivatePage1() {
    FadePageSprites(0, false);
    StopRoutine(canonTutorialRoutine);
    // Stopping the routine does not end the tweens it has launched, so the tap is ended
    // separately.
    StopTap();
    // Its ball would fly on unseen through the next page's pieces.
    if (ballTutorialPage1) ballTutorialPage1->PutAway();
    if (CanonTutorial* canon = canonTutorial.get()) {
        canon->SetEnabled(false);
        if (canon->lineRenderer) canon->lineRenderer->SetEnabled(false);
    }
}

void TutorialManager::ActivatePage2() {
    FadePageSprites(1, true);
    const size_t pegs = std::min(page2SpriteRenderers.size(), pegTutorials.size());
    for (size_t i = 0; i < pegs; ++i)
        if (PegTutorial* peg = pegTutorials[i].get(); peg && peg->pegCollider)
            peg->pegCollider->SetEnabled(true);
    // Pages 3 and 4 turn this same launch point, so the angle has to be set again on each visit.
    if (shootPointTutorialPage2) shootPointTutorialPage2->SetLocalEulerAngles({0.0f, 0.0f, -30.0f});
    StopRoutine(pegsTutorialRoutine);
    pegsTutorialRoutine = StartRoutine(PegsTutorialRoutine());
}

void TutorialManager::DeactivatePage2() {
    FadePageSprites(1, false);
    const size_t pegs = std::min(page2SpriteRenderers.size(), pegTutorials.size());
    for (size_t i = 0; i < pegs; ++i)
        if (PegTutorial* peg = pegTutorials[i].get(); peg && peg->pegCollider)
            peg->pegCollider->SetEnabled(false);
    // Left running, it would go on counting pegs and adding labels while another page is shown. It
    // is stopped before the labels are cleared, so none can follow.
    StopRoutine(pegsTutorialRoutine);
    if (ballTutorialPage2) ballTutorialPage2->PutAway();
    ClearCountLabels();
}

void TutorialManager::ActivatePage3() {
    SetPageSprites(2, true);
    // Whatever state the last visit ended in, the first shot meets enabled colliders and reset
    // hexes.
    EnableHexes(0, true, true);
    StopRoutine(hexesTutorialRoutine);
    hexesTutorialRoutine = StartRoutine(HexesTutorialRoutine());
}

void TutorialManager::DeactivatePage3() {
    StopRoutine(hexesTutorialRoutine);
    // Stopped in mid-air, it would stand in page 4's ball's way unseen.
    if (ballTutorialPage3) ballTutorialPage3->PutAway();
    // This hides entry 0 too, and ActivatePage4, which restores the list from entry 1, leaves it
    // hidden.
    SetPageSprites(2, false);
    EnableHexes(0, false, false);
}

void TutorialManager::ActivatePage4() {
    if (barrelTutorial) barrelTutorial->SetActive(true);
    // The hex field stays on show; its first entry keeps what page 3 left it.
    SetPageSprites(2, true, 1);
    EnableHexes(1, true, true);
    SetPageSprites(3, true);
    // Its cannon shows straight from the start, not at page 3's last angle.
    if (shootPointTutorialPage2) shootPointTutorialPage2->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    StopRoutine(barrelTutorialRoutine);
    barrelTutorialRoutine = StartRoutine(BarrelTutorialRoutine());
}

void TutorialManager::DeactivatePage4() {
    if (barrelTutorial) barrelTutorial->SetActive(false);
    StopRoutine(barrelTutorialRoutine);
    // Page 3's pieces stay on show, because the step back from page 4 leads to page 3. Its own
    // activation then restores entry 0, which is left out here.
    SetPageSprites(2, true, 1);
    EnableHexes(1, true, true);
    if (ballTutorialPage4) ballTutorialPage4->PutAway();
    SetPageSprites(3, false);
}

// ---- Demonstrations ----------------------------------------------------------------------

void TutorialManager::ShootFromLaunchPoint(BallTutorial* ball) {
    const Transform* launch = shootPointTutorialPage2.get();
    const CanonTutorial* canon = canonTutorial.get();
    if (!ball || !launch) return;
    // Each demonstration reuses its ball, so the last flight is ended before the next launch.
    ball->Stop();
    const float force = canon ? canon->shootForce : 0.0f;
    // Shots go against the launch point's up. Unturned, its up is (0, 1), so a force of 10 gives
    // (0, -10), straight down. Without a cannon the force is 0.
    ball->Shoot(launch->position().xy(), -(launch->up() * force));
}

Routine TutorialManager::CanonTutorialRoutine() {
    // A clean start, even when the page was left in the middle of a shot.
    StopTap();
    if (ballTutorialPage1) ballTutorialPage1->Stop();
    if (CanonTutorial* canon = canonTutorial.get()) {
        canon->Ready();
        canon->ResetCanonAim();
        canon->UpdatePrediction();
    }
    // The sweeps move the finger by steps from where it stands, so each round has to start it from
    // x 0 again.
    if (RectTransform* finger = fingerPointerTrans.get())
        finger->SetAnchoredPosition({0.0f, finger->anchoredPosition().y});
    co_await WaitForSecondsRealtime{0.2f};

    if (CanonTutorial* canon = canonTutorial.get(); canon && canon->lineRenderer)
        canon->lineRenderer->SetEnabled(true);
    co_await WaitForSecondsRealtime{0.1f};

    // Both sweeps move the finger 7.5 UI units per unit of aim: the right one, twice as fast
    // for as long, ends as far right as the left one went left.
    const struct {
        float aim;
        float finger;
    } sweeps[] = {{-0.4f, -3.0f}, {0.8f, 6.0f}};
    for (int s = 0; s < 2; ++s) {
        if (s == 1) co_await WaitForSecondsRealtime{0.2f};
        float t = 1.0f;
        for (;;) {
            // One step per frame for about a second, the first taken at once. At 60 frames a
            // second the first sweep moves the finger about 60 times -3, to -180, and the second
            // about 60 times 6, to 180.
            if (CanonTutorial* c = canonTutorial.get()) c->UpdateCanonAim(sweeps[s].aim);
            if (RectTransform* finger = fingerPointerTrans.get())
                finger->SetAnchoredPosition(finger->anchoredPosition() +
                                            Vec2{sweeps[s].finger, 0.0f});
            t -= Time::deltaTime();
            if (!(t > 0.0f)) break;
            co_await WaitForEndOfFrame{};
        }
    }
    co_await WaitForSecondsRealtime{0.1f};

    // The tap: the finger presses and lifts, then the mark rings out under it.
    if (RectTransform* finger = fingerPointerTrans.get()) {
        // Each tween of the tap goes into tapTweens, including those the callbacks start later, so
        // that StopTap can end it at any point. The callbacks look up the finger and the mark
        // afresh, since either may have gone in the meantime.
        Ref<TutorialManager> self(this);
        tapTweens.push_back(Tweens::Scale(finger->transform(), 1.2f, 0.2f).OnComplete([self] {
            RectTransform* fingerRect = self ? self->fingerPointerTrans.get() : nullptr;
            if (!fingerRect) return;
            self->tapTweens.push_back(
                Tweens::Scale(fingerRect->transform(), 1.0f, 0.1f)
                    .SetEase(Ease::Linear)
                    .OnComplete([self] {
                        if (!self) return;
                        RectTransform* fingerAt = self->fingerPointerTrans.get();
                        RectTransform* mark = self->pointerImpactTrans.get();
                        if (!fingerAt || !mark) return;
                        mark->SetAnchoredPosition(fingerAt->anchoredPosition() +
                                                  Vec2{20.0f, 90.0f});
                        mark->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
                        self->tapTweens.push_back(Tweens::Scale(mark->transform(), 2.0f, 0.15f));
                        // The mark fades in over 0.1 s and, from 0.15 s on, out again over 0.3 s.
                        // It is gone 0.45 s after the finger lifts, within the 1 s wait that
                        // follows the shot.
                        if (Image* image = self->pointerImpact.get()) {
                            self->tapTweens.push_back(Tweens::Alpha(*image, 1.0f, 0.1f));
                            self->tapTweens.push_back(
                                Tweens::Alpha(*image, 0.0f, 0.3f).SetDelay(0.15f));
                        }
                    }));
        }));
    }
    // As long as the press of 0.2 s and the lift of 0.1 s together, so the shot goes off as the
    // finger comes up.
    co_await WaitForSecondsRealtime{0.3f};

    if (CanonTutorial* c = canonTutorial.get()) {
        c->ShootCanon();
        c->ableToShoot = false;
    }
    co_await WaitForSecondsRealtime{1.0f};

    if (CanonTutorial* c = canonTutorial.get()) {
        c->ableToShoot = true;
        if (c->ghostBallTrans) c->ghostBallTrans->entity().SetActive(true);
        if (c->lineRenderer) c->lineRenderer->SetEnabled(true);
    }
    if (ballTutorialPage1) ballTutorialPage1->Stop();
    tapTweens.clear();
    // Each round ends by starting the next and storing its handle, so StopRoutine reaches
    // whichever round is running. The other three demonstrations loop in the same way.
    canonTutorialRoutine = StartRoutine(CanonTutorialRoutine());
}

Routine TutorialManager::PegsTutorialRoutine() {
    countLabels.clear();  // the last count's labels finish on their own
    // RespawnPeg also clears the hit flags, so this round counts only the pegs its own ball
    // lights.
    for (const Ref<PegTutorial>& peg : pegTutorials)
        if (peg) peg->RespawnPeg();
    co_await WaitForSecondsRealtime{0.2f};

    if (ballTutorialPage2) {
        ballTutorialPage2->entity().SetActive(true);
        ShootFromLaunchPoint(ballTutorialPage2.get());
    }
    co_await WaitForSecondsRealtime{4.3f};
    // The ball goes before the counting starts, so it cannot light further pegs while the loop
    // below is waiting between labels.
    if (ballTutorialPage2) ballTutorialPage2->entity().SetActive(false);

    // The lit pegs are counted, as the page says, with the points growing as in a combo;
    // the pegs the ball missed stay for the next shot.
    int combo = 0;
    for (size_t i = 0; i < pegTutorials.size(); ++i) {
        PegTutorial* peg = pegTutorials[i].get();
        if (!peg || !peg->isHit()) continue;
        peg->CountPeg();
        ++combo;
        const Vec3 at = peg->transform().position();
        // Only lit pegs raise combo, so three of them give 10, 20 and 30 points wherever they
        // stand in the list. Their labels get z -0.1, -0.2 and -0.3, which keeps them at separate
        // depths.
        AddCountLabel({at.x, at.y + 0.2f, -static_cast<float>(combo) / 10.0f}, 10 * combo);
        co_await WaitForSecondsRealtime{0.05f};
    }
    // Longer than the 0.1 s fade of the last CountPeg, whose end deactivates the peg. Without the
    // wait, that could fall after the next round's RespawnPeg and switch the peg off again.
    co_await WaitForSecondsRealtime{0.5f};
    pegsTutorialRoutine = StartRoutine(PegsTutorialRoutine());
}

void TutorialManager::AddCountLabel(const Vec3& at, int points) {
    if (!pegPointsUITemplate) return;
    // The label pops and rises on its holder; the holder alone is moved to keep labels apart.
    Entity& holder = entity().scene().CreateEntity("CountLabel", &entity());
    holder.transform().SetPosition(at);
    Entity& label = Instantiate(pegPointsUITemplate, at, {}, &holder.transform());
    PegPoints* pegPoints = label.GetComponent<PegPoints>();
    if (pegPoints) pegPoints->SetupPegPoints(points, 1);
    const WorldText* text = label.GetComponentInChildren<WorldText>();
    Vec2 size = text ? MeasureText(*text) : Vec2{};
    // SeparateCountLabels multiplies the size by the label's own scale only, so the scale of a
    // text on a child entity has to be worked in here. For a text on the label itself that would
    // count the scale twice.
    if (text && &text->entity() != &label) {
        const Vec3 face = text->transform().localScale();
        size = {size.x * std::fabs(face.x), size.y * std::fabs(face.y)};
    }
    holder.Destroy(kLabelLife);
    countLabels.push_back({Ref<Entity>(holder), Ref<Entity>(label), size});
}

namespace {

// Half the gap, so that a box just moved the whole gap away counts as apart despite rounding.
bool Apart(const Rect& a, const Rect& b) {
    // One clear axis is enough. A box moved by Clear ends 0.04 from the other, while this test
    // asks for only 0.02, so a small rounding error cannot make the two meet again.
    constexpr float kApart = kLabelGap * 0.5f;
    return a.xMax() + kApart <= b.x || b.xMax() + kApart <= a.x || a.yMax() + kApart <= b.y ||
           b.yMax() + kApart <= a.y;
}

// The box moved up (or down) past every placed box it meets.
Rect Clear(Rect box, const std::vector<Rect>& placed, bool up) {
    // A move can run into a box already checked, so passes repeat until one moves nothing. For
    // example, with boxes at 0 to 0.3 and 0.32 to 0.62, one starting at 0.1 goes up to 0.34, then
    // to 0.66. The loop ends because each move goes the same way and leaves that box behind for
    // good.
    for (bool moved = true; moved;) {
        moved = false;
        for (const Rect& other : placed) {
            if (Apart(box, other)) continue;
            box.y = up ? other.yMax() + kLabelGap : other.y - kLabelGap - box.height;
            moved = true;
        }
    }
    return box;
}

}  // namespace

void TutorialManager::SeparateCountLabels() {
    // Each label keeps clear of the ones counted before it: lifted above any it would cover,
    // or put below them where above would leave the frame.
    std::vector<Rect> placed;
    for (CountLabel& c : countLabels) {
        Entity* holder = c.holder.get();
        Entity* label = c.label.get();
        if (!holder || !label) continue;
        // The stored size is for scale 1, so the present scale is applied on every update: 0.5 by
        // 0.3 at scale 1.2 gives 0.6 by 0.36. The absolute value keeps the size of a mirrored
        // label positive.
        const Vec3 scale = label->transform().lossyScale();
        const Vec2 size{c.size.x * std::fabs(scale.x), c.size.y * std::fabs(scale.y)};
        // A label at scale 0, or one measured without fonts, has no box: it is not moved and does
        // not push others away.
        if (size.x <= 0.0f || size.y <= 0.0f) continue;
        const Vec2 at = label->transform().position().xy();
        const Rect box = Rect::MinMax(at - size * 0.5f, at + size * 0.5f);
        Rect moved = Clear(box, placed, true);
        const Rect& frame = demonstrationFrame;
        // Say the frame's top is 3, a placed box spans 2.6 to 2.9 and this label is 0.3 high.
        // Above, it would reach 3.24, so it is tried below, at 2.26.
        if (frame.height > 0.0f && moved.yMax() > frame.yMax()) {
            const Rect below = Clear(box, placed, false);
            // If the place below would leave the frame as well, the label keeps the one above,
            // over the top edge but clear of the others.
            if (below.y >= frame.y) moved = below;
        }
        if (moved.y != box.y) {
            const Vec3 p = holder->transform().position();
            // The label hangs from the holder and shifts by the same amount. The shift lasts, so
            // the next update starts from the corrected place.
            holder->transform().SetPosition({p.x, p.y + moved.y - box.y, p.z});
        }
        placed.push_back(moved);
    }
}

void TutorialManager::ClearCountLabels() {
    for (CountLabel& c : countLabels)
        if (Entity* label = c.label.get())
            if (PegPoints* points = label->GetComponent<PegPoints>()) {
                // The start of a round only forgets its labels and lets them finish; here they are
                // ended early. Their routines are stopped first, so that none goes on alongside
                // the removal.
                points->StopAllRoutines();
                points->RemovePegPoints();
            }
    countLabels.clear();
}

void TutorialManager::StopTap() {
    for (Tween& tween : tapTweens)
        tween.Kill();
    tapTweens.clear();
    // A tap cut off midway can leave the finger anywhere between scale 1 and 1.2 and the mark half
    // visible, so both are put back to their resting state.
    if (RectTransform* finger = fingerPointerTrans.get())
        finger->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    if (Image* mark = pointerImpact.get()) mark->SetColor(mark->color().WithAlpha(0.0f));
}

Routine TutorialManager::HexesTutorialRoutine() {
    co_await WaitForSecondsRealtime{0.2f};
    if (ballTutorialPage3) ballTutorialPage3->entity().SetActive(true);

    const struct {
        float angle;
        float wait;
    } shots[] = {{30.0f, 1.0f},  {-20.0f, 1.0f}, {40.0f, 1.0f},
                 {-30.0f, 1.0f}, {0.0f, 1.0f},   {10.0f, 1.5f}};
    // The same ball serves all six shots, and each launch cuts short the flight before it. The
    // waits add up to 6.5 s.
    for (const auto& shot : shots) {
        if (shootPointTutorialPage2)
            shootPointTutorialPage2->SetLocalEulerAngles({0.0f, 0.0f, shot.angle});
        ShootFromLaunchPoint(ballTutorialPage3.get());
        co_await WaitForSecondsRealtime{shot.wait};
    }

    for (size_t i = 0; i < hexesTutorial.size(); ++i) {
        if (Hex* hex = hexesTutorial[i].get()) hex->ResetHex();
        // Hex i is paired with sprite i + 1, so entry 0 of page 3's sprites matches no hex here:
        // hex 2 takes sprite 3. Both lists are checked, as either may be shorter than the hexes
        // need.
        if (i + 1 < page3SpriteRenderers.size() && i + 1 < page3OriginalSpriteAlphas.size())
            if (SpriteRenderer* sprite = page3SpriteRenderers[i + 1].get())
                SetAlpha(*sprite, page3OriginalSpriteAlphas[i + 1]);
    }
    hexesTutorialRoutine = StartRoutine(HexesTutorialRoutine());
}

Routine TutorialManager::BarrelTutorialRoutine() {
    co_await WaitForSecondsRealtime{0.2f};
    if (ballTutorialPage4) {
        ballTutorialPage4->entity().SetActive(true);
        if (shootPointTutorialPage2)
            shootPointTutorialPage2->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
        ShootFromLaunchPoint(ballTutorialPage4.get());
    }
    co_await WaitForSecondsRealtime{1.5f};
    // Hexes changed by this shot are reset before the next round fires.
    EnableHexes(0, true, true);
    barrelTutorialRoutine = StartRoutine(BarrelTutorialRoutine());
}

}  // namespace hexpeg
