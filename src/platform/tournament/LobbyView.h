// LobbyView: the local platform's own screens, drawn over the game: the lobby and results.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/time/Routine.h"
#include "platform/tournament/LobbyStyle.h"

namespace hexpeg::platform {

class AudioSource;
class Entity;
class Button;
class CanvasGroup;
class Image;
class Text;

/// Lives on its own canvas in the don't-destroy-on-load scene. Shows the lobby (the
/// tournament's name and rules, the best and recent scores with their states, the leaderboard,
/// Play and Back) or the results view (the score and where it stands, Continue), whichever the
/// platform is on, and plays the lobby music while either is up, as loud as the style's music
/// switch allows. The back key leaves the lobby for the game's Home, and the results for the
/// lobby.
class LobbyView : public Component {
public:
    static inline const std::string kTournamentName = "Hexpeg Open";
    /// Rows of recent matches and of the leaderboard.
    static constexpr int kRecentRows = 4;
    static constexpr int kLeaderboardRows = 5;

    /// The game's art and rules for the screens; takes effect for views made after it.
    static void SetStyle(LobbyStyle style);
    /// Makes the view (once per engine); later calls return the same one.
    static LobbyView& Ensure();

    void Awake() override;
    void Update() override;

    /// What the lobby's texts say now, a line per element (for tests and screenshots).
    std::string lobbyText() const;
    std::string resultsText() const;
    Button* playButton() const { return play_.get(); }
    Button* backButton() const { return back_.get(); }
    Button* continueButton() const { return continue_.get(); }
    /// The music source (for tests).
    AudioSource* music() const { return music_.get(); }

private:
    enum class Shown { None, Lobby, Results };
    // Rows are shown and hidden by their group's alpha, never by activating entities: the
    // entity tree must not depend on what the store holds, since replays hash it.
    struct Line {
        Ref<CanvasGroup> group;
        Ref<Image> strip;
        Ref<Text> left, middle, right, detail;
    };

    void BuildLobby(Entity& root);
    void BuildResults(Entity& root);
    Line MakeLine(Entity& card, float top, float height, bool withDetail);
    static void SetShown(Line& line, bool shown);
    static bool IsShown(const Line& line);
    void Show(Shown what);
    void Refresh();
    void ApplyMusicVolume();
    Routine LeaveRoutine(Shown from);

    LobbyStyle style_;
    Shown shown_ = Shown::None;
    uint64_t revision_ = ~uint64_t{0};
    Ref<Entity> canvas_;
    Ref<CanvasGroup> lobbyGroup_;
    Ref<CanvasGroup> resultsGroup_;
    Ref<Text> title_;
    Ref<Text> time_;
    Ref<Text> balls_;
    Ref<Text> subtitle_;
    Ref<Text> best_;
    Ref<Text> bestRank_;
    std::vector<Line> recent_;
    Ref<Text> noRecent_;
    std::vector<Line> board_;
    Ref<Text> noBoard_;
    Ref<Text> score_;
    Ref<Text> standing_;
    Ref<Button> play_;
    Ref<Button> back_;
    Ref<Button> continue_;
    Ref<AudioSource> music_;
    std::string musicName_;
    bool leaving_ = false;
};

}  // namespace hexpeg::platform
