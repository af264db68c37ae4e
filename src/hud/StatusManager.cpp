#include "hud/StatusManager.h"

namespace hexpeg {

// The pop banner comes with the status banners (later).
void StatusManager::SetupLevelClear(int) {}
void StatusManager::SetupExtraBall() {}

}  // namespace hexpeg
