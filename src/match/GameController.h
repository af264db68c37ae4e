// GameController: the game's match delegate, handed to the tournament platform at launch.
#pragma once

#include <string>

#include "platform/tournament/MatchDelegate.h"

namespace hexpeg {

/// Drives the change between the home scene and the match scene on the platform's word.
class GameController final : public platform::MatchDelegate {
public:
    static inline const std::string GameSceneName = "Main";
    static inline const std::string StartMenuSceneName = "Home";
    static inline const std::string TutorialSceneName = "Tutorial";  // names no loaded scene

    /// Looks up "Match Time" and "Difficulty" (unused), then loads "Main" asynchronously.
    void MatchWillBegin(const platform::TournamentMatch& match) override;
    /// Loads "Home" at once, replacing every loaded scene.
    void PlatformWillExit() override;
    void ProgressionRoomEntered() override {}
};

}  // namespace hexpeg
