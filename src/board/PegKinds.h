// PegKind: the kinds a board peg can be converted into, each described once.
#pragma once

#include <array>
#include <cstdint>

#include "board/PegTypes.h"

namespace hexpeg {

/// The kinds the seeded conversion makes, in the order it draws them: the order is part of
/// what gives every entrant the same board.
enum class PegKind : int32_t {
    Wood = 0,
    Octo = 1,
    PowerUp = 2,
};
inline constexpr int kPegKindCount = 3;

/// What converting a peg to a kind does to it.
enum class PegConversion : int32_t {
    Body,    // the peg turns Metal and wears the kind's body sprite of its shape
    Figure,  // a figure sits on the (still bubble) peg
};

/// Everything about one kind that is data; what it does when lit or counted is Peg's code.
struct PegKindDescription {
    PegKind kind;
    const char* key;         // the match summary's key for the converted pegs' indices
    const char* label;       // in the board loader's messages ("octo pegs")
    const char* countValue;  // the scene value (PegManager) that says how many to convert
    PegConversion conversion;
    // Special kinds give way together when the board is too small (LowerSpecialCounts), and
    // lighting one starts a long shot.
    bool special;
    // Body kinds: the art name of the body per shape, in PegShape order.
    std::array<const char*, kPegShapeCount> bodySprites;
    // Figure kinds: the figure's entity name, its art name and its art once the peg is lit
    // (nullptr: unchanged).
    const char* figureName;
    const char* figureSprite;
    const char* litFigureSprite;
};

/// Every kind, in PegKind order (the draw order).
const std::array<PegKindDescription, kPegKindCount>& PegKinds();
/// One kind's description.
const PegKindDescription& Describe(PegKind kind);

/// How many pegs of each kind a board is asked to convert, indexed by kind.
struct PegKindCounts {
    std::array<int, kPegKindCount> n{};

    constexpr int& operator[](PegKind k) { return n[static_cast<std::size_t>(k)]; }
    constexpr int operator[](PegKind k) const { return n[static_cast<std::size_t>(k)]; }
    bool operator==(const PegKindCounts&) const = default;
};

/// The counts a board of `pegCount` pegs (Metal ones included) is given: when the special
/// kinds asked do not fit, the largest gives way to what the others leave (on a tie, the
/// later kind does). The one rule for the layout and the loader's check.
PegKindCounts LowerSpecialCounts(int pegCount, PegKindCounts asked);

}  // namespace hexpeg
