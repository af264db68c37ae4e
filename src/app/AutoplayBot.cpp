#include "app/AutoplayBot.h"

#include <algorithm>

#include "hud/ResultsManager.h"
#include "match/GameManager.h"
#include "platform/app/Settings.h"
#include "platform/app/System.h"
#include "platform/core/SceneManager.h"
#include "platform/tournament/LobbyView.h"
#include "platform/tournament/TournamentPlatform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "screens/PreMatchScreenManager.h"
#include "tutorial/TutorialManager.h"

namespace hexpeg {

using namespace platform;

namespace {
constexpr uint64_t kBotStream = 0x5EED'B07ull;  // its own stream: never the board's draws
constexpr uint64_t kTapFrames = 3;
constexpr uint64_t kDragFrames = 12;
constexpr float kBaseWidth = 540.0f;
// Not the mouse's 0: in a window a player's clicks may join the bot's touches.
constexpr int kFinger = 7;

// The centre of a button on screen, if it is up and can be pressed.
std::optional<Vec2> CentreOf(const Button* button) {
    if (!button || !button->IsInteractable()) return std::nullopt;
    const RectTransform* rt = button->entity().GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    const Rect r = rt->rect();
    return rt->LocalToScreen().Apply({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
}

// Through the match controller's field: a lookup of the scene-unique instance would search
// every scene each frame while the results are still switched off.
const Button* ResultsSubmitButton() {
    const GameManager* game = GameManager::Instance();
    const ResultsManager* results = game ? game->resultsManager.get() : nullptr;
    if (!results || !results->IsActiveAndEnabled() || !results->submitButtonTransform)
        return nullptr;
    return results->submitButtonTransform->entity().GetComponent<Button>();
}

const Button* HomePlayButton() {
    Scene* scene = SceneManager::GetActiveScene();
    if (!scene || scene->name() != "Home") return nullptr;
    Entity* play = scene->FindEntity("PlayButton");
    return play && play->activeInHierarchy() ? play->GetComponent<Button>() : nullptr;
}

// The tutorial a first match opens; its play control starts the match. Null while it fades in.
const Button* TutorialPlayButton() {
    // Only a player who has not closed it yet meets it; looking for it on every frame after
    // would search every scene each time.
    if (Settings::GetInt("TutorialComplete") == 1) return nullptr;
    const TutorialManager* tutorial = TutorialManager::Instance();
    if (!tutorial || !tutorial->playButtonObject) return nullptr;
    if (!tutorial->playButtonObject->activeInHierarchy()) return nullptr;
    if (tutorial->tutorialCanvasGroup && !tutorial->tutorialCanvasGroup->blocksRaycasts)
        return nullptr;
    return tutorial->playButtonObject->GetComponent<Button>();
}

// The pre-match screen's start button; null until it has popped in and while it goes.
const Button* PreMatchStartButton() {
    const GameManager* game = GameManager::Instance();
    const auto* screen =
        game ? dynamic_cast<const PreMatchScreenManager*>(game->preMatchScreenManager.get())
             : nullptr;
    if (!screen || !screen->IsActiveAndEnabled()) return nullptr;
    const auto& groups = screen->elementsCanvasGroups;
    if (PreMatchScreenManager::kStartButtonElement >= groups.size()) return nullptr;
    const CanvasGroup* group = groups[PreMatchScreenManager::kStartButtonElement].get();
    return group ? group->entity().GetComponent<Button>() : nullptr;
}
}  // namespace

AutoplayBot::AutoplayBot(uint64_t seed) : random_(seed, kBotStream) {}

void AutoplayBot::Press(uint64_t frame, Vec2 at, Gesture kind, Vec2 dragTo) {
    gesture_ = kind;
    gestureStart_ = frame;
    from_ = at;
    to_ = dragTo;
}

void AutoplayBot::Poll(uint64_t frame, FrameInput& input) {
    std::vector<RawPointer>& pointers = input.pointers;
    // A gesture in progress: hold, move or lift the finger.
    if (gesture_ != Gesture::None) {
        const uint64_t age = frame - gestureStart_;
        if (gesture_ == Gesture::Tap) {
            pointers.push_back({kFinger, age < kTapFrames, from_, false});
        } else {
            const float t = std::min(1.0f, static_cast<float>(age) / kDragFrames);
            pointers.push_back({kFinger, age <= kDragFrames, Vec2::Lerp(from_, to_, t), false});
        }
        const uint64_t length = gesture_ == Gesture::Tap ? kTapFrames : kDragFrames + 1;
        if (age >= length) {
            gesture_ = Gesture::None;
            idleUntil_ = frame + 6;  // let the screen react before the next touch
        }
        return;
    }
    if (frame < idleUntil_) return;

    switch (TournamentPlatform::screen()) {
        case TournamentPlatform::Screen::Closed:
            if (auto at = CentreOf(HomePlayButton())) Press(frame, *at, Gesture::Tap);
            return;
        case TournamentPlatform::Screen::Lobby:
            if (holdInLobby_) return;
            if (auto at = CentreOf(LobbyView::Ensure().playButton()))
                Press(frame, *at, Gesture::Tap);
            return;
        case TournamentPlatform::Screen::Results:
            if (auto at = CentreOf(LobbyView::Ensure().continueButton()))
                Press(frame, *at, Gesture::Tap);
            return;
        case TournamentPlatform::Screen::Match:
            // A look for the tutorial a tenth of a second apart, as a player's eye would: the
            // lookup searches every scene while there is none.
            if (frame >= nextTutorialLook_) {
                nextTutorialLook_ = frame + 6;
                if (auto at = CentreOf(TutorialPlayButton())) {
                    Press(frame, *at, Gesture::Tap);
                    return;
                }
            }
            if (auto at = CentreOf(PreMatchStartButton())) {
                Press(frame, *at, Gesture::Tap);
                return;
            }
            if (!AimAndShoot(frame)) LeaveResults(frame);
            return;
    }
}

void AutoplayBot::LeaveResults(uint64_t frame) {
    const auto at = CentreOf(ResultsSubmitButton());
    if (!at) return;
    if (!resultsDecided_) {
        resultsDecided_ = true;
        waitsForCountdown_ = random_.Bounded(4) == 0;
        readUntil_ = frame + 30 + random_.Bounded(150);  // half a second to three seconds
    }
    if (waitsForCountdown_ || frame < readUntil_) return;
    Press(frame, *at, Gesture::Tap);
}

bool AutoplayBot::AimAndShoot(uint64_t frame) {
    const GameManager* game = GameManager::Instance();
    if (!game || game->currentGameState != GameState::AbleToShoot) {
        aimed_ = false;
        return false;
    }
    const Vec2 screen = System::ScreenSize();
    const Vec2 middle{screen.x * 0.5f, screen.y * 0.45f};
    if (!aimed_) {
        // A sideways drag across the field; its length picks the angle. Drawn in the
        // 540-pixel screen's pixels and scaled to this one, so the bot makes the same gestures
        // on every screen size. Every frame of it must move at least 30 px² or the release
        // would count as a tap.
        const float reach = kBaseWidth * 0.4f;
        const float least = 8.0f * kDragFrames;
        const float length = (least + static_cast<float>(random_.Bounded(
                                          static_cast<uint32_t>(std::max(1.0f, reach - least))))) *
                             (screen.x / kBaseWidth);
        const float dx = random_.Bounded(2) ? length : -length;
        Press(frame, middle, Gesture::Drag, {middle.x + dx, middle.y});
        aimed_ = true;
        return true;
    }
    Press(frame, middle, Gesture::Tap);
    aimed_ = false;
    ++shots_;
    return true;
}

}  // namespace hexpeg
