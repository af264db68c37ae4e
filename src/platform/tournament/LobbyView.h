// LobbyView: the local platform's own screens, drawn over the game: the lobby and results.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hexpeg::platform {

class AudioSource;
class Entity;
class Button;
class CanvasGroup;
class Text;

/// Lives on its own canvas in the don't-destroy-on-load scene. Shows the lobby (the
/// tournament's name, the best and recent scores, Play and Back) or the results view (the
/// score and its standing, Continue), whichever the platform is on, and plays the lobby
/// music while either is up.
class LobbyView : public Component {
public:
    static inline const std::string kTournamentName = "Hexpeg Open";

    /// Makes the view (once per engine); later calls return the same one.
    static LobbyView& Ensure();

    void Awake() override;
    void Update() override;

    /// What the lobby's texts say now (for tests and screenshots).
    std::string lobbyText() const;
    std::string resultsText() const;
    Button* playButton() const { return play_.get(); }
    Button* backButton() const { return back_.get(); }
    Button* continueButton() const { return continue_.get(); }

private:
    enum class Shown { None, Lobby, Results };
    void Show(Shown what);
    void Refresh();

    Shown shown_ = Shown::None;
    Ref<Entity> canvas_;
    Ref<CanvasGroup> lobbyGroup_;
    Ref<CanvasGroup> resultsGroup_;
    Ref<Text> best_;
    Ref<Text> recent_;
    Ref<Text> score_;
    Ref<Text> standing_;
    Ref<Button> play_;
    Ref<Button> back_;
    Ref<Button> continue_;
    Ref<AudioSource> music_;
    std::string musicName_;
};

}  // namespace hexpeg::platform
