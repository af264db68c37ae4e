#include "board/Peg.h"

namespace hexpeg {

// The peg's fade back in and its collider come with the peg's own behaviour (later).
void Peg::RespawnPeg() {}

}  // namespace hexpeg
