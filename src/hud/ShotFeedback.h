// ShotFeedback: a short message with the points earned, shown in the world where a bonus
// happened ("LONG SHOT +100").
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/WorldText.h"
#include "platform/time/Routine.h"

namespace hexpeg {

/// One per feedback entity, made by the caller from the feedback template; it destroys the
/// entity itself. Runs on scaled time: it freezes while the match is paused.
class ShotFeedback : public platform::Component {
public:
    platform::Ref<platform::Transform> trans;         // scaled, turned and raised
    platform::Ref<platform::WorldText> feedbackText;  // world text with <size=N> markup

    /// Shows `text` followed by the points (when above 0) in textColor (its alpha ignored:
    /// the text fades in from transparent) at fontSize, pops it in rising 0.2 world units,
    /// and removes it after 1 s.
    void SetupFeedback(const std::string& text, platform::Color textColor, float fontSize,
                       int pointsAmount);
    /// Waits 1 s (scaled), then RemoveFeedback.
    platform::Routine WaitToRemoveFeedback();
    /// Shrinks and fades the message away in 0.15 s, then destroys its entity.
    void RemoveFeedback();

private:
    platform::Transform& Trans() const { return trans ? *trans : transform(); }
    // Slides a message that would run past the screen's side back inside it.
    void KeepInView();
};

}  // namespace hexpeg
