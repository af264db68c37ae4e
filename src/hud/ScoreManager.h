// ScoreManager: the match score. For now only the entry point every award goes through.
#pragma once

#include "hud/ScoreType.h"
#include "platform/core/Singleton.h"

namespace hexpeg {

class ScoreManager : public platform::Singleton<ScoreManager> {
public:
    /// Adds points to one category and to the total. Virtual so tests can stand in for it.
    virtual void AddScore(int scoreToAdd, ScoreType scoreType);
};

}  // namespace hexpeg
