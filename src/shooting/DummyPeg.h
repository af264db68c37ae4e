// DummyPeg: marks a peg's invisible copy in the prediction.
#pragma once

#include "board/PegTypes.h"
#include "platform/core/Component.h"

namespace hexpeg {

/// On each peg copy template; the copy's collider is what the prediction's dummy ball meets.
class DummyPeg : public platform::Component {
public:
    PegMaterial dummyPegMaterial = PegMaterial::Bubble;  // set in the template; nothing reads it
};

}  // namespace hexpeg
