// The stand-in for a match scene whose content did not load.
#pragma once

namespace hexpeg {
namespace platform {
class Scene;
}

/// A card on the match's background telling the player the match was called off and no score
/// was sent, with a button back to the platform; its ContentErrorScreen aborts the match.
void BuildContentError(platform::Scene& scene);

}  // namespace hexpeg
