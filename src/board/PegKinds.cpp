/*
 * Keeps the fixed table of peg kinds and the rule that trims the special counts to the size of a
 * board. Describe indexes the table, while LowerSpecialCounts walks it and lets each row's special
 * flag decide whether that kind's count takes part.
 */
#include "board/PegKinds.h"

namespace hexpeg {

const std::array<PegKindDescription, kPegKindCount>& PegKinds() {
    // The wood names cross over: the medium brick wears the soft-curve art and the soft one the
    // medium-curve art, each drawn to fit the brick that shows it.
    static constexpr std::array<PegKindDescription, kPegKindCount> kinds = {{
        {PegKind::Wood,
         "wood",
         "wood",
         "numberOfWoodenPegs",
         PegConversion::Body,
         false,
         {"wood_round", "wood_straight", "wood_soft_curve", "wood_medium_curve", "wood_hard_curve"},
         nullptr,
         nullptr,
         nullptr},
        {PegKind::Octo,
         "octo",
         "octo",
         "numberOfOctoPegs",
         PegConversion::Figure,
         true,
         {},
         "Octo",
         "octo",
         "octo_smashed"},
        {PegKind::PowerUp,
         "powerUp",
         "power-up",
         "numberOfPowerUpPegs",
         PegConversion::Figure,
         true,
         {},
         "Star",
         "star",
         nullptr},
    }};
    return kinds;
}

const PegKindDescription& Describe(PegKind kind) {
    // The enum value is the index, so the rows must stay in PegKind order.
    return PegKinds()[static_cast<std::size_t>(kind)];
}

PegKindCounts LowerSpecialCounts(int pegCount, PegKindCounts asked) {
    int sum = 0;
    int largest = -1;
    for (const PegKindDescription& d : PegKinds()) {
        if (!d.special) continue;
        const int n = asked[d.kind];
        sum += n;
        // With >= a tie goes to the later kind.
        if (largest < 0 || n >= asked.n[static_cast<std::size_t>(largest)])
            largest = static_cast<int>(d.kind);
    }
    if (largest < 0 || pegCount >= sum) return asked;
    int& giving = asked.n[static_cast<std::size_t>(largest)];
    // For 10 pegs with 8 octo and 6 power-up asked, octo drops to 10 - (14 - 8) = 4.
    giving = pegCount - (sum - giving);
    return asked;
}

}  // namespace hexpeg
