// The match scene's library values: colour schemes, easing curves, feedback colours, and the
// hook that puts the generated sprites and the scene's templates into it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Prefab.h"
#include "platform/render/Sprite.h"
#include "presentation/Library.h"

namespace hexpeg {

/// A generated sprite by its art name ("hex_1", "cannon"), or null when there is none.
using SpriteLookup = std::function<platform::SpritePtr(const std::string& name)>;

/// The templates the scene builds for the library.
struct MatchTemplates {
    platform::PrefabRef octoColliderTemplate;
    platform::PrefabRef octoSplashTemplate;
    std::vector<platform::PrefabRef> levelPatternsObjects;  // in the order every device uses
};

/// The colour schemes the match draws from (four), in a fixed order.
std::vector<ColorSchemeScriptable> MatchColorSchemes();

/// Curves, feedback colours and colour schemes: everything that is not art.
void FillMatchLibrary(Library& library);

/// Sprites from `sprite` by the art's names (every peg kind's from its description, its
/// figure as a template of one sprite), and the scene's templates.
void FillMatchLibraryArt(Library& library, const SpriteLookup& sprite, MatchTemplates templates);

}  // namespace hexpeg
