#include "board/HexManager.h"

namespace hexpeg {

// The grid is generated column by column by the hex field (later).
void HexManager::SetupHexes() {}

}  // namespace hexpeg
