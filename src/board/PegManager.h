// PegManager: owns the board. For now the peg list, the remaining count and the evaluation.
#pragma once

#include <vector>

#include "match/Callback.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/time/Routine.h"

namespace hexpeg {

class Peg;

class PegManager : public platform::Singleton<PegManager> {
public:
    Callback FinishEvaluation;             // set by the caller before the evaluation starts
    std::vector<platform::Ref<Peg>> pegs;  // every peg of the board; counted ones stay in it

    /// Pegs in `pegs` that are neither lit nor Metal: what is left to clear.
    int GetRemainingPegs() const;
    /// Counts the shot's hit pegs after 0.5 s of scaled time, then invokes FinishEvaluation.
    /// Start it on this component, so it dies with the board.
    platform::Routine EvaluateCurrentPegsRoutine();
};

}  // namespace hexpeg
