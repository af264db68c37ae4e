// PreMatchScreenManager: a panel that announces the match (its length and its balls) and
// starts the match set-up from its start button.
#pragma once

#include <vector>

#include "match/MatchScreens.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/time/Routine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace hexpeg {

/// On the panel's entity. A scene that opens it must not also start the set-up itself.
class PreMatchScreenManager : public platform::Component, public IPreMatchScreen {
public:
    platform::Ref<platform::Text> timeText;            ///< scene; minutes:seconds
    platform::Ref<platform::Text> ballsText;           ///< scene
    platform::Ref<platform::CanvasGroup> canvasGroup;  ///< scene; the whole panel
    /// Scene; one per element that pops in, in order; index 2 is the start button's.
    std::vector<platform::Ref<platform::CanvasGroup>> elementsCanvasGroups;
    /// Scene; the same elements, same order.
    std::vector<platform::Ref<platform::Transform>> elementsTransforms;
    std::vector<float> originalElementsScale;  ///< each element's x scale at set-up
    std::vector<float> originalElementsAngle;  ///< each element's z rotation at set-up

    /// Fills the texts, shows the panel and pops its elements in; the start button takes
    /// touches once they have all popped in.
    void SetupPreMatchScreen(int currentSeconds, int balls) override;
    /// The start button: the elements pop out, the panel fades and the set-up begins.
    void StartMatchButton();

    /// The element at this index is the start button's.
    static constexpr size_t kStartButtonElement = 2;

private:
    platform::Routine SetupRoutine();
    platform::Routine StartMatchRoutine();
    void StartButtonTakesTouches(bool take);

    bool starting = false;  // the start button was pressed since the panel opened
};

}  // namespace hexpeg
