// BoardLoader: reads the board sections (content/boards/*.json) into section templates.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/PegKinds.h"
#include "board/PegTypes.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Prefab.h"
#include "platform/render/Sprite.h"

namespace hexpeg {

/// One peg of a section file, placed in the section's local space (see LevelPattern.h).
struct BoardPegData {
    PegShape shape = PegShape::Round;
    PegMaterial material = PegMaterial::Bubble;
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;  // degrees about z
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

/// One section file: {"patternSize": 1|2|3, "pegs": [{"shape", "material", "x", "y",
/// "rotation", "scaleX", "scaleY"}, …]}, every field required. x is within ±3.5, y within
/// −10 to 2, rotation within ±360 degrees, scales within 0.25 to 3; at most kMaxSectionPegs pegs.
/// A section holds no more pegs than this: a board of three still builds in a moment.
inline constexpr int kMaxSectionPegs = 150;

struct BoardSection {
    std::string name;  // the file's name without ".json"
    int patternSize = 1;
    std::vector<BoardPegData> pegs;

    int BubblePegs() const;
};

/// What a load gives: the templates in file-name order, or one message naming the file and
/// the field at fault (then nothing else is set).
struct BoardLoadResult {
    std::vector<BoardSection> sections;
    std::vector<platform::PrefabRef> templates;  // for Library::levelPatternsObjects
    std::string error;

    bool ok() const { return error.empty(); }
};

/// The sprite of a generated-art name ("peg_round", "metal_brick_lit" does not exist).
using PegSpriteLookup = std::function<platform::SpritePtr(const std::string& name)>;

class BoardLoader {
public:
    /// Every *.json of `directory` in file-name order, checked one by one, then checked as a
    /// set against `counts` (a set whose seeded draws could never finish is refused). The pegs'
    /// sprites come from `sprites`, handed in by the scene: the board knows no art.
    static BoardLoadResult Load(const std::string& directory, PegKindCounts counts,
                                PegSpriteLookup sprites);

    /// One section from parsed JSON; on failure returns false with "<file>: <field>: <why>".
    static bool ParseSection(const nlohmann::json& json, const std::string& file, BoardSection& out,
                             std::string& error);

    /// The same into `in`, which names the first faulty field.
    static bool ReadSection(platform::JsonReader& in, const nlohmann::json& json,
                            BoardSection& out);

    /// Empty when every board the layout can draw from `sections` lets every draw finish:
    /// a second and a third section always exist for the slots left, and every such board
    /// has the bubble pegs for every kind's count. Otherwise why not.
    static std::string CheckLimits(const std::vector<BoardSection>& sections, PegKindCounts counts);

    /// A section template: a LevelPattern root (patternSize also as the template's data) with
    /// one peg entity per entry, in the file's order; with no `sprites` the pegs draw nothing.
    static platform::PrefabRef MakeTemplate(const BoardSection& section, PegSpriteLookup sprites);
};

}  // namespace hexpeg
