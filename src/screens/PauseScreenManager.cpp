#include "screens/PauseScreenManager.h"

namespace hexpeg {

// The panel, its score breakdown and its switches come with the pause screen (later).
void PauseScreenManager::SetupPause() {}

}  // namespace hexpeg
