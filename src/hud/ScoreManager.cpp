#include "hud/ScoreManager.h"

namespace hexpeg {

// The guarded category totals and the award animation come with the score display (later).
void ScoreManager::AddScore(int, ScoreType) {}

}  // namespace hexpeg
