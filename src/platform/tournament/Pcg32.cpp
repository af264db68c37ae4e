#include "platform/tournament/Pcg32.h"

namespace hexpeg::platform {

void Pcg32::Seed(uint64_t initState, uint64_t initSeq) {
    state_ = 0;
    inc_ = (initSeq << 1u) | 1u;
    Next();
    state_ += initState;
    Next();
}

uint32_t Pcg32::Next() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const uint32_t xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorShifted >> rot) | (xorShifted << ((0u - rot) & 31u));
}

uint32_t Pcg32::Bounded(uint32_t bound) {
    if (bound == 0) return 0;  // the reference divides by it; an empty range draws nothing
    // 2^32 mod bound: values below it would make the low residues more likely.
    const uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        const uint32_t r = Next();
        if (r >= threshold) return r % bound;
    }
}

}  // namespace hexpeg::platform
