// Peg: one peg of the board. For now the state the match controller reads and its return.
#pragma once

#include "board/PegTypes.h"
#include "platform/core/Component.h"

namespace hexpeg {

class Peg : public platform::Component {
public:
    PegMaterial pegMaterial = PegMaterial::Bubble;  // scene; wood conversion makes it Metal
    bool hit = false;                               // lit by the ball; never reset

    /// Brings back a peg taken away under a stuck ball. Virtual so tests can stand in for it.
    virtual void RespawnPeg();
};

}  // namespace hexpeg
