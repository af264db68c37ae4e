// Pcg32: the seeded generator every board is drawn from (PCG32, "XSH RR", 64-bit state).
#pragma once

#include <cstdint>

namespace hexpeg::platform {

/// Bit-for-bit the reference PCG32, so a board seed means the same board everywhere.
class Pcg32 {
public:
    /// Seeded as Seed(0, 0).
    Pcg32() { Seed(0, 0); }
    /// Seeded as Seed(initState, initSeq).
    Pcg32(uint64_t initState, uint64_t initSeq) { Seed(initState, initSeq); }

    /// The reference srandom: initState picks the start, initSeq the stream (any 64-bit values).
    void Seed(uint64_t initState, uint64_t initSeq);
    /// The next 32 uniformly distributed bits.
    uint32_t Next();
    /// A uniform value in [0, bound), by the reference's unbiased rejection; 0 (drawing
    /// nothing) when bound is 0.
    uint32_t Bounded(uint32_t bound);

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 1;
};

}  // namespace hexpeg::platform
