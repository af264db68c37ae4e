#include "board/PegManager.h"

#include "board/Peg.h"

namespace hexpeg {

using namespace platform;

int PegManager::GetRemainingPegs() const {
    int remaining = 0;
    for (const Ref<Peg>& peg : pegs)
        if (peg && !peg->hit && peg->pegMaterial != PegMaterial::Metal) ++remaining;
    return remaining;
}

Routine PegManager::EvaluateCurrentPegsRoutine() {
    co_await WaitForSeconds{0.5f};
    // Counting the hit pegs, 0.05 s apart, comes with the board's hit list (later).
    // A copy: the notification may assign a new one while it runs.
    if (Callback finish = FinishEvaluation) finish();
}

}  // namespace hexpeg
