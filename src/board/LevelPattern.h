// LevelPattern: the root of one board section, and where the board's slots sit.
#pragma once

#include <vector>

#include "board/Peg.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hexpeg {

/// The board's geometry, written down once. The board is three slots stacked top to bottom;
/// each container sits on the top edge of its slot, so a section's pegs have local y from 0
/// down to -kBoardSlotHeight × patternSize and local x within ±kBoardWidth / 2. The slots end
/// above the barrel's path with a ball's width to spare, and start as far under the loaded
/// ball; sections keep their pegs 0.15 inside their slot, so neighbours leave a ball's width.
inline constexpr float kBoardWidth = 6.75f;       ///< world units
inline constexpr float kBoardSlotHeight = 2.56f;  ///< one slot: a size-1 section
inline constexpr float kTopContainerY = 3.85f;    ///< world y of the top slot's top edge
inline constexpr float kMiddleContainerY = kTopContainerY - kBoardSlotHeight;
inline constexpr float kBottomContainerY = kTopContainerY - 2.0f * kBoardSlotHeight;

/// On the root of each section template; the template also carries patternSize as data
/// ("patternSize"), so the layout reads it before instantiating anything.
class LevelPattern : public platform::Component {
public:
    int patternSize = 1;                   // slots filled: 1, 2 or 3
    std::vector<platform::Ref<Peg>> pegs;  // in the order they pop in
};

}  // namespace hexpeg
