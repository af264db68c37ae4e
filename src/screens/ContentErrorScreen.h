// ContentErrorScreen: stands in for a match whose board or values did not load: the match is
// called off with the platform, and the player is told so and sent back.
#pragma once

#include "platform/core/Component.h"

namespace hexpeg {

class ContentErrorScreen : public platform::Component {
public:
    /// Aborts the match: a board other entrants did not play can score nothing.
    void Start() override;
    /// The back button: the lobby takes the screen again. Once only.
    void BackButton();

private:
    bool leaving = false;
};

}  // namespace hexpeg
