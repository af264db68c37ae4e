// The peg sprites: bubble (unlit and lit), metal and wood, in every shape.
#pragma once

#include <string>

#include "assets/art/ArtSprite.h"
#include "board/PegShapes.h"

namespace hexpeg {

/// Draws pegs on canvases that share one size and pivot per shape, so a peg can swap sprites
/// (unlit, lit, wood) without moving; the pivot is the collider's origin.
class PegArt {
public:
    /// A bubble peg: glossy blue, or glowing gold once lit.
    static ArtSprite Bubble(const std::string& name, PegShape shape, bool lit);
    /// A steel peg.
    static ArtSprite Metal(const std::string& name, PegShape shape);
    /// A wooden peg drawn in the geometry of `shape`.
    static ArtSprite Wood(const std::string& name, PegShape shape);

    /// The visible body of a peg: the collider with rounded corners, never outside it.
    static ArtShape Body(PegShape shape);
    /// The canvas every sprite of this shape is drawn on.
    static ArtCanvas Canvas(PegShape shape);
};

}  // namespace hexpeg
