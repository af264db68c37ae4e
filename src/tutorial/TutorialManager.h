// TutorialManager: the tutorial overlay: its four pages, the arrows, opening and closing.
#pragma once

#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/core/Transform.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Rect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Routine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "presentation/ITutorial.h"

namespace hexpeg {

class BallTutorial;
class CanonTutorial;
class Hex;
class PegTutorial;

/// Scene-unique, on the root of the tutorial template. Over "Home" it steps that scene's
/// physics itself; over "Main" the match cannon does.
class TutorialManager : public platform::Singleton<TutorialManager>, public ITutorial {
public:
    /// The board pieces drawn on one page.
    using SpriteList = std::vector<platform::Ref<platform::SpriteRenderer>>;

    platform::Ref<platform::Canvas> canvas;
    platform::Ref<platform::CanvasGroup> tutorialCanvasGroup;  // the whole overlay
    platform::Ref<CanonTutorial> canonTutorial;
    platform::Ref<BallTutorial> ballTutorialPage1;
    platform::Ref<platform::Image> fingerPointer;
    platform::Ref<platform::Image> pointerImpact;
    platform::Ref<platform::Image> leftArrow;
    platform::Ref<platform::Image> rightArrow;
    platform::Ref<platform::RectTransform> fingerPointerTrans;
    platform::Ref<platform::RectTransform> pointerImpactTrans;
    std::vector<platform::Ref<platform::CanvasGroup>> pageGroups;  // one per page
    SpriteList page1SpriteRenderers;
    SpriteList page2SpriteRenderers;
    SpriteList page3SpriteRenderers;  // entry i + 1 is hex i's sprite
    SpriteList page4SpriteRenderers;
    platform::Ref<platform::LineRenderer> canonTutorialLineRenderer;
    platform::Ref<BallTutorial> ballTutorialPage2;
    platform::Ref<platform::Transform> shootPointTutorialPage2;  // launch point of pages 2 to 4
    std::vector<platform::Ref<PegTutorial>> pegTutorials;        // in counting order
    platform::PrefabRef pegPointsUITemplate;
    platform::Ref<BallTutorial> ballTutorialPage3;
    std::vector<platform::Ref<Hex>> hexesTutorial;
    std::vector<platform::Ref<platform::CircleCollider2D>> hexesTutorialColliders;
    platform::Ref<BallTutorial> ballTutorialPage4;
    platform::Ref<platform::Entity> barrelTutorial;  // active on page 4 only
    platform::Ref<platform::Entity> playButtonObject;
    /// World box of the window onto the demonstrations: a ball that leaves it rests there,
    /// out of sight, its trail fading inside. Empty: balls fly on.
    platform::Rect demonstrationFrame;

private:
    std::vector<float> page1OriginalSpriteAlphas;
    std::vector<float> page2OriginalSpriteAlphas;
    std::vector<float> page3OriginalSpriteAlphas;
    std::vector<float> page4OriginalSpriteAlphas;
    int currentPage = 0;
    platform::RoutineHandle canonTutorialRoutine;
    platform::RoutineHandle pegsTutorialRoutine;
    platform::RoutineHandle hexesTutorialRoutine;
    platform::RoutineHandle barrelTutorialRoutine;
    bool closing = false;  // CloseTutorial has run
    // Page 2's points labels of the current count, each on a holder that keeps it clear of
    // the earlier ones, with its text's size at scale 1.
    struct CountLabel {
        platform::Ref<platform::Entity> holder;
        platform::Ref<platform::Entity> label;
        platform::Vec2 size;
    };
    std::vector<CountLabel> countLabels;
    std::vector<platform::Tween> tapTweens;  // page 1's finger and tap mark

public:
    void SetupTutorial() override;
    /// The next page, unless this is the last.
    void NextPage();
    /// The previous page, unless this is the first.
    void PreviousPage();
    void CloseTutorial() override;
    /// The arrows for the current page.
    void UpdateArrows();

    /// Page 1's sprites fade in, the cannon wakes, its demonstration starts over.
    void ActivatePage1();
    /// Page 2's sprites fade in, its pegs become touchable, the launch point turns to -30°.
    void ActivatePage2();
    /// Page 3's sprites at once, its hexes reset and touchable, its demonstration starts.
    void ActivatePage3();
    /// The barrel comes out; the hex field from entry 1 on stays on show with page 4's sprites.
    void ActivatePage4();
    /// Page 1's sprites fade out; the cannon and its line rest; the ball stays where it is.
    void DeactivatePage1();
    /// Page 2's sprites fade out, its pegs untouchable, its ball stopped.
    void DeactivatePage2();
    /// Page 3's demonstration and ball stop; its sprites vanish, its hexes untouchable.
    void DeactivatePage3();
    /// The barrel goes; the hex field from entry 1 on is restored; page 4's sprites vanish.
    void DeactivatePage4();

    /// Page 1: the finger drags the cannon left and right and taps; the cannon fires.
    platform::Routine CanonTutorialRoutine();
    /// Page 2: a ball through the pegs, then every peg counted with growing points.
    platform::Routine PegsTutorialRoutine();
    /// Page 3: six shots across the hexes, then the hexes reset.
    platform::Routine HexesTutorialRoutine();
    /// Page 4: a straight shot at the moving barrel, then the hexes reset.
    platform::Routine BarrelTutorialRoutine();

    /// Over "Home", steps that scene's physics once per fixed step.
    void FixedUpdate() override;
    /// Balls that left the frame rest; page 2's labels keep apart. Runs before the pieces'
    /// own updates (the manager is made first), so no trail records a point outside.
    void Update() override;

    /// 0-based index of the page shown.
    int page() const { return currentPage; }
    /// The number of pages: one group each.
    int pageCount() const { return static_cast<int>(pageGroups.size()); }

private:
    // Shooting a demonstration ball from the shared launch point.
    void ShootFromLaunchPoint(BallTutorial* ball);
    const SpriteList& PageSprites(int page) const;
    const std::vector<float>& PageAlphas(int page) const;
    void FadePageSprites(int page, bool toSaved);
    void SetPageSprites(int page, bool toSaved, size_t from = 0);
    void EnableHexes(size_t from, bool enable, bool reset);
    void ActivatePage(int page);
    void DeactivatePage(int page);
    void StopTap();
    void ClearCountLabels();
    void AddCountLabel(const platform::Vec3& at, int points);
    void SeparateCountLabels();
    void KeepBallsInFrame();
};

}  // namespace hexpeg
